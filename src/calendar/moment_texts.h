// The ten texts of a moment that every screen shows: year, month, day, time, era year, weekday.
#pragma once

#include <string>

#include "base/local_time.h"
#include "calendar/holidays.h"

namespace hoshi {

// i 0..9: year, month, day, hour, minute, second, era year, weekday, 午前/午後, 12-hour hour.
// Any other index, and index 7 for a weekday outside 1..7, give the empty text.
std::string momentText(int i, const LocalTime& now);

// The same under the given calendar rules: with the present-day rules the era year (index 6) is
// the year of the era of that day, written 元 in its first year; every other text is the same.
std::string momentText(int i, const LocalTime& now, CalendarRules rules);

}  // namespace hoshi
