// The digital clock's roll on the image surface, with its ticks coming when the program's timer
// would bring them: whenever the clock starts within its second, and whatever the grip does
// during a roll, the screen after each roll is the screen drawn afresh, and no second is missed.
#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/desk_clock.h"
#include "platform/qt/draw/surface.h"
#include "platform/qt_app.h"
#include "support/fakes.h"

namespace hoshi::test {
namespace {

constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch
const QSize kStartPixels(600, 460);

// The rule of the program's timer on a moment counted in milliseconds: an interval that divides
// a second ticks a millisecond after each of its multiples, any other counts from its start;
// enabling it or setting its interval starts the count again.
class StepTimer : public Timer {
public:
    explicit StepTimer(const std::int64_t& now) : now_(now) {}

    void setEnabled(bool on) override {
        enabled_ = on;
        restart();
    }
    bool enabled() const override { return enabled_; }
    void setInterval(int ms) override {
        interval_ = ms;
        restart();
    }
    int interval() const override { return interval_; }
    void idleUntilNextSecond() override {
        if (!enabled_ || !aligned() || interval_ >= 1000) return;
        due_ = alignedAfter(now_, 1000);
        idle_ = true;
    }
    void wake() override {
        if (!idle_) return;
        idle_ = false;
        due_ = alignedAfter(now_, interval_);
    }

    // The moment of the next tick, or -1 when none is to come.
    std::int64_t due() const { return enabled_ && interval_ > 0 ? due_ : -1; }
    // The tick at due() has come: the next one is counted before the tick runs, so that a tick
    // that sets the interval replaces it.
    void fire() {
        idle_ = false;
        due_ = aligned() ? alignedAfter(due_, interval_) : due_ + interval_;
    }

private:
    bool aligned() const { return interval_ >= 10 && 1000 % interval_ == 0; }
    static std::int64_t alignedAfter(std::int64_t from, int period) {
        const std::int64_t k = from - 1 >= 0 ? (from - 1) / period : (from - period) / period;
        return (k + 1) * period + 1;
    }
    void restart() {
        idle_ = false;
        if (enabled_ && interval_ > 0)
            due_ = aligned() ? alignedAfter(now_, interval_) : now_ + interval_;
    }

    const std::int64_t& now_;
    bool enabled_ = false;
    int interval_ = 100;
    std::int64_t due_ = -1;
    bool idle_ = false;
};

// A normal window over an image surface: a change of size gives the surface the new size before
// the core hears of it, as the Qt window does.
class ImageWindow : public WindowHost {
public:
    explicit ImageWindow(QtSurface& surface) : surface_(surface) {}

    double top() const override { return 495; }
    double left() const override { return 495; }
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setTop(double) override {}
    void setLeft(double) override {}
    void setWidth(double v) override { resize(v, height_); }
    void setHeight(double v) override { resize(width_, v); }
    int windowState() const override { return kNormal; }
    void setWindowState(int) override {}
    void setMousePointer(int) override {}
    void unload() override {}
    bool detachInputMethod() override { return true; }
    bool attachInputMethod(bool) override { return false; }
    Colour desktopColour() const override { return 0x00A56E3A; }

    void resize(double width, double height) {
        if (width == width_ && height == height_) return;
        width_ = width;
        height_ = height;
        surface_.resize(QSize(static_cast<int>(width_ / kTwipsPerPixel),
                              static_cast<int>(height_ / kTwipsPerPixel)));
        if (desk) desk->onResize();
    }

    DeskClock* desk = nullptr;

private:
    QtSurface& surface_;
    double width_ = kStartPixels.width() * kTwipsPerPixel;
    double height_ = kStartPixels.height() * kTwipsPerPixel;
};

// 12:00:03 and `ms` milliseconds, and the clock that reads it.
void setClock(FixedClock& clock, std::int64_t ms) {
    clock.set(2026, 12, 20, 12, 0, 3);
    clock.advanceSeconds(static_cast<int>(ms / 1000));
}

// The digital clock in a normal window, started `startMs` milliseconds into 12:00:03.
class Roll {
public:
    explicit Roll(std::int64_t startMs)
        : surface_(kStartPixels),
          window_(surface_),
          timer_(now_),
          desk_(app_, surface_, window_, timer_, clock_, store_) {
        now_ = startMs;
        setClock(clock_, now_);
        window_.desk = &desk_;
        desk_.onLoad();
    }

    DeskClock& desk() { return desk_; }
    ImageWindow& window() { return window_; }
    std::int64_t now() const { return now_; }

    // Runs every tick due up to `ms`, with `afterTick` after each.
    void runTo(std::int64_t ms, const std::function<void()>& afterTick = {}) {
        for (std::int64_t due = timer_.due(); due >= 0 && due <= ms; due = timer_.due()) {
            now_ = due;
            setClock(clock_, now_);
            timer_.fire();
            desk_.onTimer();
            if (afterTick) afterTick();
        }
        now_ = ms;
        setClock(clock_, now_);
    }

    // What the window would show if it were cleared and everything printed once, the texts being
    // those the clock shows now.
    QImage fullRedraw() {
        QtSurface fresh(surface_.image().size());
        AppState app;
        ImageWindow window(fresh);
        window.resize(window_.width(), window_.height());
        ManualTimer timer;
        FixedClock clock = clock_;
        MemoryStore store;
        DeskClock desk(app, fresh, window, timer, clock, store);
        desk.onLoad();
        desk.layOutGrid();
        desk.setMode(DigitalClock::kWatchMode);
        for (int i = 0; i <= 9; ++i) desk.digital().item(i).text = desk_.digital().item(i).text;
        desk.digital().item(5).scale = 1;  // laid out once, so that the items are printed
        desk.rebuildScreen();
        return fresh.image().copy();
    }

