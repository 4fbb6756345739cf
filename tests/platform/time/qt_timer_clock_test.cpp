// Timer1 restarts its count whenever its interval is set or it is enabled, and ticks at its
// interval; an interval that divides a second ticks just after the wall clock's multiples of it;
// the clock gives the local time with Sunday as weekday 1.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "calendar/day_arithmetic.h"
#include "platform/qt/time/qt_clock.h"
#include "platform/qt/time/qt_timer.h"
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
        {"same interval again", [](QtTimer& t) { t.setInterval(900); }},
        {"enabled again", [](QtTimer& t) { t.setEnabled(true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 900 ms does not divide a second: it counts from whenever it is started.
        timer.setInterval(900);
        timer.setEnabled(true);
        QThread::msleep(400);
        const int before = timer.remaining();
        EXPECT_LE(before, 550);
        row.restart(timer);
        EXPECT_GE(timer.remaining(), 850);
    }
    timer.setEnabled(false);
    EXPECT_EQ(timer.remaining(), -1);
    timer.setInterval(500);
    EXPECT_EQ(timer.remaining(), -1) << "a new interval does not start a disabled timer";
}

TEST(QtTimer, IntervalsThatDivideASecondTickJustAfterTheWallClocksMultiples) {
    constexpr std::int64_t ms = 1'000'000, s = 1000 * ms, margin = QtTimer::kMarginNs;
    struct Row {
        const char* name;
        std::int64_t from;
        int interval;
        std::int64_t next;
    };
    const Row rows[] = {
        {"a new second has just begun", 5 * s + ms / 4, 100, 5 * s + margin},
        {"at the moment of a tick, the next one", 5 * s + margin, 100, 5 * s + 100 * ms + margin},
        {"late in an interval", 5 * s + 99 * ms, 100, 5 * s + 100 * ms + margin},
        {"the idle watchers", 5 * s + 200 * ms, 500, 5 * s + 500 * ms + margin},
        {"the settings screen", 7 * s + 950 * ms, 200, 8 * s + margin},
        {"the start", 7 * s + 3 * ms, 10, 7 * s + 10 * ms + margin},
        {"before 1970", -50 * ms, 100, margin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(alignedTickAfter(row.from, row.interval, margin), row.next);
    }

    EXPECT_TRUE(QtTimer::aligned(10));
    EXPECT_TRUE(QtTimer::aligned(500));
    EXPECT_FALSE(QtTimer::aligned(90)) << "the roll steps of the digital clock run free";
    EXPECT_FALSE(QtTimer::aligned(1)) << "the calendar build-up runs as fast as it can";

    // The real timer: whenever it is started, its first tick is due just after the next multiple
    // of the interval on the wall clock, not a whole interval later.
    test::qtApp();
    QtTimer timer;
    timer.setEnabled(true);
    for (int start : {0, 37, 64}) {
        SCOPED_TRACE(start);
        QThread::msleep(start);
        timer.setInterval(100);
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const std::int64_t due = now.tv_nsec / ms + timer.remaining();
        // Within the margin, counted in whole milliseconds, with some room for a busy machine; a
        // tick due before the multiple would read 99 or so.
        EXPECT_LE(due % 100, 6);
        EXPECT_LE(timer.remaining(), 101);
    }
    timer.setInterval(90);
    EXPECT_GE(timer.remaining(), 85) << "a free-running interval counts from its start";
}

// How far past a wall-clock multiple of `periodMs` the timer's next tick is due, in milliseconds.
std::int64_t msToNext(const QtTimer& timer, int periodMs) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t ms =
        (static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000);
    return (ms + timer.remaining()) % periodMs;
}

TEST(QtTimer, IdleUntilTheNextSecondLeavesOutTheTicksBeforeItUntilWoken) {
    test::qtApp();
    QtTimer timer;
    timer.setInterval(100);
    timer.setEnabled(true);
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(150);  // anywhere in the second
        timer.idleUntilNextSecond();
        const int left = timer.remaining();
        SCOPED_TRACE(left);
        EXPECT_LE(left, 1001);
        const std::int64_t phase = msToNext(timer, 1000);
        EXPECT_LE(phase, 6) << "the first tick of the next second, just after it";
        // Any event brings every tick back, at the interval's own multiples.
        timer.wake();
        EXPECT_LE(timer.remaining(), 101);
        EXPECT_LE(msToNext(timer, 100), 6);
    }
    // A free-running interval keeps its ticks.
    timer.setInterval(90);
    timer.idleUntilNextSecond();
    EXPECT_LE(timer.remaining(), 90);
}

TEST(QtTimer, EveryAlignedTickComesAfterItsMultipleOfTheWallClock) {
    // Rounded down to whole milliseconds and counted on the monotonic clock, a tick could come a
    // hair before its multiple, read the old second and show the new one a whole interval late.
    test::qtApp();
    QtTimer timer;
    std::vector<std::int64_t> phases;  // microseconds past the multiple of 100 ms
    timer.onTick = [&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        phases.push_back((now.tv_nsec / 1000) % 100'000);
    };
    timer.setInterval(100);
    timer.setEnabled(true);
    spin(650);
    timer.setEnabled(false);
    ASSERT_GE(phases.size(), 4u);
    for (std::int64_t us : phases) EXPECT_LT(us, 50'000) << "before its multiple: " << us;
}

TEST(QtTimer, AWallClockSetBackDoesNotHoldTheTicksBack) {
    // A tick armed for a multiple of the old time finds the clock an hour before it; waiting for
    // the multiple would freeze the clock for that hour.
    test::qtApp();
    QtTimer timer;
    std::int64_t shift = 0;
    timer.wallClock = [&] { return QtTimer::systemWallClock() + shift; };
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };
    timer.setInterval(100);
    timer.setEnabled(true);
    for (const bool idle : {false, true}) {
        SCOPED_TRACE(idle ? "sleeping until the next second" : "every tick");
        spin(250);
        ASSERT_GT(ticks, 0);
        if (idle) timer.idleUntilNextSecond();
        shift -= std::int64_t{3600} * 1'000'000'000;
        ticks = 0;
        spin(idle ? 1300 : 350);
        EXPECT_GE(ticks, 2) << "the ticks stopped when the clock went back";
    }
    timer.setEnabled(false);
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
