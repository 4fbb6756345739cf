// One tick of each screen on the real image surface, at the pixel sizes of a 1920 x 1080 and a
// 3840 x 2160 window (15 twips per pixel): what the clock spends on drawing when it wakes up.
// Each benchmark also reports the device pixels that a tick leaves to be shown. The main ticks
// run on the plain surface of the tests as well, which draws every call with QPainter at once:
// what the image surface's caches save.
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "app/desk_clock.h"
#include "platform/qt/draw/surface.h"
#include "screens/analog_clock.h"
#include "screens/calendar_screen.h"
#include "screens/digital_clock.h"
#include "screens/info_screen.h"
#include "support/fakes.h"
#include "support/plain_surface.h"

namespace hoshi {
namespace {

// A window of a fixed size in the normal state, on a screen of the same size, so that the window
// keeps its size whatever state the clock asks for; the screens only read its size.
test::FakeWindow normalWindow(double width, double height) {
    test::FakeWindow w;
    w.forceState(kNormal);
    w.place(0, 0, width, height);
    w.screenWidth = width;
    w.screenHeight = height;
    return w;
}

// The clock window's core on an image of `width` x `height` device pixels at 96 dpi, loaded and
// started as Main starts it, on the image surface or the plain one.
template <class SurfaceType>
struct ScreenOn {
    ScreenOn(int width, int height)
        : surface(QSize(width, height)),
          window(normalWindow(width * 15.0, height * 15.0)),
          desk(app, surface, window, timer, clock, store) {
        clock.set(2009, 9, 22, 12, 34, 56);
        desk.onLoad();
        desk.onTimer();  // mode 0: clear, lay out the grid, and choose the digital clock
    }
    // Runs ticks until the machine is in `mode`, for at most `limit` ticks.
    bool tickUntil(int mode, int limit = 100) {
        for (int i = 0; i < limit && desk.mode() != mode; ++i) desk.onTimer();
        return desk.mode() == mode;
    }
    // Device pixels drawn since the last call: the area the window would have to show, as one
    // rectangle around them; shownArea and shownRects hold the area and the count of the region's
    // own rectangles as well.
    double shownPixels() {
        const QRegion region = surface.takeDirtyRegion();
        for (const QRect& r : region) shownArea += static_cast<double>(r.width()) * r.height();
        shownRects += region.rectCount();
        const QRect r = region.boundingRect();
        return static_cast<double>(r.width()) * r.height();
    }
    double shownArea = 0;
    double shownRects = 0;

    AppState app;
    SurfaceType surface;
    test::FakeWindow window;
    test::ManualTimer timer;
    test::FixedClock clock;
    // Empty: every setting takes its default.
    test::MemoryStore store;
    DeskClock desk;
};

using Screen = ScreenOn<QtSurface>;
using PlainScreen = ScreenOn<test::PlainSurface>;

void sizeArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"})->Args({1920, 1080})->Args({3840, 2160});
}

void reportShown(benchmark::State& state, double pixels, double ticks) {
    state.counters["shown_px"] = ticks > 0 ? pixels / ticks : 0;
}

// The last second of a day and the first of the next, between which everything rolls.
constexpr LocalTime kBeforeMidnight{2009, 9, 22, 23, 59, 59, 3};
constexpr LocalTime kMidnight{2009, 9, 23, 0, 0, 0, 4};

// Through the first roll of every item and the reprint after it, into the quiet idle mode, from
// the clock's present moment; false when the roll did not come.
template <class S>
bool intoQuietIdle(S& s) {
    if (!s.tickUntil(12) || !s.tickUntil(11)) return false;
    s.desk.onTimer();
    return true;
}

// The times of the five steps of the rolls after the first two (which print each text for the
// first time). The slowest of all is what a shared machine's worst moment adds to the slowest
// step; the median of each step over the rolls, the slowest of the five, is what the step itself
// costs.
class StepTimes {
public:
    void add(int roll, int step, std::chrono::duration<double, std::micro> took) {
        if (roll > 2) times_.at(static_cast<std::size_t>(step)).push_back(took.count());
    }
    void report(benchmark::State& state) {
        double slowest = 0, slowestMedian = 0;
        for (auto& t : times_) {
            if (t.empty()) continue;
            slowest = std::max(slowest, *std::max_element(t.begin(), t.end()));
            auto mid = t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2);
            std::nth_element(t.begin(), mid, t.end());
            slowestMedian = std::max(slowestMedian, *mid);
        }
        state.counters["slowest_tick_us"] = slowest;
        state.counters["slowest_step_median_us"] = slowestMedian;
    }

private:
    std::array<std::vector<double>, 5> times_;
};

