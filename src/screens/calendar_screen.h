// The calendar screen: a title row with the year, era year, month and running time, and the month
// as a seven-column grid with red Sundays and holidays, their names, and today inverted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/era.h"
#include "core/screen_context.h"

namespace hoshi {

// How a holiday name is printed under its day: one size in points for its one or two lines, and
// each line's text with how far below the place of a name of the normal size it stands, in
// twips. A name that fits its column is one line of the normal size, where it always stood.
struct HolidayNameLine {
    std::string text;
    int down = 0;
};
struct HolidayNameFit {
    int size = 0;
    std::vector<HolidayNameLine> lines;
};
// `columnWidth` is the day's column, `heightRoom` the room from the name's top to the next row.
HolidayNameFit fitHolidayName(const std::string& name, int normalSize, int columnWidth,
                              int heightRoom);

class CalendarScreen {
public:
    static constexpr std::uint8_t kStartMode = 31;  // ask the watcher for a build-up at once
    static constexpr std::uint8_t kBuildMode = 36;  // one title item per tick, then the month
    static constexpr std::uint8_t kIdleMode = 46;   // the watcher keeps the time running

    explicit CalendarScreen(ScreenContext& ctx) : ctx_(ctx) {}

    // The tick of mode 31.
    void start();
    // The tick of mode 36: title items 1 to 10, then the month grid, then idle.
    void buildCalendarStep();
    // Title item n (1..10): year, 年, era, era year, month, 月, -, hour, minute, second.
    void drawTitleItem(int n);
    // Whether time item n (8..10) of the title shows another text than its present one, or
    // may not show it at all.
    bool titleItemStale(int n) const;
    // The window was cleared: no time item of the title shows any more.
    void forgetTitle();
    void drawMonthGrid();
    // Pages the shown month by `step`; the watcher rebuilds the screen for it.
    void shiftMonth(int step);

private:
    static constexpr int kFirstTimeItem = 8;

    // The era the title shows under the present-day calendar.
    Era shownEra() const;
    std::string titleText(int n) const;

    ScreenContext& ctx_;
    // What time items 8 to 10 show since they were last drawn, or nothing when that is not
    // known.
    std::array<std::optional<std::string>, 3> timeShown_;
};

}  // namespace hoshi
