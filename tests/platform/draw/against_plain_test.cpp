// Every screen run on the image surface and on the plain one, call for call: after every tick and
// every mouse event the two images are the same pixel for pixel, and every pixel that the image
// surface changed lies in the region it reports to be shown.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/qt/draw/surface.h"
#include "platform/qt_app.h"
#include "support/fakes.h"
#include "support/plain_surface.h"

namespace hoshi::test {
namespace {

// One clock: the core on one surface, with its own window, timer, clock and store.
struct Side {
    Side(Surface& surface, double width, double height, const LocalTime& start)
        : desk(app, surface, window, timer, clock, store) {
        window.desk = &desk;
        window.screenWidth = width;
        window.screenHeight = height;
        clock.t = start;
        desk.onLoad();
    }
    AppState app;
    FakeWindow window;
    ManualTimer timer;
    FixedClock clock;
    MemoryStore store;
    DeskClock desk;
};

// A description of the first pixel at which two images differ, and how many do.
std::string firstDifference(const QImage& a, const QImage& b) {
    int count = 0;
    std::ostringstream out;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] == rb[x]) continue;
            if (count++ == 0)
                out << "first at (" << x << ", " << y << "): " << std::hex << ra[x] << " vs "
                    << rb[x] << std::dec;
        }
    }
    out << ", " << count << " pixels differ";
    return out.str();
}

// The pixels that differ between `before` and `after` and that `shown` leaves out; after a
// change of size, every pixel counts as changed.
int changedOutside(const QImage& before, const QImage& after, const QRegion& shown) {
    int count = 0;
    if (before.size() != after.size()) {
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) count += shown.contains(QPoint(x, y)) ? 0 : 1;
        return count;
    }
    const auto rowBytes = static_cast<std::size_t>(before.width()) * 4;
    for (int y = 0; y < before.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        for (int x = 0; x < before.width(); ++x)
            if (a[x] != b[x] && !shown.contains(QPoint(x, y))) ++count;
    }
    return count;
}

// The two clocks, driven alike; each step is checked once both have run it.
class Both {
public:
    Both(QSize devicePixels, double dpr, const LocalTime& start)
        : cached_(devicePixels, 96, dpr), plain_(devicePixels, 96, dpr) {
        // 15 twips to the logical pixel at 96 dots per inch.
        const double width = devicePixels.width() / dpr * 15;
        const double height = devicePixels.height() / dpr * 15;
        a_ = std::make_unique<Side>(cached_, width, height, start);
        b_ = std::make_unique<Side>(plain_, width, height, start);
        shown_ = cached_.image().copy();
        cached_.takeDirtyRegion();
    }

    void step(const std::function<void(Side&)>& act) {
        if (failed_) return;
        act(*a_);
        act(*b_);
        ++steps_;
        const QRegion dirty = cached_.takeDirtyRegion();
        plain_.takeDirtyRegion();
        const QImage& now = cached_.image();
        if (a_->desk.mode() != b_->desk.mode()) {
            fail() << "the modes differ: " << int(a_->desk.mode()) << " vs "
                   << int(b_->desk.mode());
        } else if (!(now == plain_.image())) {
            fail() << firstDifference(now, plain_.image());
        } else if (const int left = changedOutside(shown_, now, dirty); left > 0) {
            fail() << left << " changed pixels left out of the region shown";
        }
        if (!(now == shown_)) ++changed_;
        shown_ = now.copy();
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) step([](Side& s) { s.desk.onTimer(); });
    }
    // `seconds` seconds of `perSecond` ticks each, the clock moving on after each.
    void seconds(int seconds, int perSecond) {
        for (int i = 0; i < seconds; ++i) {
            ticks(perSecond);
            a_->clock.advanceSeconds(1);
            b_->clock.advanceSeconds(1);
        }
    }
    void setMode(std::uint8_t mode) {
        step([mode](Side& s) { s.desk.setMode(mode); });
    }

    // The chrome's places in twips: menu slot n (1..7) in the top strip, swatch k (0..7) in the
    // bottom one.
    int strip() const { return a_->desk.context().geo.cell2; }
    double slotX(int n) const { return (n - 1) * strip() + strip() / 2.0; }
    double topY() const { return strip() / 2.0; }
    double swatchX(int k) const { return k * strip() + strip() / 2.0; }
    double bottomY() const { return a_->window.height() - strip() / 2.0; }

    void hover(double x, double y, int buttons = 0) {
        // An item shows at the second move over it.
        for (int i = 0; i < 2; ++i) step([=](Side& s) { s.desk.onMouseMove(buttons, 0, x, y); });
    }
    void click(double x, double y) {
        hover(x, y);
        step([=](Side& s) { s.desk.onMouseDown(kLeftButton, 0, x, y); });
        step([=](Side& s) { s.desk.onMouseUp(kLeftButton, 0, x, y); });
    }
    // A press or a release in cell (row, column) of the settings screen's grid.
    void settingsCell(int row, int column, int kind) {
        step([=](Side& s) {
            const Geometry& g = s.desk.context().geo;
            s.desk.settings().pressSettingsItem(g.gridLeft + column * g.cell + g.cell / 2,
                                                g.gridTop + row * g.cell + g.cell / 2, kind);
        });
    }
    // The window in the normal state at the image's size, as a window dragged by its grip is.
    void normalWindow() {
        for (Side* s : {a_.get(), b_.get()}) {
            s->window.forceState(kNormal);
            s->window.place(0, 0, s->window.screenWidth, s->window.screenHeight);
        }
    }
    // The window's image and then the window itself given a new size in device pixels, as the
    // Qt window does on a resize.
    void resize(QSize devicePixels) {
        step([&](Side& s) {
            if (&s == a_.get())
                cached_.resize(devicePixels);
            else
                plain_.resize(devicePixels);
            const double dpr = cached_.devicePixelRatio();
            s.window.setWidth(devicePixels.width() / dpr * 15);
            s.window.setHeight(devicePixels.height() / dpr * 15);
        });
    }
    int changed() const { return changed_; }
    int stepCount() const { return steps_; }
    // What went wrong first, or nothing.
    std::string failure() const { return failure_.GetString(); }

