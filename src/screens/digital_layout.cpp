// The fixed layout of the digital clock: ten text items and ten labels placed on the 24 x 17
// grid, a column being two cells wide and a row one cell high.
#include <array>
#include <string>

#include "screens/digital_clock.h"

#include "calendar/era.h"
#include "calendar/moment_texts.h"

namespace hoshi {

namespace {

struct ItemPlace {
    int column;
    int row;
    int scale;  // multiplies fontUnit
};

// Item i shows moment text i: year, month, day, hour, minute, second, era year, weekday,
// 午前/午後, 12-hour hour.
constexpr std::array<ItemPlace, 10> kItems = {{
    {1, 9, 1},   // 0 year, four digits
    {1, 12, 2},  // 1 month
    {4, 12, 2},  // 2 day of the month
    {1, 1, 2},   // 3 hour 0 to 23
    {4, 1, 2},   // 4 minute
    {7, 3, 1},   // 5 second
    {7, 9, 1},   // 6 year of the era
    {7, 12, 2},  // 7 weekday
    {1, 6, 1},   // 8 午前 or 午後
    {3, 6, 1},   // 9 hour of the half-day
}};

struct Label {
    const char* text;
    int column;
    int row;
};

// Labels 1 to 10 at index 0 to 9. Those after double-size items stand two rows lower, so that
// their bottoms line up with the bottoms of the large texts.
constexpr std::array<Label, 10> kLabels = {{
    {"時", 3, 3},     // 1 after the hour
    {"分", 6, 3},     // 2 after the minute
    {"秒", 8, 3},     // 3 after the second
    {"時", 4, 6},     // 4 after the hour of the half-day
    {"年", 3, 9},     // 5 after the year
    {"月", 3, 14},    // 6 after the month
    {"日", 6, 14},    // 7 after the day
    {"平成", 5, 9},   // 8 before the year of the era
    {"年", 8, 9},     // 9 after the year of the era
    {"曜日", 9, 14},  // 10 after the weekday
}};

constexpr int kEraLabel = 8;

}  // namespace

int DigitalClock::placeItem(int i, int& x, int& y) const {
    const ItemPlace& place = kItems.at(static_cast<std::size_t>(i));
    x = ctx_.geo.gridLeft + ctx_.geo.cell2 * place.column;
    y = ctx_.geo.gridTop + ctx_.geo.cell * place.row;
    return place.scale;
}

DigitalClock::LabelPlace DigitalClock::labelPlace(int n) const {
    // The label texts live as long as the program, and so does the era shown.
    static const std::array<std::string, 10> texts = [] {
        std::array<std::string, 10> t;
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = kLabels[i].text;
        return t;
    }();
    const Label& label = kLabels.at(static_cast<std::size_t>(n - 1));
    const std::string* text = &texts.at(static_cast<std::size_t>(n - 1));
    if (n == kEraLabel && ctx_.app.presentDay && !eraShown_.empty()) text = &eraShown_;
    return {ctx_.geo.gridLeft + ctx_.geo.cell2 * label.column,
            ctx_.geo.gridTop + ctx_.geo.cell * label.row, text};
}

void DigitalClock::printLabel(int n) {
    const Label& label = kLabels.at(static_cast<std::size_t>(n - 1));
    const int x = ctx_.geo.gridLeft + ctx_.geo.cell2 * label.column;
    const int y = ctx_.geo.gridTop + ctx_.geo.cell * label.row;
    if (n != kEraLabel || !ctx_.app.presentDay) {
        ctx_.printText(x, y, label.text, ctx_.app.curFore, ctx_.geo.fontUnit);
        return;
    }
    // The era of the present-day calendar; when it changes (at midnight, or when the calendar
    // rules change) the name printed before is erased first, as the roll erases old texts.
    const LocalTime now = ctx_.clock.now();
    const std::string era = eraOn(now.year, now.month, now.day, CalendarRules::kPresentDay).name;
    if (!eraShown_.empty() && eraShown_ != era) {
        ctx_.printText(x, y, eraShown_, ctx_.app.curBack, ctx_.geo.fontUnit);
    }
    eraShown_ = era;
    ctx_.printText(x, y, era, ctx_.app.curFore, ctx_.geo.fontUnit);
}

void DigitalClock::refreshEraLabel() {
    if (!ctx_.app.presentDay) return;
    const LocalTime now = ctx_.clock.now();
    if (eraOn(now.year, now.month, now.day, CalendarRules::kPresentDay).name != eraShown_)
        printLabel(kEraLabel);
}

void DigitalClock::printLabels() {
    for (int n = 1; n <= 10; ++n) printLabel(n);
}

void DigitalClock::printItems() {
    // Laying every item out again here is what puts the items on the new grid after a resize.
    for (int i = 0; i <= 9; ++i) {
        Item& it = item(i);
        it.scale = placeItem(i, it.x, it.y);
        it.size = it.scale * ctx_.geo.fontUnit;
        ctx_.printText(it.x, it.y, it.text, ctx_.app.curFore, it.size);
    }
}

void DigitalClock::redraw() {
    printLabels();
    // Before the first second was seen there is nothing to print.
    if (items_[5].scale > 0) printItems();
}

void DigitalClock::showPresent() {
    const LocalTime now = ctx_.clock.now();
    for (int i = 0; i <= 9; ++i) {
        Item& it = item(i);
        it.text = momentText(i, now, ctx_.app.calendarRules());
        it.previous = it.text;
        it.changed = false;
    }
    rollStep_ = 0;
    // Printed whole just now: nothing is to be drawn before the next second.
    quietTicks_ = 1;
    printLabels();
    printItems();
    ctx_.setMode(kWatchMode);
    resumeMode_ = kWatchMode;
}

}  // namespace hoshi
