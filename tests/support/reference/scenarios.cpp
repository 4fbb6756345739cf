// The rows of the frame tests and the driver that runs them.
#include "support/reference/scenarios.h"

namespace hoshi::test {

ClockRig::ClockRig(Surface& surface, double width, double height, const LocalTime& start)
    : desk(app, surface, window, timer, clock, store) {
    window.desk = &desk;
    window.screenWidth = width;
    window.screenHeight = height;
    clock.t = start;
    desk.onLoad();
}

Driver::Driver(Surface& surface, QSize devicePixels, double dpr, const LocalTime& start)
    : dpr_(dpr),
      rig_(std::make_unique<ClockRig>(surface, devicePixels.width() / dpr * 15,
                                      devicePixels.height() / dpr * 15, start)) {}

void Driver::step(const std::function<void(ClockRig&)>& act) {
    act(*rig_);
    ++steps_;
    stepped();
}

void Driver::ticks(int n) {
    for (int i = 0; i < n; ++i) step([](ClockRig& r) { r.desk.onTimer(); });
}

void Driver::seconds(int seconds, int perSecond) {
    for (int i = 0; i < seconds; ++i) {
        ticks(perSecond);
        rig_->clock.advanceSeconds(1);
    }
}

void Driver::setMode(std::uint8_t mode) {
    step([mode](ClockRig& r) { r.desk.setMode(mode); });
}

void Driver::hover(double x, double y, int buttons) {
    // An item shows at the second move over it.
    for (int i = 0; i < 2; ++i) step([=](ClockRig& r) { r.desk.onMouseMove(buttons, 0, x, y); });
}

void Driver::click(double x, double y) {
    hover(x, y);
    step([=](ClockRig& r) { r.desk.onMouseDown(kLeftButton, 0, x, y); });
    step([=](ClockRig& r) { r.desk.onMouseUp(kLeftButton, 0, x, y); });
}

void Driver::settingsCell(int row, int column, int kind) {
    step([=](ClockRig& r) {
        const Geometry& g = r.desk.context().geo;
        r.desk.settings().pressSettingsItem(g.gridLeft + column * g.cell + g.cell / 2,
                                            g.gridTop + row * g.cell + g.cell / 2, kind);
    });
}

void Driver::normalWindow() {
    rig_->window.forceState(kNormal);
    rig_->window.place(0, 0, rig_->window.screenWidth, rig_->window.screenHeight);
}

void Driver::resize(QSize devicePixels) {
    step([&](ClockRig& r) {
        resizeSurface(devicePixels);
        r.window.setWidth(devicePixels.width() / dpr_ * 15);
        r.window.setHeight(devicePixels.height() / dpr_ * 15);
    });
}

namespace {

LocalTime at(int year, int month, int day, int hour, int minute, int second) {
    FixedClock c;
    c.set(year, month, day, hour, minute, second);
    return c.t;
}

}  // namespace

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> table = {
        {"digital-midnight",
         "a digital minute across midnight, with every item rolling at the new year",
         at(2009, 12, 31, 23, 59, 30), [](Driver& d) { d.seconds(60, 10); }, 60},
        {"digital-hour", "a digital hour's change, its minute and second rolling with it",
         at(2010, 3, 7, 10, 59, 55), [](Driver& d) { d.seconds(8, 10); }, 8},
        {"analog-minute",
         "70 analog seconds across a minute, the second hand crossing the date block",
         at(2010, 3, 7, 10, 58, 50),
         [](Driver& d) {
             d.ticks(2);
             d.setMode(AnalogClock::kMode);
             d.seconds(70, 2);
         },
         70},
        {"calendar", "the calendar built across a day's change, and paged on, then back",
         at(2010, 1, 31, 23, 59, 58),
         [](Driver& d) {
             d.ticks(2);
             d.setMode(CalendarScreen::kStartMode);
             d.seconds(3, 40);
             for (const int slot : {6, 6, 5}) {  // next, next, previous
                 d.click(d.slotX(slot), d.topY());
                 d.seconds(1, 40);
             }
         },
         20},
        {"info",
         "the info screen built up from its menu slot, and its time running on through a new "
         "hour",
         at(2010, 5, 3, 12, 59, 45),
         [](Driver& d) {
             d.ticks(2);
             d.click(d.slotX(1), d.topY());
             d.seconds(18, 20);
         },
         20},
        {"settings", "the settings screen with presses and releases", at(2010, 5, 3, 12, 0, 0),
         [](Driver& d) {
             d.ticks(2);
             d.click(d.slotX(7), d.topY());
             d.seconds(1, 5);
             // A radio button, another group's, the present-day box, and a press released in
             // another cell.
             for (const auto& [row, column] : {std::pair{3, 12}, {5, 8}, {9, 8}}) {
                 d.settingsCell(row, column, kPressKind);
                 d.ticks(2);
                 d.settingsCell(row, column, kReleaseKind);
                 d.ticks(2);
             }
             d.settingsCell(3, 16, kPressKind);
             d.settingsCell(5, 12, kReleaseKind);
             d.ticks(3);
         },
         6},
        {"chrome", "the chrome's items hovered one after another, and the right button's show-all",
         at(2010, 5, 3, 12, 0, 10),
         [](Driver& d) {
             d.ticks(2);
             for (int slot = 1; slot <= 7; ++slot) {
                 d.hover(d.slotX(slot), d.topY());
                 d.ticks(3);
             }
             d.hover(d.swatchX(2), d.bottomY());
             d.step([](ClockRig& r) { r.desk.onMouseLeave(); });
             d.ticks(3);
             const double x = d.slotX(4), y = d.topY();
             d.hover(x, y);
             d.step([=](ClockRig& r) { r.desk.onMouseDown(kRightButton, 0, x, y); });
             d.seconds(2, 5);
             d.step([=](ClockRig& r) { r.desk.onMouseUp(kRightButton, 0, x, y); });
             d.seconds(2, 5);
         },
         10},
        {"chrome-over-screens",
         "items over the calendar's sixth row and over the settings title, shown and taken",
         at(2027, 1, 20, 12, 0, 0),
         [](Driver& d) {
             d.ticks(2);
             d.setMode(CalendarScreen::kStartMode);
             d.seconds(2, 40);
             // January 2027 runs into a sixth row, which the swatches lie over.
             for (const int k : {3, 4}) {
                 d.hover(d.swatchX(k), d.bottomY());
                 d.seconds(2, 2);
             }
             d.hover(d.slotX(8), d.bottomY() / 2);
             d.step([](ClockRig& r) { r.desk.onMouseDown(kRightButton, 0, 8000, 8000); });
             d.seconds(2, 2);
             d.step([](ClockRig& r) { r.desk.onMouseUp(kRightButton, 0, 8000, 8000); });
             d.seconds(1, 2);
             // The settings label lies over the settings screen's title.
             d.click(d.slotX(7), d.topY());
             d.seconds(1, 5);
             d.hover(d.slotX(7), d.topY());
             d.ticks(3);
             d.hover(d.slotX(8), d.bottomY() / 2);
             d.ticks(3);
         },
         10},
        {"colours", "colours changed from the swatches on the digital and the analog clock",
         at(2010, 5, 3, 12, 0, 20),
         [](Driver& d) {
             d.ticks(2);
             for (const int k : {1, 7}) {
                 d.click(d.swatchX(k), d.bottomY());
                 d.seconds(2, 5);
             }
             d.setMode(AnalogClock::kMode);
             for (const int k : {3, 0}) {
                 d.click(d.swatchX(k), d.bottomY());
                 d.seconds(2, 2);
             }
         },
         8},
    };
    return table;
}

