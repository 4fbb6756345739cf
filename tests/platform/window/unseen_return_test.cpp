// A clock that comes back into sight after an hour and more, across midnight, shows on the image
// surface exactly the pixels of a copy started at that moment on the same screen, once that copy
// has built its screen up.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "app/desk_clock.h"
#include "platform/qt/draw/surface.h"
#include "platform/qt_app.h"
#include "support/fakes.h"

namespace hoshi {
namespace {

enum class Screen { kDigital, kAnalog, kCalendar, kInfo };

// A DeskClock on the real image surface at 1920 x 1080 pixels, maximised, with fakes for the rest.
struct ImageRig {
    explicit ImageRig(Screen screen) : surface(QSize(1920, 1080), 96, 1) {
        window.desk = &desk;
        app.options[1] = screen == Screen::kDigital;
        app.options[2] = screen == Screen::kAnalog;
        app.options[3] = screen == Screen::kCalendar || screen == Screen::kInfo;
        info = screen == Screen::kInfo;
    }
    void start(int year, int month, int day, int hour, int minute, int second) {
        clock.set(year, month, day, hour, minute, second);
        desk.onLoad();
        desk.onResize();
        if (info) {
            // The menu's way onto the info screen.
            desk.context().paintCount = -1;
            desk.context().monthOffset = 0;
            desk.setMode(InfoScreen::kIdleMode);
        }
    }
    void tick(int count) {
        for (int i = 0; i < count; ++i) desk.onTimer();
    }
    // Enough ticks with the clock standing for any screen to finish its build-up and settle.
    void settle() { tick(300); }
    // The clock running for a few seconds, ten ticks a second.
    void run(int seconds) {
        for (int s = 0; s < seconds; ++s) {
            clock.advanceSeconds(1);
            tick(10);
        }
    }

    bool info = false;
    AppState app;
    QtSurface surface;
    test::FakeWindow window;
    test::ManualTimer timer;
    test::FixedClock clock;
    test::MemoryStore store;
    DeskClock desk{app, surface, window, timer, clock, store};
};

TEST(UnseenReturn, TheFrameOnReturnIsAFreshStartsFrame) {
    test::qtApp();
    struct Row {
        const char* name;
        Screen screen;
        int pageBy;           // months the calendar is paged before the window goes out of sight
        int ticksIntoSecond;  // ticks after the last second began when it goes out of sight
    } rows[] = {
        {"digital, in the middle of a roll", Screen::kDigital, 0, 2},
        {"digital, watching", Screen::kDigital, 0, 9},
        {"analog", Screen::kAnalog, 0, 3},
        {"calendar on today's month", Screen::kCalendar, 0, 5},
        {"calendar paged to another month", Screen::kCalendar, 2, 5},
        {"info", Screen::kInfo, 0, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto away = std::make_unique<ImageRig>(row.screen);
        away->start(2024, 12, 31, 23, 40, 0);
        away->settle();
        away->run(3);
        if (row.pageBy != 0) {
            away->desk.calendar().shiftMonth(row.pageBy);
            away->settle();
        }
        away->clock.advanceSeconds(1);
        away->tick(row.ticksIntoSecond);
        const QImage before = away->surface.image().copy();

        away->desk.onVisibility(false);
        EXPECT_FALSE(away->timer.enabled());
        // An hour, three minutes and seven seconds later: past midnight into the new year.
        away->clock.advanceSeconds(3600 + 3 * 60 + 7);
        away->desk.onVisibility(true);
        EXPECT_TRUE(away->timer.enabled());
        const QImage back = away->surface.image().copy();

        ImageRig fresh(row.screen);
        fresh.start(2025, 1, 1, 0, 43, 11);
        fresh.settle();
        EXPECT_NE(back, before) << "the present moment differs from the one left";
        EXPECT_TRUE(back == fresh.surface.image()) << "the frame on return is a fresh start's";
    }
}

}  // namespace
}  // namespace hoshi
