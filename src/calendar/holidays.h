// Japanese public holidays from September 1948 on, with the computed equinoxes.
#pragma once

#include <string>

namespace hoshi {

// UTF-8 name of the holiday, or the empty text.
std::string holidayName(int year, int month, int day);
// angle 0 (or 360) vernal, 180 autumnal; returns "春分" or "秋分".
std::string equinoxDay(int year, int angle, int& month, int& day);

}  // namespace hoshi
