// Timer1: setting the interval or enabling the timer starts the count from the beginning. An
// interval that divides a second counts from the wall clock instead, so that its ticks come just
// after each change of the second rather than at a phase fixed by when the program started.
#include "platform/qt/time/qt_timer.h"

#include <algorithm>
#include <ctime>

namespace hoshi {

namespace {

constexpr std::int64_t kMs = 1'000'000;

// Floor division, for moments before 1970 as well.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::int64_t QtTimer::systemWallClock() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t alignedTickAfter(std::int64_t from, int intervalMs, std::int64_t marginNs) {
    const std::int64_t period = intervalMs * kMs;
    return (floorDiv(from - marginNs, period) + 1) * period + marginNs;
}

QtTimer::QtTimer(QObject* parent) : QObject(parent) {
    // Coarse timers may fire up to 5 % late, which the 90 ms roll steps of the digital clock
    // would show as an uneven slide.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // The next aligned tick is set up first, so that a tick that changes the interval
        // replaces it.
        const std::int64_t period = (idle_ ? 1000 : interval_) * kMs;
        idle_ = false;
        if (due_ != 0) {
            // The timer counts on another clock than the wall clock, whose multiples the tick
            // is for: one that comes a little before its multiple waits for it, so that it sees
            // the new second. A wall clock set back by more than that is no reason to wait: the
            // tick runs now, and the next one aligns to the clock as it is now.
            const std::int64_t early = due_ - kMarginNs - wallClock();
            if (early > 0 && early < period / 2) {
                timer_.start(static_cast<int>((early + kMs - 1) / kMs));
                return;
            }
            armAligned(true);
        }
        if (onTick) onTick();
    });
}

void QtTimer::armAligned(bool afterTick) {
    const std::int64_t now = wallClock();
    std::int64_t from = now;
    // A tick that fires a little before its moment (the timer counts on another clock than the
    // wall clock) stands for that moment; a clock set back by more than that starts afresh.
    if (afterTick && now < due_ && due_ - now < interval_ * kMs / 2) from = due_;
    due_ = alignedTickAfter(from, interval_, kMarginNs);
    startFor(due_ - now);
}

void QtTimer::startFor(std::int64_t ns) {
    // The timer counts whole milliseconds; rounded down, it fires within the margin after the
    // multiple instead of up to a millisecond past the margin.
    timer_.start(static_cast<int>(std::max<std::int64_t>(0, ns) / kMs));
}

void QtTimer::idleUntilNextSecond() {
    // Every second is a multiple of such an interval, so its first tick after the next second
    // comes at that second; other intervals keep all their ticks.
    if (!enabled_ || due_ == 0 || interval_ >= 1000) return;
    const std::int64_t now = wallClock();
    due_ = alignedTickAfter(now, 1000, kMarginNs);
    idle_ = true;
    startFor(due_ - now);
}

void QtTimer::wake() {
    if (!idle_) return;
    idle_ = false;
    armAligned(false);
}

void QtTimer::restart() {
    due_ = 0;
    idle_ = false;
    // An interval of zero stops the ticks, as a zero interval did on the original platform,
    // instead of firing whenever the event loop is idle.
    if (!enabled_ || interval_ <= 0) {
        timer_.stop();
    } else if (aligned(interval_)) {
        timer_.setSingleShot(true);
        armAligned(false);
    } else {
        timer_.setSingleShot(false);
        timer_.start(interval_);
    }
}

void QtTimer::setEnabled(bool on) {
    enabled_ = on;
    restart();
}

void QtTimer::setInterval(int ms) {
    interval_ = ms < 0 ? 0 : ms;
    restart();
}

}  // namespace hoshi
