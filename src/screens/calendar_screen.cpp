// The calendar screen: a title row with the year, era year, month and running time, and the month
// as a seven-column grid with red Sundays and holidays, their names, and today inverted.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/rounding.h"
#include "base/utf8.h"
#include "calendar/day_arithmetic.h"
#include "calendar/era.h"
#include "calendar/holidays.h"
#include "calendar/moment_texts.h"
#include "screens/calendar_screen.h"

namespace hoshi {

namespace {

constexpr std::array<const char*, 7> kWeekdayHeaders = {"日", "月", "火", "水", "木", "金", "土"};

// The years the day arithmetic answers for; a month outside them is not drawn.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 27967;

constexpr int kTwipsPerPoint = 20;

// How many half-width characters wide a text stands in the window's gothic font, which sets every
// character at one of two widths: ASCII and the half-width forms at half an em, all else at one.
int halfWidths(const std::vector<std::string_view>& characters, std::size_t from, std::size_t to) {
    int count = 0;
    for (std::size_t i = from; i < to; ++i) {
        const std::string_view ch = characters[i];
        // The half-width forms, U+FF61 to U+FFBF, are EF BD A1 to EF BE BF.
        const bool halfKana = ch.size() == 3 && ch[0] == '\xEF' &&
                              ((ch[1] == '\xBD' && ch[2] >= '\xA1') || ch[1] == '\xBE');
        count += ch.size() == 1 || halfKana ? 1 : 2;
    }
    return count;
}

// The largest size, at most `normal`, at which a text of that many half-width characters is no
// wider than `room` twips.
int sizeWithin(int halfWidthCount, int normal, int room) {
    int size = normal;
    while (size > 1 && halfWidthCount * size * kTwipsPerPoint / 2 > room) --size;
    return size;
}

// Where `after` differs from `before`, as twips from the text's left edge at `size` points: the
// cells of the characters that differ, widened by an eighth of a full-width character on each
// side; none when the texts have different numbers of characters or the same ones.
std::optional<ClipBox> changedCells(const std::string& before, const std::string& after,
                                    double size) {
    const std::vector<std::string_view> a = utf8Characters(before);
    const std::vector<std::string_view> b = utf8Characters(after);
    if (a.size() != b.size()) return std::nullopt;
    std::size_t first = b.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (a[i] == b[i] || halfWidths(a, i, i + 1) != halfWidths(b, i, i + 1)) {
            if (a[i] != b[i]) return std::nullopt;
            continue;
        }
        first = std::min(first, i);
        last = i;
    }
    if (first == b.size()) return ClipBox{};
    const double half = size * kTwipsPerPoint / 2;
    const int margin = roundEven(half / 4);
    const int from = roundEven(halfWidths(b, 0, first) * half) - margin;
    const int to = roundEven(halfWidths(b, 0, last + 1) * half) + margin;
    return ClipBox{from, 0, to - from, 0, true};
}

}  // namespace

HolidayNameFit fitHolidayName(const std::string& name, int normalSize, int columnWidth,
                              int heightRoom) {
    // A name must leave half a character of its normal size before the next column, so that it
    // never runs into the name of the day beside it.
    const int room = columnWidth - normalSize * kTwipsPerPoint / 2;
    const std::vector<std::string_view> characters = utf8Characters(name);
    const std::size_t count = characters.size();
    const int oneLine = sizeWithin(halfWidths(characters, 0, count), normalSize, room);
    if (oneLine == normalSize) return {normalSize, {{name, 0}}};

    // Two lines must both stand above the next row's number, which holds them to a small size;
    // they are taken only where one line would be much smaller still. A line breaks after a
    // "の" where that gives the larger size, else in the middle.
    int twoLineLimit = normalSize;
    while (twoLineLimit > 1 && 2 * twoLineLimit * kTwipsPerPoint > heightRoom) --twoLineLimit;
    int twoLines = 0;
    std::size_t breakAt = 0;
    auto tryBreak = [&](std::size_t at) {
        if (at == 0 || at >= count) return;
        const int longer =
            std::max(halfWidths(characters, 0, at), halfWidths(characters, at, count));
        const int size = std::min(twoLineLimit, sizeWithin(longer, normalSize, room));
        if (size > twoLines) {
            twoLines = size;
            breakAt = at;
        }
    };
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (characters[i] == "の") tryBreak(i + 1);
    tryBreak((count + 1) / 2);
    if (4 * twoLines >= 5 * oneLine) {
        std::string first, second;
        for (std::size_t i = 0; i < count; ++i) (i < breakAt ? first : second) += characters[i];
        return {twoLines, {{first, 0}, {second, twoLines * kTwipsPerPoint}}};
    }
    // One line, smaller, in the middle of the line that a name of the normal size fills.
    return {oneLine, {{name, (normalSize - oneLine) * kTwipsPerPoint / 2}}};
}

