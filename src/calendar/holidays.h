// Japanese public holidays from September 1948 on, with the computed equinoxes.
#pragma once

#include <string>

namespace hoshi {

// UTF-8 name of the holiday, or the empty text. Days outside the month (the calendar asks for the
// cells around it too), dates before September 1948 and years or months outside the valid dates of
// day_arithmetic.h all give the empty text.
std::string holidayName(int year, int month, int day);
// angle 0 (or 360) vernal, 180 autumnal; returns "春分" or "秋分". Any other angle, or a year
// outside 1..27967, returns the empty text and writes 0 to month and day.
std::string equinoxDay(int year, int angle, int& month, int& day);

}  // namespace hoshi
