// Timer1: setting the interval or enabling the timer starts the count from the beginning.
#include "platform/qt/qt_timer.h"

namespace hoshi {

QtTimer::QtTimer(QObject* parent) : QObject(parent) {
    // Coarse timers may fire up to 5 % late, which the 90 ms roll steps of the digital clock
    // would show as an uneven slide.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (onTick) onTick();
    });
}

void QtTimer::restart() {
    // An interval of zero stops the ticks, as a zero interval did on the original platform,
    // instead of firing whenever the event loop is idle.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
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
