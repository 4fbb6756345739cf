// The digital clock over half an hour of clock minutes at window sizes from 640 x 480 to
// 7680 x 4320, through an hour's change: what each minute costs from the second on, the minute
// in which the hour changes against their median, the fills of Qt that the ink cache made, and
// what the cache holds. A whole day at the three main sizes says what a day's texts hold.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <vector>

#include "app/desk_clock.h"
#include "calendar/day_arithmetic.h"
#include "platform/qt/draw/surface.h"

namespace hoshi {
namespace {

class InkWindow : public WindowHost {
public:
    InkWindow(double w, double h) : w_(w), h_(h) {}
    double top() const override { return 0; }
    double left() const override { return 0; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setTop(double) override {}
    void setLeft(double) override {}
    void setWidth(double) override {}
    void setHeight(double) override {}
    int windowState() const override { return kNormal; }
    void setWindowState(int) override {}
    void setMousePointer(int) override {}
    void unload() override {}
    bool detachInputMethod() override { return false; }
    bool attachInputMethod(bool) override { return false; }
    Colour desktopColour() const override { return 0x00A56E3A; }

private:
    double w_, h_;
};

class InkTimer : public Timer {
public:
    void setEnabled(bool on) override { enabled_ = on; }
    bool enabled() const override { return enabled_; }
    void setInterval(int ms) override { interval_ = ms; }
    int interval() const override { return interval_; }

private:
    bool enabled_ = false;
    int interval_ = 100;
};

// A clock that the benchmark moves on by whole seconds, over midnight to the next day too.
class InkClock : public Clock {
public:
    LocalTime now() const override { return t; }
    void nextSecond() {
        if (++t.second < 60) return;
        t.second = 0;
        if (++t.minute < 60) return;
        t.minute = 0;
        if (++t.hour < 24) return;
        t.hour = 0;
        t.weekday = t.weekday % 7 + 1;
        if (++t.day <= daysInMonth(t.year, t.month)) return;
        t.day = 1;
        if (++t.month <= 12) return;
        t.month = 1;
        ++t.year;
    }
    LocalTime t{2009, 9, 22, 12, 34, 56, 3};
};

class InkStore : public SettingsStore {
public:
    std::string read(const std::string&, const std::string&, const std::string&,
                     const std::string& fallback) override {
        return fallback;
    }
    void write(const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
    bool flush() override { return true; }
    bool deleteApp(const std::string&) override { return true; }
};

// The digital clock, started as Main starts it, on an image of `width` x `height` pixels.
struct Digital {
    Digital(int width, int height)
        : surface(QSize(width, height)),
          window(width * 15.0, height * 15.0),
          desk(app, surface, window, timer, clock, store) {
        desk.onLoad();
        desk.onTimer();
    }
    // One clock minute of ticks at the timer's own intervals, with what it showed taken.
    void minute() {
        for (int elapsed = 0; elapsed < 60000; elapsed += timer.interval()) {
            desk.onTimer();
            surface.takeDirtyRegion();
            for (ms += timer.interval(); ms >= 1000; ms -= 1000) clock.nextSecond();
        }
    }
    AppState app;
    QtSurface surface;
    InkWindow window;
    InkTimer timer;
    InkClock clock;
    InkStore store;
    DeskClock desk;
    int ms = 0;
};

// 30 minutes from 12:34:56: the hour changes in the 26th.
void digitalMinutes(benchmark::State& state) {
    for (auto _ : state) {
        Digital d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        std::vector<double> minutes;
        std::vector<std::size_t> fills;
        double hourMinute = 0;
        for (int minute = 0; minute < 30; ++minute) {
            const int hour = d.clock.t.hour;
            const std::size_t fillsBefore = d.surface.inkCache().wholeFills();
            const auto start = std::chrono::steady_clock::now();
            d.minute();
            const double took =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            minutes.push_back(took);
            fills.push_back(d.surface.inkCache().wholeFills() - fillsBefore);
            if (d.clock.t.hour != hour) hourMinute = took;
        }
        std::vector<double> later(minutes.begin() + 1, minutes.end());
        std::sort(later.begin(), later.end());
        const double median = later[later.size() / 2];
        std::size_t laterFills = 0;
        for (std::size_t i = 1; i < fills.size(); ++i) laterFills = std::max(laterFills, fills[i]);
        state.counters["first_minute_ms"] = minutes.front();
        state.counters["later_median_ms"] = median;
        state.counters["worst_over_median"] = later.back() / median;
        state.counters["hour_over_median"] = hourMinute / median;
        state.counters["first_fills"] = static_cast<double>(fills.front());
        state.counters["most_later_fills"] = static_cast<double>(laterFills);
        state.counters["looks"] = static_cast<double>(d.surface.inkCache().looks());
        state.counters["kept_MB"] = static_cast<double>(d.surface.cachedInkBytes()) / 1e6;
    }
}
BENCHMARK(digitalMinutes)
    ->ArgNames({"w", "h"})
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Args({5120, 2880})
    ->Args({7680, 4320})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A whole day and the midnight after it: the most the cache held, and what it holds at the end.
void digitalDay(benchmark::State& state) {
    for (auto _ : state) {
        Digital d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        std::size_t most = 0;
        for (int minute = 0; minute < 24 * 60 + 30; ++minute) {
            d.minute();
            most = std::max(most, d.surface.cachedInkBytes());
        }
        state.counters["most_kept_MB"] = static_cast<double>(most) / 1e6;
        state.counters["kept_MB"] = static_cast<double>(d.surface.cachedInkBytes()) / 1e6;
        state.counters["whole_fills"] = static_cast<double>(d.surface.inkCache().wholeFills());
    }
}
BENCHMARK(digitalDay)
    ->ArgNames({"w", "h"})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Args({7680, 4320})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hoshi