private:
    // Records the failure with the step it came at; the steps after it are passed over.
    ::testing::Message& fail() {
        failed_ = true;
        failure_ << "at step " << steps_ << " (mode " << int(a_->desk.mode()) << "): ";
        return failure_;
    }

    QtSurface cached_;
    PlainSurface plain_;
    std::unique_ptr<Side> a_, b_;
    QImage shown_;
    bool failed_ = false;
    ::testing::Message failure_;
    int steps_ = 0, changed_ = 0;
};

LocalTime at(int year, int month, int day, int hour, int minute, int second) {
    FixedClock c;
    c.set(year, month, day, hour, minute, second);
    return c.t;
}

struct Row {
    const char* name;
    LocalTime start;
    std::function<void(Both&)> run;
    int leastChanged;  // steps that must change pixels, so that the row shows something
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"a digital minute across midnight, with every item rolling at the new year",
         at(2009, 12, 31, 23, 59, 30), [](Both& b) { b.seconds(60, 10); }, 60},
        {"200 analog seconds across a minute and an hour", at(2010, 3, 7, 10, 58, 50),
         [](Both& b) {
             b.ticks(2);
             b.setMode(AnalogClock::kMode);
             b.seconds(200, 2);
         },
         200},
        {"the calendar built and paged on, then back", at(2010, 1, 31, 9, 0, 0),
         [](Both& b) {
             b.ticks(2);
             b.setMode(CalendarScreen::kStartMode);
             b.seconds(2, 40);
             for (const int slot : {6, 6, 5}) {  // next, next, previous
                 b.click(b.slotX(slot), b.topY());
                 b.seconds(1, 40);
             }
         },
         20},
        {"the info screen built up from its menu slot", at(2010, 5, 3, 12, 0, 0),
         [](Both& b) {
             b.ticks(2);
             b.click(b.slotX(1), b.topY());
             b.seconds(5, 20);
         },
         20},
        {"the settings screen with presses and releases", at(2010, 5, 3, 12, 0, 0),
         [](Both& b) {
             b.ticks(2);
             b.click(b.slotX(7), b.topY());
             b.seconds(1, 5);
             // A radio button, another group's, the present-day box, and a press released in
             // another cell.
             for (const auto& [row, column] : {std::pair{3, 12}, {5, 8}, {9, 8}}) {
                 b.settingsCell(row, column, kPressKind);
                 b.ticks(2);
                 b.settingsCell(row, column, kReleaseKind);
                 b.ticks(2);
             }
             b.settingsCell(3, 16, kPressKind);
             b.settingsCell(5, 12, kReleaseKind);
             b.ticks(3);
         },
         6},
        {"the chrome's items hovered one after another, and the right button's show-all",
         at(2010, 5, 3, 12, 0, 10),
         [](Both& b) {
             b.ticks(2);
             for (int slot = 1; slot <= 7; ++slot) {
                 b.hover(b.slotX(slot), b.topY());
                 b.ticks(3);
             }
             b.hover(b.swatchX(2), b.bottomY());
             b.step([](Side& s) { s.desk.onMouseLeave(); });
             b.ticks(3);
             const double x = b.slotX(4), y = b.topY();
             b.hover(x, y);
             b.step([=](Side& s) { s.desk.onMouseDown(kRightButton, 0, x, y); });
             b.seconds(2, 5);
             b.step([=](Side& s) { s.desk.onMouseUp(kRightButton, 0, x, y); });
             b.seconds(2, 5);
         },
         10},
        {"items over the calendar's sixth row and over the settings title, shown and taken",
         at(2027, 1, 20, 12, 0, 0),
         [](Both& b) {
             b.ticks(2);
             b.setMode(CalendarScreen::kStartMode);
             b.seconds(2, 40);
             // January 2027 runs into a sixth row, which the swatches lie over.
             for (const int k : {3, 4}) {
                 b.hover(b.swatchX(k), b.bottomY());
                 b.seconds(2, 2);
             }
             b.hover(b.slotX(8), b.bottomY() / 2);
             b.step([](Side& s) { s.desk.onMouseDown(kRightButton, 0, 8000, 8000); });
             b.seconds(2, 2);
             b.step([](Side& s) { s.desk.onMouseUp(kRightButton, 0, 8000, 8000); });
             b.seconds(1, 2);
             // The settings label lies over the settings screen's title.
             b.click(b.slotX(7), b.topY());
             b.seconds(1, 5);
             b.hover(b.slotX(7), b.topY());
             b.ticks(3);
             b.hover(b.slotX(8), b.bottomY() / 2);
             b.ticks(3);
         },
         10},
        {"colours changed from the swatches on the digital and the analog clock",
         at(2010, 5, 3, 12, 0, 20),
         [](Both& b) {
             b.ticks(2);
             for (const int k : {1, 7}) {
                 b.click(b.swatchX(k), b.bottomY());
                 b.seconds(2, 5);
             }
             b.setMode(AnalogClock::kMode);
             for (const int k : {3, 0}) {
                 b.click(b.swatchX(k), b.bottomY());
                 b.seconds(2, 2);
             }
         },
         8},
    };
    return table;
}

