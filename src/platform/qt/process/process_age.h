// How long the process has run: the clock and the cheapest Qt clock beside it count their first
// frame from the same moment.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace hoshi {

// Milliseconds since this process started, from the start time that the kernel keeps for it (in
// clock ticks since boot), so that loading the program and its libraries counts too; -1 when the
// kernel's record cannot be read.
inline double msSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // The state is the third field of the line; the start time is the twenty-second.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = std::strtod(field.c_str(), nullptr);
    return (now.tv_sec + now.tv_nsec / 1e9 - ticks / static_cast<double>(::sysconf(_SC_CLK_TCK))) *
           1000;
}

}  // namespace hoshi
