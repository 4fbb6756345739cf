// The window's own events: Load, Unload, Escape, Paint and Resize.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace hoshi::test {
namespace {

TEST(WindowEvents, LoadDetachesTheInputMethodAppliesColoursAndStartsTheMachine) {
    Rig rig;
    rig.app.options[7] = 1;
    rig.store.put("F1", "BackColor", "0");
    rig.store.put("F1", "ForeColor", "12632256");
    rig.desk.onLoad();
    EXPECT_FALSE(rig.window.imeAttached);
    EXPECT_EQ(rig.surface.state().back, rig.app.curBack);
    EXPECT_EQ(rig.surface.state().fill, rig.app.curBack);
    EXPECT_EQ(rig.surface.state().fore, rig.app.curFore);
    EXPECT_TRUE(rig.timer.enabled());
    EXPECT_EQ(rig.timer.interval(), 10);
    EXPECT_EQ(rig.desk.mode(), 0);
}

TEST(WindowEvents, EscapeUnloadsOnceAndGivesTheInputMethodBack) {
    Rig rig;
    rig.desk.onLoad();
    rig.desk.onKeyDown('A');
    EXPECT_FALSE(rig.window.unloaded);
    rig.desk.onKeyDown(kEscapeKey);
    EXPECT_TRUE(rig.window.unloaded);
    EXPECT_TRUE(rig.window.imeAttached);
    rig.desk.onUnload();  // a second close request changes nothing
    EXPECT_EQ(rig.store.get("F1", "WindowState"), "2");
}

TEST(WindowEvents, ResizeKeepsTheMinimumSizeAndTheTimerOn) {
    struct Row {
        const char* name;
        double width, height, expectWidth, expectHeight;
    } rows[] = {
        {"both too small", 300, 200, 1200, 900}, {"narrow", 1000, 5000, 1200, 5000},
        {"short", 5000, 100, 5000, 900},         {"negative", -50, -50, 1200, 900},
        {"fine", 6000, 4500, 6000, 4500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.sizeWindow(7000, 5000);
        rig.desk.setMode(46);
        rig.window.setWidth(row.width);
        rig.window.setHeight(row.height);
        EXPECT_EQ(rig.window.width(), row.expectWidth);
        EXPECT_EQ(rig.window.height(), row.expectHeight);
        EXPECT_TRUE(rig.timer.enabled()) << "Resize switches a stopped timer on";
        EXPECT_GE(rig.desk.context().geo.cell, 50);
    }
}

TEST(WindowEvents, ResizeLeavesTheCountOfARunningTimerAndWakesIt) {
    // A grip drag resizes every few tens of milliseconds; a count started again each time would
    // never reach the roll's next 90 ms step.
    Rig rig;
    rig.desk.onLoad();
    rig.sizeWindow(7000, 5000);
    rig.desk.setMode(12);
    rig.timer.idle = true;
    const int restarts = rig.timer.restarts;
    for (double width = 7100; width < 8000; width += 100) rig.window.setWidth(width);
    ASSERT_EQ(rig.window.resizeEvents, 9);
    EXPECT_EQ(rig.timer.restarts, restarts);
    EXPECT_TRUE(rig.timer.enabled());
    EXPECT_FALSE(rig.timer.idle) << "the ticks the rebuilt screen may need all come";
}

TEST(WindowEvents, ResizeOfTheDigitalClockReprintsLabelsAndCounts) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.desk.setMode(11);
    rig.desk.context().paintCount = 5;
    rig.window.setWidth(14400);
    EXPECT_EQ(rig.desk.context().paintCount, 6);
    ASSERT_FALSE(rig.surface.ops.empty());
    EXPECT_EQ(rig.surface.ops.front().kind, DrawOp::kClear);
    // The grip held, as while it is dragged: the window stays clear.
    rig.desk.onMouseMove(0, 0, 14400 - 50, 16200 - 50);
    rig.desk.onMouseDown(kLeftButton, 0, 14400 - 50, 16200 - 50);
    ASSERT_TRUE(rig.desk.chrome().gripHeld());
    rig.surface.reset();
    rig.window.setWidth(20000);
    ASSERT_EQ(rig.surface.ops.size(), 1u) << rig.surface.dump();
    EXPECT_EQ(rig.surface.ops.front().kind, DrawOp::kClear);
}

TEST(WindowEvents, MinimisedWindowIsNotGrownButStillCounts) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.window.forceState(kMinimised);
    rig.window.place(0, 0, 0, 0);
    rig.desk.onResize();
    EXPECT_EQ(rig.window.width(), 0);
    EXPECT_EQ(rig.desk.context().geo.cell, 953);
    EXPECT_EQ(rig.desk.context().paintCount, 1);
}

}  // namespace
}  // namespace hoshi::test