struct Size {
    const char* name;
    QSize devicePixels;
    double dpr;
};

// Qt fills a large glyph's outline with a rounding that depends on the device row and column it
// lands on, so every size puts the texts on other pixels; 3840 x 2160 is where most glyphs are
// large.
const Size kSizes[] = {{"960x540", QSize(960, 540), 1},
                       {"1920x1080", QSize(1920, 1080), 1},
                       {"3840x2160", QSize(3840, 2160), 1},
                       {"960x540_at_device_pixel_ratio_2", QSize(1920, 1080), 2}};

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.name;
}

// A row at a size, each a test of its own, so that they run side by side.
class AgainstPlainSurface : public ::testing::TestWithParam<std::tuple<Size, std::size_t>> {};

TEST_P(AgainstPlainSurface, EveryScreenHasThePlainSurfacesPixelsAndShowsEveryChange) {
    qtApp();
    const auto& [size, index] = GetParam();
    const Row& row = rows()[index];
    SCOPED_TRACE(::testing::Message() << row.name << ", " << size.name);
    Both both(size.devicePixels, size.dpr, row.start);
    row.run(both);
    EXPECT_EQ(both.failure(), "");
    EXPECT_GE(both.changed(), row.leastChanged)
        << "of " << both.stepCount() << " steps, too few changed anything";
}

INSTANTIATE_TEST_SUITE_P(SizesAndRows, AgainstPlainSurface,
                         ::testing::Combine(::testing::ValuesIn(kSizes),
                                            ::testing::Range(std::size_t{0}, rows().size())),
                         [](const ::testing::TestParamInfo<std::tuple<Size, std::size_t>>& info) {
                             // The size and the row's first words, as a name that the test runner
                             // accepts.
                             std::string name = std::string(std::get<0>(info.param).name) + "_";
                             int words = 0;
                             for (const char* c = rows()[std::get<1>(info.param)].name;
                                  *c && words < 4; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 } else if (name.back() != '_') {
                                     name += '_';
                                     ++words;
                                 }
                             }
                             if (name.back() == '_') name.pop_back();
                             return name;
                         });

// A normal window dragged larger and smaller puts every text of a screen on new columns and rows
// at each size, and has the screen laid out again on an image of the new size.
TEST(AgainstPlainSurfaceResized, EveryScreenInAWindowGrownAndShrunkThroughFiftySizes) {
    qtApp();
    const std::pair<const char*, std::function<void(Both&)>> screens[] = {
        {"digital", [](Both&) {}},
        {"analog", [](Both& b) { b.setMode(AnalogClock::kMode); }},
        {"calendar", [](Both& b) { b.setMode(CalendarScreen::kStartMode); }},
        {"info", [](Both& b) { b.click(b.slotX(1), b.topY()); }}};
    for (const auto& [name, enter] : screens) {
        SCOPED_TRACE(name);
        Both both(QSize(600, 460), 1, at(2010, 5, 3, 12, 59, 57));
        both.normalWindow();
        both.ticks(2);
        enter(both);
        both.seconds(1, 20);
        QSize size(600, 460);
        for (int k = 0; k < 50; ++k) {
            // Steps of odd sizes, so that the grid's cells land on ever other pixels.
            size += k < 25 ? QSize(37, 23) : QSize(-41, -27);
            both.resize(size);
            both.ticks(k % 5 == 0 ? 12 : 3);
            if (k % 10 == 9) both.seconds(1, 4);
        }
        EXPECT_EQ(both.failure(), "");
        EXPECT_GE(both.changed(), 50) << "of " << both.stepCount() << " steps";
    }
}

}  // namespace
}  // namespace hoshi::test