// Qt fills a large glyph's outline with a rounding that depends on the device row and column it
// lands on, so every size puts the texts on other pixels; 3840 x 2160 is where most glyphs are
// large.
const std::vector<FrameSize>& frameSizes() {
    static const std::vector<FrameSize> sizes = {
        {"960x540", QSize(960, 540), 1, "960x540"},
        {"1920x1080", QSize(1920, 1080), 1, "1920x1080"},
        {"3840x2160", QSize(3840, 2160), 1, "3840x2160"},
        {"960x540_at_device_pixel_ratio_2", QSize(1920, 1080), 2, "960x540"}};
    return sizes;
}

// A normal window dragged larger and smaller puts every text of a screen on new columns and rows
// at each size, and has each screen laid out again on an image of the new size.
const Scenario& resizedScenario() {
    static const Scenario row = {
        "resized", "every screen in a window grown and shrunk through fifty sizes",
        at(2010, 5, 3, 12, 59, 57),
        [](Driver& d) {
            d.normalWindow();
            const std::function<void(Driver&)> screens[] = {
                [](Driver&) {}, [](Driver& e) { e.setMode(AnalogClock::kMode); },
                [](Driver& e) { e.setMode(CalendarScreen::kStartMode); },
                [](Driver& e) { e.click(e.slotX(1), e.topY()); }};
            d.ticks(2);
            bool first = true;
            for (const auto& enter : screens) {
                // Each screen starts at the first size again.
                QSize size(600, 460);
                if (!first) d.resize(size);
                first = false;
                enter(d);
                d.seconds(1, 20);
                for (int k = 0; k < 50; ++k) {
                    // Steps of odd sizes, so that the grid's cells land on ever other pixels.
                    size += k < 25 ? QSize(37, 23) : QSize(-41, -27);
                    d.resize(size);
                    d.ticks(k % 5 == 0 ? 12 : 3);
                    if (k % 10 == 9) d.seconds(1, 4);
                }
            }
        },
        200};
    return row;
}

const FrameSize& resizedSize() {
    static const FrameSize size = {"600x460", QSize(600, 460), 1, "600x460"};
    return size;
}

std::string streamFile(const std::string& folder, const Scenario& row, const FrameSize& size) {
    return folder + "/" + row.key + "-" + size.stream + ".txt";
}

}  // namespace hoshi::test
