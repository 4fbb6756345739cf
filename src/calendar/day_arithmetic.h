// Gregorian day arithmetic: weekday of a date, month lengths, serial day numbers, two-digit texts.
#pragma once

#include <string>

namespace hoshi {

// 0 = Sunday .. 6 = Saturday.
int weekdayOf(int year, int month, int day);
int daysInMonth(int year, int month);
// The Julian Day Number less 1.
int serialFromDate(int year, int month, int day);
// Returns the year; month and day through the out-parameters.
int dateFromSerial(int serial, int& month, int& day);
// The number right-aligned in two characters with a half-width space: 5 -> " 5", 123 -> "23".
std::string pad2(int n);

}  // namespace hoshi
