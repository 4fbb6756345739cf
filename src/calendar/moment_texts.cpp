// The ten texts of the present moment, in the display's Japanese conventions.
#include "calendar/moment_texts.h"

#include <array>

#include "calendar/day_arithmetic.h"
#include "calendar/era.h"

namespace hoshi {

namespace {
constexpr std::array<const char*, 7> kWeekdays = {"日", "月", "火", "水", "木", "金", "土"};
}  // namespace

std::string momentText(int i, const LocalTime& now) {
    switch (i) {
        case kYearText:
            return std::to_string(now.year);
        case kMonthText:
            return pad2(now.month);
        case kDayText:
            return pad2(now.day);
        case kHourText:
            return pad2(now.hour);
        case kMinuteText:
            return pad2(now.minute);
        case kSecondText:
            return pad2(now.second);
        case kEraYearText:
            return pad2(now.year - 1988);  // 平成, counted from 1989 = 1, with no later era
        case kWeekdayText:
            // A weekday outside 1..7 is a clock fault; show nothing rather than read past the list.
            return now.weekday >= 1 && now.weekday <= 7 ? kWeekdays[now.weekday - 1] : "";
        case kHalfDayText:
            return now.hour / 12 + 1 == 1 ? "午前" : "午後";
        case kHour12Text:
            return pad2(now.hour % 12);
        default:
            return {};
    }
}

std::string momentText(int i, const LocalTime& now, CalendarRules rules) {
    if (i != kEraYearText || rules != CalendarRules::kPresentDay) return momentText(i, now);
    const Era era = eraOn(now.year, now.month, now.day, rules);
    return era.name.empty() ? std::string() : eraYearText(era.year);
}

}  // namespace hoshi
