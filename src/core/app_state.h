// The module-level state that Main owns and hands to the window: launch mode, options, colours.
#pragma once

#include <array>
#include <cstdint>

#include "base/colour.h"
#include "calendar/holidays.h"

namespace hoshi {

inline constexpr int kOptionCount = 11;
// Defaults of the eleven option bytes; 0, 9 and 10 are reserved and only carried along.
inline constexpr std::array<std::uint8_t, kOptionCount> kOptionDefaults = {50, 1, 0, 0,  0, 1,
                                                                           0,  1, 0, 59, 60};

// Launch modes, set once by Main from the screensaver option and the command line.
inline constexpr std::uint8_t kLaunchNormal = 0;       // the screensaver option is off
inline constexpr std::uint8_t kLaunchSaverShift = 10;  // "/S"
inline constexpr std::uint8_t kLaunchSaver = 11;       // "/s", and every hack
inline constexpr std::uint8_t kLaunchUnknown = 40;     // any other switch: a message box first
inline constexpr std::uint8_t kLaunchPlain = 50;       // no arguments: the settings screen
inline constexpr std::uint8_t kLaunchConfigure = 51;   // "/c": the settings screen
inline constexpr std::uint8_t kLaunchPreview = 100;    // "/p": no window at all

// The launch modes that open on the settings screen and end the program when it is left.
constexpr bool opensOnSettings(std::uint8_t launchMode) {
    return launchMode == kLaunchPlain || launchMode == kLaunchConfigure;
}

struct AppState {
    std::uint8_t launchMode = kLaunchNormal;
    std::array<std::uint8_t, kOptionCount> options = kOptionDefaults;
    Colour curBack = 0xC00000;  // background; the window's fill colour always equals it
    Colour curFore = 0xFFC0C0;  // text
    // The era and holidays as the law stands today, rather than the clock's own rules; stored
    // beside the option bytes as "PresentDay".
    bool presentDay = false;

    CalendarRules calendarRules() const {
        return presentDay ? CalendarRules::kPresentDay : CalendarRules::kOriginal;
    }
};

}  // namespace hoshi
