// The window out of sight: no tick is asked for and nothing is drawn, whatever events come, while
// Escape and Unload still work; back in sight the clock ticks on from the present second.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace hoshi::test {
namespace {

// A maximised 1920 x 1080 window started on the screen the options choose, settled.
void startOn(Rig& rig, int option) {
    rig.app.options[1] = option == 1;
    rig.app.options[2] = option == 2;
    rig.app.options[3] = option == 3;
    rig.desk.onLoad();
    rig.desk.onResize();
    rig.tick(40);
}

// The window system makes the window 19200 x 13600 twips, a grid of 800-twip cells.
void resizeTo800(Rig& rig) {
    rig.window.forceState(kNormal);
    rig.window.place(495, 495, 19200, 13600);
    rig.desk.onResize();
}

TEST(Visibility, UnseenAsksForNoTickAndDrawsNothingWhateverComes) {
    struct Row {
        const char* name;
        int option;  // 1 digital, 2 analog, 3 calendar; 0 with a configuration launch: settings
    } rows[] = {{"digital", 1}, {"analog", 2}, {"calendar", 3}, {"settings", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        if (row.option == 0) rig.app.launchMode = 50;
        startOn(rig, row.option);
        ASSERT_TRUE(rig.timer.enabled());
        rig.desk.onVisibility(false);
        EXPECT_FALSE(rig.timer.enabled());
        rig.surface.reset();

        // Every way the timer used to come back on: a resize from the window system, an expose,
        // a restart of the machine, and a tick that was already on its way.
        resizeTo800(rig);
        rig.desk.onPaint();
        rig.clock.advanceSeconds(5);
        rig.tick(3);
        rig.desk.setMode(0);
        EXPECT_FALSE(rig.timer.enabled());
        EXPECT_TRUE(rig.surface.ops.empty()) << rig.surface.dump();
        EXPECT_EQ(rig.desk.context().geo.cell, 800) << "the grid still follows the window";
    }
}

TEST(Visibility, EscapeAndUnloadWorkWhileUnseen) {
    Rig rig;
    startOn(rig, 1);
    rig.desk.onVisibility(false);
    rig.desk.onKeyDown(kEscapeKey);
    EXPECT_TRUE(rig.window.unloaded);
    EXPECT_TRUE(rig.desk.unloadDone());
    EXPECT_TRUE(rig.store.has("F1", "WindowState")) << "the window group was stored";
    // A window on its way out is not drawn again when the window system shows it once more.
    rig.surface.reset();
    rig.desk.onVisibility(true);
    EXPECT_TRUE(rig.surface.ops.empty()) << rig.surface.dump();
}

TEST(Visibility, TheDigitalClockTicksOnFromThePresentSecond) {
    Rig rig;
    rig.clock.set(2024, 12, 31, 23, 59, 58);
    startOn(rig, 1);
    rig.desk.onVisibility(false);
    rig.clock.advanceSeconds(3600 + 3 * 60 + 7);
    rig.timer.restarts = 0;
    rig.desk.onVisibility(true);
    EXPECT_EQ(rig.desk.mode(), DigitalClock::kWatchMode);
    EXPECT_EQ(rig.timer.interval(), 100);
    EXPECT_TRUE(rig.timer.enabled());
    EXPECT_GT(rig.timer.restarts, 0) << "the count starts afresh, aligned as on any enable";
    EXPECT_EQ(rig.desk.digital().item(0).text, "2025");
    EXPECT_EQ(rig.desk.digital().item(5).text, " 5");

    // The next tick in the same second draws nothing and lets the timer sleep to the next one.
    rig.surface.reset();
    rig.tick();
    EXPECT_TRUE(rig.surface.ops.empty()) << rig.surface.dump();
    EXPECT_TRUE(rig.timer.idle);

    // One second on, only the second rolls: no roll through the seconds that were missed.
    rig.clock.advanceSeconds(1);
    rig.tick();
    EXPECT_EQ(rig.desk.mode(), DigitalClock::kRollMode);
    for (int i = 0; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.desk.digital().item(i).changed, i == 5);
    }
    EXPECT_EQ(rig.desk.digital().item(5).previous, " 5");
}

TEST(Visibility, TheExposesOfTheReturnAskForNoSecondRebuild) {
    Rig rig;
    startOn(rig, 3);
    ASSERT_EQ(rig.desk.mode(), CalendarScreen::kIdleMode);
    rig.desk.onVisibility(false);
    rig.clock.advanceSeconds(3600);
    rig.desk.onVisibility(true);
    // The window system shows the window again: the exposes come before the first tick.
    rig.desk.onPaint();
    rig.desk.onPaint();
    rig.surface.reset();
    rig.tick(3);
    EXPECT_EQ(rig.desk.mode(), CalendarScreen::kIdleMode);
    EXPECT_TRUE(rig.surface.ofKind(DrawOp::kClear).empty()) << rig.surface.dump();

    // An expose after a tick is an expose like any other: the watcher rebuilds for it.
    rig.desk.onPaint();
    rig.tick(2);
    EXPECT_FALSE(rig.surface.ofKind(DrawOp::kClear).empty());
}

TEST(Visibility, TheSettingsScreenIsDrawnAgainOnlyForAChangeOfSizeWhileAway) {
    Rig rig;
    rig.app.launchMode = 50;
    startOn(rig, 0);
    ASSERT_EQ(rig.desk.mode(), SettingsScreen::kWatchMode);

    rig.desk.onVisibility(false);
    rig.surface.reset();
    rig.desk.onVisibility(true);
    EXPECT_TRUE(rig.surface.ops.empty()) << "the window's image still holds the settings";

    rig.desk.onVisibility(false);
    resizeTo800(rig);
    rig.desk.onVisibility(true);
    ASSERT_FALSE(rig.surface.ofKind(DrawOp::kClear).empty());
    EXPECT_EQ(rig.desk.mode(), SettingsScreen::kWatchMode);
    EXPECT_EQ(rig.desk.context().geo.cell, 800) << "drawn for the new size";
}

}  // namespace
}  // namespace hoshi::test