// The five roll ticks of the digital clock (mode 12) after a change of the second, and the idle
// tick that starts them, with the clock going back and forth between two moments so that every
// roll draws what a real one draws. The third argument says what rolls: 0 the second alone, 1
// everything that changes at midnight. Time is per roll; the slowest step is reported as well.
template <class S>
void digitalRoll(benchmark::State& state) {
    S s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool midnight = state.range(2) != 0;
    const LocalTime before = midnight ? kBeforeMidnight : LocalTime{2009, 9, 22, 12, 34, 56, 3};
    const LocalTime after = midnight ? kMidnight : LocalTime{2009, 9, 22, 12, 34, 57, 3};
    s.clock.t = before;
    if (!intoQuietIdle(s)) state.SkipWithError("the roll did not start");
    s.shownPixels();
    double shown = 0;
    StepTimes steps;
    bool forth = true;
    int rolls = 0;
    for (auto _ : state) {
        ++rolls;
        s.clock.t = forth ? after : before;
        forth = !forth;
        s.desk.digital().watchSecond();  // sees the new second and starts the roll
        for (int step = 0; step < 5; ++step) {
            const auto t0 = std::chrono::steady_clock::now();
            s.desk.digital().rollStep();
            steps.add(rolls, step, std::chrono::steady_clock::now() - t0);
            shown += s.shownPixels();
        }
    }
    if (s.desk.mode() != 11) state.SkipWithError("the roll did not end after five ticks");
    reportShown(state, shown, 5.0 * static_cast<double>(state.iterations()));
    steps.report(state);
    if constexpr (requires { s.surface.cachedRuns(); })
        state.counters["kept_runs"] = static_cast<double>(s.surface.cachedRuns());
}
BENCHMARK_TEMPLATE(digitalRoll, Screen)
    ->ArgNames({"w", "h", "midnight"})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(digitalRoll, PlainScreen)
    ->ArgNames({"w", "h", "midnight"})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);

// The nine other idle ticks of each second: the ten texts of the moment, and nothing drawn.
void digitalQuietTick(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!s.tickUntil(12) || !s.tickUntil(11)) state.SkipWithError("the roll did not end");
    s.desk.onTimer();  // the reprint
    s.shownPixels();
    double shown = 0;
    for (auto _ : state) {
        s.desk.digital().watchSecond();
        shown += s.shownPixels();
    }
    if (shown != 0) state.SkipWithError("a quiet tick drew");
    reportShown(state, shown, static_cast<double>(state.iterations()));
}
BENCHMARK(digitalQuietTick)->Apply(sizeArgs);

