// The present local date and time, as an input: the core never asks the system itself.
#pragma once

#include "base/local_time.h"

namespace hoshi {

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

}  // namespace hoshi