Era CalendarScreen::shownEra() const {
    // Today's era for the present month, the era of its first day for another month.
    const auto& t = ctx_.momentTexts;
    const int day = ctx_.monthOffset == 0 ? textNumber(t[kDayText]).value_or(0) : 1;
    return eraOn(textNumber(t[kYearText]).value_or(0), textNumber(t[kMonthText]).value_or(0), day,
                 CalendarRules::kPresentDay);
}

void CalendarScreen::start() {
    // A negative count makes the watcher's first tick clear the window and start the build-up.
    ctx_.paintCount = -3;
    ctx_.setMode(kIdleMode);
}

void CalendarScreen::buildCalendarStep() {
    if (ctx_.buildStep <= 10) {
        drawTitleItem(ctx_.buildStep);
    } else {
        drawMonthGrid();
        // The boxes of the time items reach the top row of the weekday headers printed after
        // them; the first new second draws all three again over the headers, as it always has.
        forgetTitle();
        ctx_.setMode(kIdleMode);
    }
    ++ctx_.buildStep;
}

std::string CalendarScreen::titleText(int n) const {
    const auto& t = ctx_.momentTexts;
    // Another month shows no time of day.
    const bool present = ctx_.monthOffset == 0;
    std::string text;
    switch (n) {
        case 1:
            text = t[kYearText];
            break;
        case 2:
            text = "年";
            break;
        case 3:
            text = ctx_.app.presentDay ? shownEra().name : "平成";
            break;
        case 4:
            text = (ctx_.app.presentDay ? eraYearText(shownEra().year) : t[kEraYearText]) + "年";
            break;
        case 5:
            text = t[kMonthText];
            break;
        case 6:
            text = "月";
            break;
        case 7:
            break;
        case 8:
            text = present ? t[kHourText] + "時" : "";
            break;
        case 9:
            text = present ? t[kMinuteText] + "分" : "";
            break;
        case 10:
            text = present ? t[kSecondText] + "秒" : "";
            break;
    }
    return text;
}

void CalendarScreen::drawTitleItem(int n) {
    if (n < 1 || n > 10) return;
    const std::string text = titleText(n);
    std::optional<std::string> before;
    if (n >= kFirstTimeItem) {
        auto& shown = timeShown_[static_cast<std::size_t>(n - kFirstTimeItem)];
        before = shown;
        shown = text;
    }
    // The month stands large and a quarter of cell2 higher than the small items around it.
    const bool large = n == 5 || n == 6;
    const double size = large ? ctx_.geo.fontUnit : roundEven(ctx_.geo.fontUnit / 2.0);
    const double f = large ? 0.5 : 0.75;
    const int x = ctx_.geo.gridLeft + n * ctx_.geo.cell2;
    const int y = ctx_.geo.gridTop + roundEven(f * ctx_.geo.cell2);
    const int height = n <= 6 ? ctx_.geo.cell2 : roundEven(0.75 * ctx_.geo.cell2);
    // A time item that shows a text of as many characters as before changes only around the
    // characters that differ: the item is drawn again inside a clip over those, an eighth of a
    // character wider on each side than their cells for the ink that reaches past a cell.
    const std::optional<ClipBox> changed =
        before ? changedCells(*before, text, size) : std::nullopt;
    if (changed) {
        const int left = std::max(x, x + changed->x);
        const int right = std::min(x + ctx_.geo.cell2, x + changed->x + changed->width);
        if (right <= left) return;
        ctx_.surface.setClip(left, y, right - left, height);
    }
    // The box in the background colour wipes what the item showed before.
    ctx_.surface.box(x, y, ctx_.geo.cell2, height, ctx_.app.curBack);
    ctx_.printText(x, y, text, ctx_.app.curFore, size);
    if (changed) ctx_.surface.clearClip();
}