    const QImage& image() { return surface_.image(); }

private:
    std::int64_t now_ = 0;
    AppState app_;
    QtSurface surface_;
    ImageWindow window_;
    StepTimer timer_;
    FixedClock clock_;
    MemoryStore store_;
    DeskClock desk_;
};

int pixelsApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) n += ra[x] != rb[x];
    }
    return n;
}

// Watches a running clock: after every tick that leaves it watching for the next second, between
// the end of one roll and the start of the next, the window must be the full redraw; and each
// roll must show the second after the one before.
struct Watch {
    explicit Watch(Roll& r) : roll(r) {}

    void afterTick() {
        DeskClock& d = roll.desk();
        const bool rolling = d.mode() == DigitalClock::kRollMode;
        if (wasRolling && !rolling) ++rollsEnded;
        if (rolling && !wasRolling) {
            seconds.push_back(d.digital().item(5).text);
        } else if (!rolling && rollsEnded > 0 && !d.chrome().gripHeld()) {
            const int apart = pixelsApart(roll.image(), roll.fullRedraw());
            if (apart != 0 && failure.empty()) {
                std::ostringstream out;
                out << apart << " px differ from a full redraw at " << roll.now()
                    << " ms, after roll " << rollsEnded;
                failure = out.str();
            }
            ++compared;
        }
        wasRolling = rolling;
    }

    // The seconds that the rolls brought, as texts, one after another.
    std::string secondsShown() const {
        std::string s;
        for (const auto& t : seconds) s += "[" + t + "]";
        return s;
    }

    Roll& roll;
    bool wasRolling = false;
    int rollsEnded = 0;
    int compared = 0;
    std::vector<std::string> seconds;
    std::string failure;
};

TEST(DigitalRoll, AfterEveryRollTheWindowIsTheFullRedrawWhenEverTheClockStarts) {
    qtApp();
    for (int tenth = 0; tenth < 10; ++tenth) {
        SCOPED_TRACE("started at 12:00:03." + std::to_string(tenth));
        Roll roll(tenth * 100);
        Watch watch(roll);
        // Two seconds: the first roll, which brings every text, and the roll of the next second,
        // which for some starts follows the first at once.
        roll.runTo(2500, [&] { watch.afterTick(); });
        EXPECT_EQ(watch.failure, "");
        EXPECT_GE(watch.rollsEnded, 2);
        EXPECT_GT(watch.compared, 0);
    }
}

TEST(DigitalRoll, AGripDragDuringTheFirstRollKeepsTheSecondsComing) {
    qtApp();
    Roll roll(300);
    Watch watch(roll);
    auto after = [&] { watch.afterTick(); };
    DeskClock& desk = roll.desk();
    // Into the first roll, which starts at the first 100 ms tick after the labels.
    while (desk.mode() != DigitalClock::kRollMode) roll.runTo(roll.now() + 1, after);
    roll.runTo(roll.now() + 200, after);
    ASSERT_EQ(desk.digital().currentRollStep(), 2);

    // The pointer rests on the grip, 6 px inside the corner, and drags it by (200, 160) px in
    // 30 steps 44 ms apart, as a hand on a mouse does.
    auto corner = [&](int dx, int dy) {
        return std::pair{roll.window().width() - 90 + dx, roll.window().height() - 90 + dy};
    };
    auto [gx, gy] = corner(0, 0);
    desk.onMouseMove(0, 0, gx, gy);
    desk.onMouseMove(0, 0, gx, gy);
    desk.onMouseDown(kLeftButton, 0, gx, gy);
    ASSERT_TRUE(desk.chrome().gripHeld());
    const int firstSecond = static_cast<int>(roll.now() / 1000);
    for (int i = 0; i < 30; ++i) {
        roll.runTo(roll.now() + 44, after);
        const auto [x, y] = corner(200 * kTwipsPerPixel / 30, 160 * kTwipsPerPixel / 30);
        desk.onMouseMove(kLeftButton, 0, x, y);
    }
    const auto [ux, uy] = corner(0, 0);
    desk.onMouseUp(kLeftButton, 0, ux, uy);
    // The pointer goes to the middle of the window, where no item of the chrome shows.
    for (int i = 0; i < 2; ++i)
        desk.onMouseMove(0, 0, roll.window().width() / 2, roll.window().height() / 2);
    ASSERT_EQ(roll.image().size(), QSize(800, 620));
    const int lastSecond = static_cast<int>(roll.now() / 1000);
    // To 0.7 s into a second more than a second on, by when that second's roll has begun.
    roll.runTo((roll.now() / 1000 + 2) * 1000 + 700, after);

    EXPECT_EQ(watch.failure, "");
    EXPECT_GT(watch.compared, 0);
    // Every second from the first roll's on, none left out, up to the one now shown.
    std::string expected;
    const int shownLast = 3 + static_cast<int>(roll.now() / 1000);
    for (int s = 3; s <= shownLast; ++s)
        expected += "[" + (s < 10 ? " " : std::string()) + std::to_string(s) + "]";
    EXPECT_EQ(watch.secondsShown(), expected)
        << "the drag ran from second " << 3 + firstSecond << " to " << 3 + lastSecond;
}

}  // namespace
}  // namespace hoshi::test
