// The calendar screen: a title row with the year, era year, month and running time, and the month
// as a seven-column grid with red Sundays and holidays, their names, and today inverted.
#include <array>
#include <optional>
#include <string>

#include "app/form1.h"
#include "base/rounding.h"
#include "calendar/day_arithmetic.h"
#include "calendar/holidays.h"

namespace hoshi {

namespace {

constexpr std::array<const char*, 7> kWeekdayHeaders = {"日", "月", "火", "水", "木", "金", "土"};

// The years the day arithmetic answers for; a month outside them is not drawn.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 27967;

}  // namespace

void Form1::saiHjk6() {
    if (mach.animStep <= 10) {
        jHyuuji6(mach.animStep);
    } else {
        kHyuuji();
        tmHenkou(46);
    }
    ++mach.animStep;
}

void Form1::jHyuuji6(int n) {
    if (n < 1 || n > 10) return;
    const auto& t = mach.momentTexts;
    // Another month shows no time of day.
    const bool present = mach.calShift == 0;
    std::string text;
    switch (n) {
        case 1:
            text = t[0];
            break;
        case 2:
            text = "年";
            break;
        case 3:
            text = "平成";
            break;
        case 4:
            text = t[6] + "年";
            break;
        case 5:
            text = t[1];
            break;
        case 6:
            text = "月";
            break;
        case 7:
            break;
        case 8:
            text = present ? t[3] + "時" : "";
            break;
        case 9:
            text = present ? t[4] + "分" : "";
            break;
        case 10:
            text = present ? t[5] + "秒" : "";
            break;
    }
    // The month stands large and a quarter of cell2 higher than the small items around it.
    const bool large = n == 5 || n == 6;
    const double size = large ? geo.fontUnit : roundEven(geo.fontUnit / 2.0);
    const double f = large ? 0.5 : 0.75;
    const int x = geo.gridLeft + n * geo.cell2;
    const int y = geo.gridTop + roundEven(f * geo.cell2);
    const int height = n <= 6 ? geo.cell2 : roundEven(0.75 * geo.cell2);
    // The box in the background colour wipes what the item showed before.
    surface.box(x, y, geo.cell2, height, app.curBack);
    hyouji(x, y, text, app.curFore, size);
}

void Form1::kHyuuji() {
    const int colW = roundEven(geo.cell2 * 10 / 7.0);
    const std::optional<int> year = textNumber(mach.momentTexts[0]);
    const std::optional<int> month = textNumber(mach.momentTexts[1]);
    const std::optional<int> today = textNumber(mach.momentTexts[2]);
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
        const int x = geo.gridLeft + geo.cell2 + c * colW;
        const int y = geo.gridTop + roundEven((r + 1.5) * geo.cell2);
        Colour colour = c == 0 ? kRed : app.curFore;
        std::string text;
        std::string name;
        if (r == 0) {
            text = kWeekdayHeaders[c];
        } else if (monthKnown) {
            const int dd = (i - 16) - firstWeekday;
            name = holidayName(*year, *month, dd);
            if (!name.empty()) colour = kRed;
            if (mach.calShift == 0 && today && dd == *today) {
                surface.filledBox(x, y, geo.cell2, geo.cell2, colour);
                colour = app.curBack;
            }
            if (dd >= 1 && dd <= dim) text = pad2(dd);
        } else {
            // A month that cannot be read leaves its day cells empty.
            continue;
        }
        hyouji(x, y, text, colour, geo.fontUnit);
        // Below five points the names would be unreadable specks.
        if (!name.empty() && geo.fontUnit > 4) {
            surface.setFontBold(false);
            hyouji(x, roundEven(y + 0.7 * geo.cell2), name, kWhite, roundEven(geo.fontUnit / 4.0));
            surface.setFontBold(true);
        }
    }
}

}  // namespace hoshi
