// Main's decisions: a second copy ends at once, asking the running copy to show its window when
// it would have shown one itself; the options are read, and with the screensaver option on the
// command line chooses the launch mode.
#pragma once

#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "platform/launch_services.h"
#include "platform/settings_store.h"

namespace hoshi {

// The launch mode that the command-line argument text asks for, the screensaver option being on.
std::uint8_t launchModeFor(const std::string& args);
// The text of the message box for an unrecognised switch.
std::string launchMessage(const std::string& args);

enum class LaunchOutcome {
    kAlreadyRunning,  // another copy runs; this one ends and asks nothing of it
    kShowRunning,     // another copy runs; this one asks it to show its window, then ends
    kNoWindow,
    kShowWindow,
};

// Whether a launch in this mode shows the desk window as it would be started from a menu; the
// screensaver host's switches do not, nor does a launch that shows no window at all.
bool showsDeskWindow(std::uint8_t launchMode);

// What a second copy decides while another copy holds the lock: true when it is to ask that
// copy to show its window. It reads the options to know what it was started for, and writes
// nothing and shows no message.
bool asksToShowRunning(AppState& app, SettingsStore& store, const std::string& args);

// Everything Main does before the window is shown.
LaunchOutcome prepareLaunch(AppState& app, InstanceLock& lock, SettingsStore& store,
                            MessageBox& box, const std::string& args);

}  // namespace hoshi
