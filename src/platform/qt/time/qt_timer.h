// Timer1 on a precise QTimer: the tick runs a callback that Main wires to the window.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "platform/timer.h"

namespace hoshi {

// The wall-clock moment, in nanoseconds of CLOCK_REALTIME, of the first tick after `from` for an
// interval that ticks on multiples of `intervalMs` plus `marginNs`.
std::int64_t alignedTickAfter(std::int64_t from, int intervalMs, std::int64_t marginNs);

class QtTimer : public QObject, public Timer {
    Q_OBJECT
public:
    explicit QtTimer(QObject* parent = nullptr);

    void setEnabled(bool on) override;
    bool enabled() const override { return enabled_; }
    void setInterval(int ms) override;
    int interval() const override { return interval_; }
    // Intervals that divide a second only: the next tick comes just after the next second.
    void idleUntilNextSecond() override;
    void wake() override;

    // Runs on every tick; Main lets the window handle the tick and show what it drew.
    std::function<void()> onTick;
    // The wall clock the aligned ticks count on, in nanoseconds of CLOCK_REALTIME; tests set
    // their own to move it.
    std::function<std::int64_t()> wallClock = systemWallClock;
    static std::int64_t systemWallClock();

    // The count as it runs now, for the tests: the milliseconds left before the next tick, or -1
    // when no count runs.
    int remaining() const { return timer_.remainingTime(); }

    // Intervals of 10 ms or more that divide a second tick within this long after each multiple
    // of the interval on the wall clock, so that a new second is seen as soon as it has begun.
    static constexpr std::int64_t kMarginNs = 1'000'000;
    static bool aligned(int ms) { return ms >= 10 && 1000 % ms == 0; }

private:
    void restart();
    void armAligned(bool afterTick);
    void startFor(std::int64_t ns);

    QTimer timer_;
    bool enabled_ = false;
    int interval_ = 100;
    std::int64_t due_ = 0;  // the wall-clock moment of the aligned tick under way, 0 if none
    bool idle_ = false;     // the ticks before the next second are left out
};

}  // namespace hoshi
