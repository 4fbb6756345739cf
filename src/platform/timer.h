// Timer1: one timer drives every screen. Setting the interval or enabling restarts the count.
#pragma once

namespace hoshi {

class Timer {
public:
    virtual ~Timer() = default;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
};

}  // namespace hoshi