// The digital clock through a minute, tick by tick as its timer gives them, with the clock moving
// on by each tick's interval: every roll, reprint and quiet tick in the order they come, so that
// what one leaves behind for the next is counted too. Time is per minute of the clock.
template <class S>
void digitalMinute(benchmark::State& state) {
    S s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int ms = 0;
    double shown = 0, ticks = 0;
    for (auto _ : state) {
        for (int elapsed = 0; elapsed < 60000; elapsed += s.timer.interval()) {
            s.desk.onTimer();
            shown += s.shownPixels();
            ++ticks;
            for (ms += s.timer.interval(); ms >= 1000; ms -= 1000) s.clock.advanceSeconds(1);
        }
    }
    reportShown(state, shown, ticks);
    state.counters["ticks"] = ticks / static_cast<double>(state.iterations());
}
BENCHMARK_TEMPLATE(digitalMinute, Screen)->Apply(sizeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(digitalMinute, PlainScreen)
    ->ArgNames({"w", "h"})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// Each screen through a minute of the clock, tick by tick as its timer gives them, once it has
// run a minute already, so that its texts are kept as on a clock that has been running: the
// digital clock, the analog one, and the idle calendar and info screens, whose watcher keeps the
// time running in their titles. Time is per minute of the clock; shown_Mpx_per_min is the
// million device pixels that the ticks of that minute leave to be shown, each tick's as the one
// rectangle around them, and region_Mpx_per_min the same as the rectangles of the dirty region,
// of which there are region_rects_per_min.
constexpr const char* kScreenNames[] = {"digital", "analog", "calendar", "info"};

void screenMinute(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int screen = static_cast<int>(state.range(2));
    state.SetLabel(kScreenNames[screen]);
    const int idle[] = {DigitalClock::kWatchMode, AnalogClock::kMode, CalendarScreen::kIdleMode,
                        InfoScreen::kIdleMode};
    if (screen > 0) {
        s.desk.setMode(static_cast<std::uint8_t>(idle[screen]));
        s.desk.onTimer();  // the analog clock's first second, or the rebuild of an idle screen
    }
    if (!s.tickUntil(idle[screen], 5000)) state.SkipWithError("the screen did not settle");
    int ms = 0;
    auto minute = [&] {
        double shown = 0;
        for (int elapsed = 0; elapsed < 60000; elapsed += s.timer.interval()) {
            s.desk.onTimer();
            shown += s.shownPixels();
            for (ms += s.timer.interval(); ms >= 1000; ms -= 1000) s.clock.advanceSeconds(1);
        }
        return shown;
    };
    minute();
    s.shownArea = 0;
    s.shownRects = 0;
    double shown = 0;
    for (auto _ : state) shown += minute();
    const double minutes = static_cast<double>(state.iterations());
    state.counters["shown_Mpx_per_min"] = shown / 1e6 / minutes;
    state.counters["region_Mpx_per_min"] = s.shownArea / 1e6 / minutes;
    state.counters["region_rects_per_min"] = s.shownRects / minutes;
}
BENCHMARK(screenMinute)
    ->ArgNames({"w", "h", "screen"})
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2, 3}})
    ->ArgsProduct({{3840}, {2160}, {0, 1, 2, 3}})
    // The same thirty minutes for every build, so that two builds' pixels can be compared.
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// A tick of the analog clock in which the second has moved on: three hands, the dial and the
// date block.
template <class S>
void analogSecond(benchmark::State& state) {
    S s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    s.desk.setMode(21);
    s.desk.onTimer();
    s.shownPixels();
    double shown = 0;
    for (auto _ : state) {
        s.clock.advanceSeconds(1);
        s.desk.analog().watchSecond();
        shown += s.shownPixels();
    }
    reportShown(state, shown, static_cast<double>(state.iterations()));
}
BENCHMARK_TEMPLATE(analogSecond, Screen)->Apply(sizeArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(analogSecond, PlainScreen)
    ->ArgNames({"w", "h"})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

// One build of the calendar screen: the ten title items and the month, eleven ticks of mode 36,
// on the window that the idle tick has cleared for them.
template <class S>
void calendarBuild(benchmark::State& state) {
    S s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    s.desk.context().refreshMomentTexts();
    s.shownPixels();
    double shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.surface.clear();
        s.shownPixels();
        state.ResumeTiming();
        s.desk.context().buildStep = 1;
        s.desk.setMode(36);
        for (int i = 0; i < 11; ++i) s.desk.calendar().buildCalendarStep();
        shown += s.shownPixels();
    }
    if (s.desk.mode() != 46) state.SkipWithError("the build did not end in the idle mode");
    reportShown(state, shown, static_cast<double>(state.iterations()));
}
BENCHMARK_TEMPLATE(calendarBuild, Screen)->Apply(sizeArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(calendarBuild, PlainScreen)
    ->ArgNames({"w", "h"})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

// A tick of an idle calendar or info screen in which the second has moved on: the three time
// cells of the title.
void idleWatcherSecond(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    s.desk.setMode(46);
    s.desk.onTimer();  // the rebuild that the first idle tick starts
    if (!s.tickUntil(46)) state.SkipWithError("the calendar was not built");
    s.desk.onTimer();
    s.shownPixels();
    double shown = 0;
    for (auto _ : state) {
        s.clock.advanceSeconds(1);
        s.desk.watcher().watchIdleScreen();
        shown += s.shownPixels();
    }
    if (s.desk.mode() != 46) state.SkipWithError("the idle calendar rebuilt");
    reportShown(state, shown, static_cast<double>(state.iterations()));
}
BENCHMARK(idleWatcherSecond)->Apply(sizeArgs)->Unit(benchmark::kMicrosecond);

// One text step of the info build-up: step 11 prints the first character of the title, step 41
// the first piece of the contact address. Every other step prints it in the background colour,
// so that each one changes the pixels as the build-up on a cleared window does.
void infoStep(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int step = static_cast<int>(state.range(2));
    const Colour fore = s.app.curFore;
    s.shownPixels();
    double shown = 0;
    bool ink = true;
    for (auto _ : state) {
        s.app.curFore = ink ? fore : s.app.curBack;
        ink = !ink;
        s.desk.info().drawInfoItem(step);
        shown += s.shownPixels();
    }
    if (shown == 0) state.SkipWithError("the step drew nothing");
    reportShown(state, shown, static_cast<double>(state.iterations()));
}
BENCHMARK(infoStep)
    ->ArgNames({"w", "h", "step"})
    ->Args({1920, 1080, 11})
    ->Args({3840, 2160, 11})
    ->Args({1920, 1080, 41})
    ->Args({3840, 2160, 41})
    ->Unit(benchmark::kMicrosecond);

// The first print of a text that the surface has not seen: Qt draws it into a mask once, and the
// runs of ink found there are kept. The argument is the size in points: the size-1 and size-2
// items at 1920 x 1080, and the size-2 items at 3840 x 2160.
void firstPrintOfAText(benchmark::State& state) {
    QtSurface surface(QSize(1920, 1080));
    surface.setFontSize(static_cast<double>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        surface.setPen(1500, 1500);
        std::string text = std::to_string(10 + n % 90);
        text += std::to_string(n / 90);
        surface.print(text);
        ++n;
    }
    state.counters["kept_texts"] = static_cast<double>(surface.cachedTexts());
}
BENCHMARK(firstPrintOfAText)
    ->ArgName("points")
    ->Arg(94)
    ->Arg(188)
    ->Arg(380)
    ->Unit(benchmark::kMicrosecond);

// What one pass over half the image costs on this machine, in one block of rows: as many pixels
// as a step at midnight shows. The arguments are the image's size.
void onePassOverHalfTheImage(benchmark::State& state) {
    QImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 QImage::Format_RGB32);
    image.fill(Qt::black);
    QRgb value = 0xFF000000;
    for (auto _ : state) {
        ++value;
        for (int y = 0; y < image.height() / 2; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row, row + image.width(), value);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["px"] = static_cast<double>(image.width()) * (image.height() / 2);
}
BENCHMARK(onePassOverHalfTheImage)->Apply(sizeArgs)->Unit(benchmark::kMicrosecond);

// The least that a step of the midnight roll can cost on this machine: the pixels that each of
// its five steps changes, found by comparing the image before and after the step, written alone
// run by run on an image of the same size. Any way of drawing the step writes at least these;
// the roll itself also reads what it leaves as it was, as it prints each text twice a step and
// fills boxes over them. Time is per roll; the slowest step is reported as for the roll.
void changesOfAMidnightStepAlone(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Screen s(w, h);
    s.clock.t = kBeforeMidnight;
    if (!intoQuietIdle(s)) state.SkipWithError("the roll did not start");
    struct Span {
        int y, x0, x1;
    };
    std::array<std::vector<Span>, 5> changes;
    double changed = 0;
    // Two rolls to print each text once, then the one whose changes are taken.
    for (int roll = 0; roll < 3; ++roll) {
        s.clock.t = roll % 2 == 0 ? kMidnight : kBeforeMidnight;
        s.desk.digital().watchSecond();
        for (auto& spans : changes) {
            const QImage was = s.surface.image().copy();
            s.desk.digital().rollStep();
            if (roll < 2) continue;
            const QImage& now = s.surface.image();
            for (int y = 0; y < h; ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(was.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(now.constScanLine(y));
                for (int x = 0; x < w;) {
                    if (a[x] == b[x]) {
                        ++x;
                        continue;
                    }
                    const int x0 = x;
                    while (x < w && a[x] != b[x]) ++x;
                    spans.push_back({y, x0, x});
                    changed += x - x0;
                }
            }
        }
    }
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    QRgb value = 0xFF000000;
    StepTimes steps;
    int rolls = 0;
    for (auto _ : state) {
        ++rolls;
        for (int step = 0; step < 5; ++step) {
            const auto& spans = changes.at(static_cast<std::size_t>(step));
            ++value;
            const auto t0 = std::chrono::steady_clock::now();
            for (const Span& sp : spans) {
                auto* row = reinterpret_cast<QRgb*>(bits + sp.y * stride);
                std::fill(row + sp.x0, row + sp.x1, value);
            }
            benchmark::DoNotOptimize(bits);
            steps.add(rolls, step, std::chrono::steady_clock::now() - t0);
        }
    }
    state.counters["changed_px"] = changed / 5;
    steps.report(state);
}
BENCHMARK(changesOfAMidnightStepAlone)->Apply(sizeArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hoshi
