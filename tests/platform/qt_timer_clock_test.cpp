// Timer1 restarts its count whenever its interval is set or it is enabled, and ticks at its
// interval; the clock gives the local time with Sunday as weekday 1.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "calendar/day_arithmetic.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt_app.h"

namespace hoshi {
namespace {

// Runs the event loop for `ms` milliseconds.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(QtTimer, SettingTheIntervalOrEnablingRestartsTheCount) {
    test::qtApp();
    QtTimer timer;
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(timer.interval(), 100);
    EXPECT_EQ(timer.remaining(), -1) << "disabled at first";

    struct Row {
        const char* name;
        std::function<void(QtTimer&)> restart;
    };
    const Row rows[] = {
        {"same interval again", [](QtTimer& t) { t.setInterval(1000); }},
        {"enabled again", [](QtTimer& t) { t.setEnabled(true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        timer.setInterval(1000);
        timer.setEnabled(true);
        QThread::msleep(400);
        const int before = timer.remaining();
        EXPECT_LE(before, 650);
        row.restart(timer);
        EXPECT_GE(timer.remaining(), 950);
    }
    timer.setEnabled(false);
    EXPECT_EQ(timer.remaining(), -1);
    timer.setInterval(500);
    EXPECT_EQ(timer.remaining(), -1) << "a new interval does not start a disabled timer";
}

TEST(QtTimer, TicksAtItsIntervalOnlyWhileEnabled) {
    test::qtApp();
    QtTimer timer;
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };
    timer.setInterval(20);
    spin(100);
    EXPECT_EQ(ticks, 0) << "not enabled";
    timer.setEnabled(true);
    spin(210);
    // About ten; a loaded machine may lose a few, and no tick comes early.
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, 11);
    timer.setEnabled(false);
    const int stopped = ticks;
    spin(100);
    EXPECT_EQ(ticks, stopped);
    // An interval of zero stops the ticks instead of firing on every idle turn of the loop.
    timer.setInterval(0);
    timer.setEnabled(true);
    spin(50);
    EXPECT_EQ(ticks, stopped);
    EXPECT_TRUE(timer.enabled());
}

TEST(QtClock, GivesTheLocalTimeWithSundayFirst) {
    test::qtApp();
    QtClock clock;
    LocalTime t;
    QDateTime now;
    // Read again should the date turn between the two reads.
    for (int i = 0; i < 3; ++i) {
        t = clock.now();
        now = QDateTime::currentDateTime();
        if (now.date() == QDate(t.year, t.month, t.day)) break;
    }
    ASSERT_EQ(QDate(t.year, t.month, t.day), now.date());
    EXPECT_LE(std::abs(QTime(t.hour, t.minute, t.second).secsTo(now.time())), 2);
    // The calendar engine counts Sunday = 0.
    EXPECT_EQ(t.weekday, weekdayOf(t.year, t.month, t.day) + 1);
    EXPECT_GE(t.weekday, 1);
    EXPECT_LE(t.weekday, 7);
}

}  // namespace
}  // namespace hoshi
