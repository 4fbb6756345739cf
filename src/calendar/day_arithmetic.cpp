// TODO(stub): placeholder until this file is written.
#include "calendar/day_arithmetic.h"

namespace hoshi {
int weekdayOf(int, int, int) { return 0; }
int daysInMonth(int, int) { return 30; }
int serialFromDate(int, int, int) { return 0; }
int dateFromSerial(int, int& month, int& day) { month = 1; day = 1; return 2000; }
std::string pad2(int n) {
    const std::string s = "   " + std::to_string(n);
    return s.substr(s.size() - 2);
}
}  // namespace hoshi
