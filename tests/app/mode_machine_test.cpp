// The mode machine: intervals per mode, the choice of the first screen and the idle watcher.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace hoshi::test {
namespace {

TEST(ModeMachine, EachModeSetsItsInterval) {
    struct Row {
        const char* name;
        int mode;
        int interval;  // -1: the interval stays as it was
    } rows[] = {
        {"start", 0, 10},           {"digital first drawing", 10, 100},
        {"digital idle", 11, 100},  {"digital roll", 12, 90},
        {"analog", 21, 100},        {"calendar entry", 31, 100},
        {"info build", 34, 50},     {"calendar build", 36, 1},
        {"info idle", 44, 500},     {"calendar idle", 46, 500},
        {"settings draw", 50, 200}, {"settings idle", 51, 200},
        {"unknown 7", 7, -1},       {"unknown 255", 255, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.timer.setInterval(333);
        rig.desk.setMode(static_cast<std::uint8_t>(row.mode));
        EXPECT_EQ(rig.desk.mode(), row.mode);
        EXPECT_EQ(rig.timer.interval(), row.interval < 0 ? 333 : row.interval);
    }
}

TEST(ModeMachine, OnlyModeZeroSwitchesTheTimerOn) {
    Rig rig;
    rig.desk.setMode(46);
    EXPECT_FALSE(rig.timer.enabled());
    rig.desk.setMode(0);
    EXPECT_TRUE(rig.timer.enabled());
    EXPECT_EQ(rig.timer.interval(), 10);
}

TEST(ModeMachine, UnknownModeTicksDoNothing) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.desk.setMode(77);
    rig.tick(5);
    EXPECT_TRUE(rig.surface.ops.empty()) << rig.surface.dump();
    EXPECT_EQ(rig.desk.mode(), 77);
}

TEST(ModeMachine, ModeZeroChoosesTheFirstScreen) {
    struct Row {
        const char* name;
        int launchMode;
        std::array<int, 3> firstScreen;  // options 1..3
        int next;
    } rows[] = {
        {"digital by default", 0, {1, 0, 0}, 10},
        {"analog", 0, {0, 1, 0}, 21},
        {"calendar", 0, {0, 0, 1}, 31},
        {"digital wins over the others", 0, {1, 1, 1}, 10},
        {"analog wins over calendar", 11, {0, 1, 1}, 21},
        {"none chosen stays in 0", 0, {0, 0, 0}, 0},
        {"option value 2 is not 1", 0, {2, 2, 2}, 0},
        {"configuration launch 50", 50, {1, 0, 0}, 50},
        {"configuration launch 51", 51, {0, 0, 0}, 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.sizeWindow(28800, 16200);
        rig.app.launchMode = static_cast<std::uint8_t>(row.launchMode);
        for (int i = 0; i < 3; ++i)
            rig.app.options[i + 1] = static_cast<std::uint8_t>(row.firstScreen[i]);
        rig.desk.setMode(0);
        rig.desk.context().geo = Geometry{};
        rig.tick();
        EXPECT_EQ(rig.desk.mode(), row.next);
        EXPECT_EQ(rig.desk.digital().resumeMode(), 11);
        EXPECT_EQ(rig.desk.context().geo.cell, 953) << "mode 0 lays out the grid";
        ASSERT_FALSE(rig.surface.ops.empty());
        EXPECT_EQ(rig.surface.ops.front().kind, DrawOp::kClear);
    }
}

TEST(ModeMachine, WithNoFirstScreenEveryTickClearsAgain) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.app.options[1] = 0;
    rig.desk.setMode(0);
    rig.tick(3);
    EXPECT_EQ(rig.surface.ofKind(DrawOp::kClear).size(), 3u);
    EXPECT_EQ(rig.surface.ops.size(), 3u) << rig.surface.dump();
    EXPECT_EQ(rig.desk.mode(), 0);
}

TEST(ModeMachine, CalendarEntryRequestsARebuildAndIdles) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.desk.setMode(31);
    rig.tick();
    EXPECT_EQ(rig.desk.context().paintCount, -3);
    EXPECT_EQ(rig.desk.mode(), 46);
    EXPECT_EQ(rig.timer.interval(), 500);
}

TEST(ModeMachine, PaintCountWrapsFrom20000ToOne) {
    Rig rig;
    rig.desk.context().paintCount = 19999;
    rig.desk.onPaint();
    EXPECT_EQ(rig.desk.context().paintCount, 20000);
    rig.desk.onPaint();
    EXPECT_EQ(rig.desk.context().paintCount, 1);
    rig.desk.context().paintCount = -1;
    rig.desk.onPaint();
    EXPECT_EQ(rig.desk.context().paintCount, 0) << "a rebuild request plus one paint is simply 0";
}

