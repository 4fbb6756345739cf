// Timer1 on a precise QTimer: the tick runs a callback that Main wires to the window.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "platform/timer.h"

namespace hoshi {

class QtTimer : public QObject, public Timer {
    Q_OBJECT
public:
    explicit QtTimer(QObject* parent = nullptr);

    void setEnabled(bool on) override;
    bool enabled() const override { return enabled_; }
    void setInterval(int ms) override;
    int interval() const override { return interval_; }

    // Runs on every tick; Main lets the window handle the tick and show what it drew.
    std::function<void()> onTick;

    // The count as it runs now, for the tests: the milliseconds left before the next tick, or -1
    // when no count runs.
    int remaining() const { return timer_.remainingTime(); }

private:
    void restart();

    QTimer timer_;
    bool enabled_ = false;
    int interval_ = 100;
};

}  // namespace hoshi
