// The analog clock on the image surface: each second drawn over the one before has the pixels of
// the same second drawn on a cleared window, whole hands and all, and the clock shows its hands
// at the first tick of a start in any second.
#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/desk_clock.h"
#include "platform/qt/draw/surface.h"
#include "platform/qt_app.h"
#include "support/fakes.h"

namespace hoshi::test {
namespace {

// 300 x 225 pixels: radius 1688 twips, so the minute hand is 4 px wide and the hour hand 8,
// wide enough for an erase across them to show.
const QSize kPixels(300, 225);

// The analog clock in a window of kPixels, on its own image surface.
struct Analog {
    Analog() : surface(kPixels), desk(app, surface, window, timer, clock, store) {
        app.options[1] = 0;
        app.options[2] = 1;  // the analog clock first
        window.desk = &desk;
        clock.set(2026, 12, 20, 0, 0, 0);
        desk.onLoad();
        window.forceState(kNormal);
        window.place(495, 495, kPixels.width() * 15, kPixels.height() * 15);
    }

    // A left click on slot n (1..7) of the menu strip.
    void click(int slot) {
        const int strip = desk.context().geo.cell2;
        const double x = (slot - 1) * strip + strip / 2.0, y = strip / 2.0;
        for (int i = 0; i < 2; ++i) desk.onMouseMove(0, 0, x, y);
        desk.onMouseDown(kLeftButton, 0, x, y);
        desk.onMouseUp(kLeftButton, 0, x, y);
    }

    AppState app;
    QtSurface surface;
    FakeWindow window;
    ManualTimer timer;
    FixedClock clock;
    MemoryStore store;
    DeskClock desk;
};

// Where two images differ: the count and the first pixel.
std::string difference(const QImage& a, const QImage& b) {
    int n = 0;
    std::ostringstream first;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] == rb[x]) continue;
            if (n++ == 0) first << " from (" << x << ", " << y << ")";
        }
    }
    return std::to_string(n) + " px apart" + first.str();
}

std::string moment(const LocalTime& t) {
    char s[16];
    std::snprintf(s, sizeof s, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return s;
}

bool same(const QImage& a, const QImage& b) {
    return std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) ==
           0;
}

// Runs `seconds` seconds from `start` on two clocks: `step` draws one second over the second
// before on one, and on the other, cleared and forgetting what it drew, the same second afresh.
// Returns the first second whose pixels differ, or nothing.
std::string sweep(const LocalTime& start, int seconds,
                  const std::function<void(AnalogClock&, const LocalTime&)>& step) {
    Analog over, fresh;
    over.desk.layOutGrid();
    fresh.desk.layOutGrid();
    over.clock.t = start;
    for (int t = 0; t < seconds; ++t) {
        step(over.desk.analog(), over.clock.t);
        fresh.clock.t = over.clock.t;
        fresh.surface.clear();
        fresh.desk.analog().forgetDrawn();
        step(fresh.desk.analog(), fresh.clock.t);
        if (!same(over.surface.image(), fresh.surface.image()))
            return moment(over.clock.t) + ": " +
                   difference(over.surface.image(), fresh.surface.image());
        over.clock.advanceSeconds(1);
    }
    return "";
}

TEST(AnalogHands, EverySecondOfTwelveHoursHasTheHandsOfThatSecondDrawnAfresh) {
    // The hands alone, which is what moves: the dial and the date block drawn with them every
    // second would make the sweep many times longer.
    qtApp();
    FixedClock midnight;
    midnight.set(2026, 12, 20, 0, 0, 0);
    EXPECT_EQ(sweep(midnight.t, 12 * 3600,
                    [](AnalogClock& a, const LocalTime& t) {
                        std::vector<AnalogClock::Box> erased;
                        a.moveHands(a.handAngles(t), erased);
                        a.mend(erased, false);
                    }),
              "");
}

TEST(AnalogHands, EverySecondOfAnHourHasTheClockOfThatSecondDrawnAfresh) {
    // The whole clock through an hour in which the hour hand leaves the minute hand (at 07:38)
    // and the date block moves about the dial, with the second hand crossing it every minute.
    qtApp();
    FixedClock seven;
    seven.set(2026, 12, 20, 7, 0, 0);
    EXPECT_EQ(sweep(seven.t, 3600, [](AnalogClock& a, const LocalTime&) { a.watchSecond(); }), "");
}

TEST(AnalogHands, AStartInAnySecondShowsTheHandsAtItsFirstTick) {
    qtApp();
    struct Row {
        const char* name;
        int second;
        bool again;  // chosen again from the menu in the second it was left, not started
    };
    const Row rows[] = {
        {"a start at :00", 0, false},
        {"a start at :30", 30, false},
        {"a start at :59", 59, false},
        {"chosen again at :05, the second it was left in", 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Analog a;
        a.clock.set(2026, 12, 20, 7, 38, row.second);
        a.desk.onTimer();  // mode 0 chooses the analog clock
        ASSERT_EQ(a.desk.mode(), AnalogClock::kMode);
        if (row.again) {
            // Drawn, then the menu's 文字 and 針 within the same second, and the pointer gone.
            a.desk.onTimer();
            for (const int slot : {2, 3}) a.click(slot);
            a.desk.onMouseLeave();
        }
        a.desk.onTimer();

        Analog fresh;
        fresh.clock = a.clock;
        fresh.desk.layOutGrid();
        fresh.desk.analog().forgetDrawn();
        fresh.desk.analog().watchSecond();
        EXPECT_EQ(difference(a.surface.image(), fresh.surface.image()), "0 px apart");
    }
}

}  // namespace
}  // namespace hoshi::test