TEST(ModeMachine, TicksSureToDoNothingUntilTheNextSecondLetTheTimerSleep) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.clock.set(2009, 5, 3, 12, 0, 0);

    rig.desk.setMode(21);
    rig.tick();
    EXPECT_TRUE(rig.timer.idle) << "the analog clock drew its second";
    rig.desk.onMouseMove(0, 0, 8000, 8000);
    EXPECT_FALSE(rig.timer.idle) << "any event wakes the timer";

    rig.desk.setMode(10);
    rig.tick(2);  // the labels, then the first second seen starts a roll
    ASSERT_EQ(rig.desk.mode(), 12);
    EXPECT_FALSE(rig.timer.idle);
    rig.tick(5);
    ASSERT_EQ(rig.desk.mode(), 11);
    EXPECT_TRUE(rig.timer.idle) << "a roll that ended within its second leaves nothing to watch";
    rig.clock.advanceSeconds(1);
    rig.timer.wake();  // as the sleeping timer's tick at the new second
    rig.tick();
    EXPECT_EQ(rig.desk.mode(), 12);
    EXPECT_FALSE(rig.timer.idle) << "the roll's ticks all count";

    // A roll that ends after the next second has come keeps the timer awake for the tick that
    // starts the next roll.
    rig.tick(4);
    rig.clock.advanceSeconds(1);
    rig.tick();
    ASSERT_EQ(rig.desk.mode(), 11);
    EXPECT_FALSE(rig.timer.idle) << "the next second came during the roll";
    rig.tick();
    EXPECT_EQ(rig.desk.mode(), 12);
}

// The watcher of the idle info screen and calendar: when it rebuilds and what it remembers.
class Watcher : public ::testing::Test {
protected:
    void SetUp() override {
        rig.sizeWindow(28800, 16200);
        rig.clock.set(2009, 5, 3, 23, 59, 58);
        rig.desk.setMode(46);
        rig.desk.context().paintCount = -1;
        rig.tick();  // the rebuild request starts the build-up
        ASSERT_EQ(rig.desk.mode(), 36);
        rig.desk.setMode(46);  // as the build-up would after its eleventh step
        rig.tick();            // settle: the same second, nothing due
        ASSERT_EQ(rig.desk.mode(), 46);
        rig.surface.reset();
    }
    Rig rig;
};

TEST_F(Watcher, NothingIsDueWithinTheSameSecond) {
    rig.tick(3);
    EXPECT_EQ(rig.desk.mode(), 46);
    EXPECT_TRUE(rig.surface.ofKind(DrawOp::kClear).empty());
    EXPECT_TRUE(rig.timer.idle) << "the timer may sleep until the next second";
}

TEST_F(Watcher, PaintsThatSettleRebuildOnce) {
    rig.tick();
    ASSERT_TRUE(rig.timer.idle);
    rig.desk.onPaint();
    EXPECT_FALSE(rig.timer.idle) << "an expose wakes the timer";
    rig.desk.onPaint();
    rig.tick();  // the count moved during the last tick: wait
    EXPECT_EQ(rig.desk.mode(), 46);
    EXPECT_FALSE(rig.timer.idle) << "the rebuild is due at the next tick";
    rig.desk.onPaint();
    rig.tick();  // moved again: wait
    EXPECT_EQ(rig.desk.mode(), 46);
    rig.tick();  // no paint since the last tick: rebuild
    EXPECT_EQ(rig.desk.mode(), 36);
    EXPECT_EQ(rig.desk.context().paintCount, 0);
    EXPECT_EQ(rig.desk.context().buildStep, 1);
    EXPECT_EQ(rig.desk.watcher().lastPaintCount(), 0);
    EXPECT_EQ(rig.surface.ofKind(DrawOp::kClear).size(), 1u);
}

TEST_F(Watcher, DateChangeRebuildsAndClearsTheHoverMark) {
    // Two moves on the 情報 label draw it raised.
    rig.desk.onMouseMove(0, 0, 50, 50);
    rig.desk.onMouseMove(0, 0, 50, 50);
    ASSERT_TRUE(rig.desk.chrome().hoverDrawn());
    rig.clock.advanceSeconds(2);  // midnight
    rig.tick();
    EXPECT_EQ(rig.desk.mode(), 36);
    EXPECT_FALSE(rig.desk.chrome().hoverDrawn());
    EXPECT_EQ(rig.desk.watcher().lastDay(), " 4");
    EXPECT_EQ(rig.desk.watcher().lastSecond(), " 0");
}

TEST_F(Watcher, ShiftedCalendarIgnoresTheClockButNotPaints) {
    rig.desk.context().monthOffset = 1;
    rig.clock.advanceSeconds(2);  // midnight passes unseen while another month is shown
    rig.tick(2);
    EXPECT_EQ(rig.desk.mode(), 46);
    EXPECT_EQ(rig.desk.watcher().lastDay(), " 3");
    rig.desk.context().paintCount = -2;
    rig.tick();
    EXPECT_EQ(rig.desk.mode(), 36);
}

TEST_F(Watcher, InfoScreenRebuildGoesToItsBuildMode) {
    rig.desk.setMode(44);
    rig.desk.context().paintCount = -1;
    rig.tick();
    EXPECT_EQ(rig.desk.mode(), 34);
    EXPECT_EQ(rig.timer.interval(), 50);
}

}  // namespace
}  // namespace hoshi::test
