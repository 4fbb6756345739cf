// Main of hack mode: the clock drawn into a screen locker's window until the locker ends it.
#pragma once

#include "app/hack_mode.h"

namespace hoshi {

// Runs the hack that `request` describes and returns the program's exit status: 0 when it was
// told to end or its window went away, kHackUsageStatus when the request cannot be served.
// `programName` is the program's own argv[0]; Qt is given nothing else.
int runHack(const HackRequest& request, char* programName);

}  // namespace hoshi