bool CalendarScreen::titleItemStale(int n) const {
    if (n < kFirstTimeItem || n > 10) return false;
    const std::optional<std::string>& shown =
        timeShown_[static_cast<std::size_t>(n - kFirstTimeItem)];
    return !shown || *shown != titleText(n);
}

void CalendarScreen::forgetTitle() {
    timeShown_ = {};
}

void CalendarScreen::drawMonthGrid() {
    const int colW = roundEven(ctx_.geo.cell2 * 10 / 7.0);
    const std::optional<int> year = textNumber(ctx_.momentTexts[kYearText]);
    const std::optional<int> month = textNumber(ctx_.momentTexts[kMonthText]);
    const std::optional<int> today = textNumber(ctx_.momentTexts[kDayText]);
    const bool monthKnown =
        year && month && *year >= kFirstYear && *year <= kLastYear && *month >= 1 && *month <= 12;
    int dim = 0;
    int firstWeekday = 1;  // Sunday = 1
    if (monthKnown) {
        dim = daysInMonth(*year, *month);
        firstWeekday = weekdayOf(*year, *month, 1) + 1;
    }

    for (int i = 11; i <= 59; ++i) {
        const int r = (i - 11) / 7;
        const int c = (i - 11) % 7;
        const int x = ctx_.geo.gridLeft + ctx_.geo.cell2 + c * colW;
        const int y = ctx_.geo.gridTop + roundEven((r + 1.5) * ctx_.geo.cell2);
        Colour colour = c == 0 ? kRed : ctx_.app.curFore;
        std::string text;
        std::string name;
        if (r == 0) {
            text = kWeekdayHeaders[c];
        } else if (monthKnown) {
            const int dd = (i - 16) - firstWeekday;
            name = holidayName(*year, *month, dd, ctx_.app.calendarRules());
            if (!name.empty()) colour = kRed;
            if (ctx_.monthOffset == 0 && today && dd == *today) {
                ctx_.surface.filledBox(x, y, ctx_.geo.cell2, ctx_.geo.cell2, colour);
                colour = ctx_.app.curBack;
            }
            if (dd >= 1 && dd <= dim) text = pad2(dd);
        } else {
            // A month that cannot be read leaves its day cells empty.
            continue;
        }
        ctx_.printText(x, y, text, colour, ctx_.geo.fontUnit);
        // Below five points the names would be unreadable specks.
        if (!name.empty() && ctx_.geo.fontUnit > 4) {
            const int top = roundEven(y + 0.7 * ctx_.geo.cell2);
            // The room down to the next row.
            const int heightRoom = y + ctx_.geo.cell2 - top;
            const HolidayNameFit fit =
                fitHolidayName(name, roundEven(ctx_.geo.fontUnit / 4.0), colW, heightRoom);
            ctx_.surface.setFontBold(false);
            for (const HolidayNameLine& line : fit.lines)
                ctx_.printText(x, top + line.down, line.text, kWhite, fit.size);
            ctx_.surface.setFontBold(true);
        }
    }
}

void CalendarScreen::shiftMonth(int step) {
    ctx_.monthOffset = static_cast<std::int16_t>(ctx_.monthOffset + step);
    auto& texts = ctx_.momentTexts;
    texts[kMonthText] = pad2(textNumber(texts[kMonthText]).value_or(0) + step);
    const int month = textNumber(texts[kMonthText]).value_or(0);
    if (month > 12 || month < 1) {
        texts[kMonthText] = step < 0 ? "12" : " 1";
        texts[kYearText] = std::to_string(textNumber(texts[kYearText]).value_or(0) + step);
        texts[kEraYearText] = pad2(textNumber(texts[kEraYearText]).value_or(0) + step);
    }
    ctx_.paintCount = -2;  // the watcher rebuilds the calendar for the month these texts name
}

}  // namespace hoshi
