// The ten texts of a moment that every screen shows: year, month, day, time, era year, weekday.
#pragma once

#include <string>

#include "base/local_time.h"
#include "calendar/holidays.h"

namespace hoshi {

// The texts of a moment by their index, as momentText and ScreenContext::momentTexts hold them.
enum MomentText : int {
    kYearText = 0,
    kMonthText,
    kDayText,
    kHourText,
    kMinuteText,
    kSecondText,
    kEraYearText,
    kWeekdayText,
    kHalfDayText,  // 午前 or 午後
    kHour12Text,   // the hour on a 12-hour clock
    kMomentTextCount,
};

// The text of index i. Any other index, and the weekday of a weekday outside 1..7, give the
// empty text.
std::string momentText(int i, const LocalTime& now);

// The same under the given calendar rules: with the present-day rules the era year is
// the year of the era of that day, written 元 in its first year; every other text is the same.
std::string momentText(int i, const LocalTime& now, CalendarRules rules);

}  // namespace hoshi
