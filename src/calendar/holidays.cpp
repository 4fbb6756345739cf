// TODO(stub): placeholder until this file is written.
#include "calendar/holidays.h"

namespace hoshi {
std::string holidayName(int, int, int) { return {}; }
std::string equinoxDay(int, int, int& month, int& day) { month = 3; day = 21; return "春分"; }
}  // namespace hoshi
