// TODO(stub): placeholder until this file is written.
#include "calendar/moment_texts.h"

namespace hoshi {
std::string momentText(int, const LocalTime&) { return {}; }
}  // namespace hoshi
