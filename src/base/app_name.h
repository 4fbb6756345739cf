// The program's name as the user and the settings store know it: the window's title, the
// caption of its message box and the entry its settings are stored under.
#pragma once

#include <string>

namespace hoshi {

inline const std::string kAppName = "ミナトホシカゼマル";

}  // namespace hoshi
