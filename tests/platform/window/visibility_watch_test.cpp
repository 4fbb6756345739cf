// The visibility watch on the offscreen platform: a window hidden or minimised is reported unseen
// once, and seen again when it is shown; the clock window stops its timer meanwhile.
#include "platform/qt/window/visibility_watch.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <vector>

#include "app/desk_clock.h"
#include "platform/qt/window/clock_window.h"
#include "platform/qt_app.h"
#include "support/fakes.h"

namespace hoshi {
namespace {

TEST(VisibilityWatch, ReportsEachChangeOfExposureOnce) {
    test::qtApp();
    QWindow window;
    window.resize(200, 100);
    // Declared before the watch because the callback holds a reference to it: locals are destroyed
    // in reverse order, so the list outlives the watch.
    std::vector<bool> reports;
    VisibilityWatch watch(&window, [&](bool seen) { reports.push_back(seen); });

    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.empty()) << "a window counts as seen from the start";
    EXPECT_TRUE(watch.seen());

    window.hide();
    // Events are run after each step, so that hiding and showing again arrive as two changes and
    // not as one net result.
    QCoreApplication::processEvents();
    window.show();
    QCoreApplication::processEvents();
    window.showMinimized();
    QCoreApplication::processEvents();
    // The hide gives false, the second show true and the minimising false; the first show adds
    // nothing, since the watch already starts at seen.
    EXPECT_EQ(reports, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(watch.seen());
}

TEST(VisibilityWatch, TheClockWindowStopsTheTimerWhileHidden) {
    test::qtApp().setQuitOnLastWindowClosed(false);
    AppState app;
    ClockWindow window;
    test::ManualTimer timer;
    test::FixedClock clock;
    test::MemoryStore store;
    DeskClock desk{app, window.surface(), window, timer, clock, store};
    // The desk needs the window and its surface to be constructed, so the window can be given the
    // desk only afterwards.
    window.attach(&desk);
    clock.set(2024, 5, 3, 12, 0, 0);
    desk.onLoad();
    window.showAsRequested();
    QCoreApplication::processEvents();
    // Without a running timer here, finding it stopped after the hide would prove nothing.
    ASSERT_TRUE(timer.enabled());

    window.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(desk.seen());
    EXPECT_FALSE(timer.enabled());

    window.showAsRequested();
    QCoreApplication::processEvents();
    EXPECT_TRUE(desk.seen());
    EXPECT_TRUE(timer.enabled());
    window.finish();
}

}  // namespace
}  // namespace hoshi
