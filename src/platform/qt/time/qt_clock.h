// The present local time from the system clock.
#pragma once

#include "platform/clock.h"

namespace hoshi {

class QtClock : public Clock {
public:
    LocalTime now() const override;
};

}  // namespace hoshi
