// Gregorian day arithmetic: weekday of a date, month lengths, serial day numbers, two-digit texts.
#pragma once

#include <optional>
#include <string>

namespace hoshi {

// Dates are valid from 1 January of year 1 to 31 December 27967, the range in which a date and its
// serial convert both ways exactly. Anything outside (year 0 or 30000, month 0 or 13, day 0 or 40)
// is rejected with the result documented at each function, never computed.

// 0 = Sunday .. 6 = Saturday; -1 for an invalid date.
int weekdayOf(int year, int month, int day);
// 28..31; 0 for a year outside 1..27967 or a month outside 1..12.
int daysInMonth(int year, int month);
// The Julian Day Number less 1 (1 January of year 1 is 1721425); -1 for an invalid date.
int serialFromDate(int year, int month, int day);
// Returns the year; month and day through the out-parameters. A serial outside the valid dates
// (negative ones included) gives year, month and day 0.
int dateFromSerial(int serial, int& month, int& day);
// The number right-aligned in two characters with a half-width space: 5 -> " 5", 123 -> "23".
std::string pad2(int n);
// The number a text such as "2002" or " 5" stands for (pad2 backwards): blanks around it ignored,
// rounded to a whole number. Anything else (empty, letters, beyond a million) gives nothing.
std::optional<int> textNumber(const std::string& text);

}  // namespace hoshi
