// The module-level state that Main owns and hands to the window: launch mode, options, colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/colour.h"
#include "calendar/holidays.h"

namespace hoshi {

inline constexpr int kOptionCount = 11;
// Defaults of the eleven option bytes; 0, 9 and 10 are reserved and only carried along.
inline constexpr std::array<std::uint8_t, kOptionCount> kOptionDefaults = {50, 1, 0, 0,  0, 1,
                                                                           0,  1, 0, 59, 60};

// The meaning of each option byte, by its place in AppState::options.
enum OptionByte : std::size_t {
    // The first screen, a group of which one byte is 1.
    kOptionDigitalFirst = 1,
    kOptionAnalogFirst = 2,
    kOptionCalendarFirst = 3,
    // The size at start, a group likewise: normal, maximised, or as it was left.
    kOptionStartNormal = 4,
    kOptionStartMaximised = 5,
    kOptionStartAsLeft = 6,
    kOptionRememberColours = 7,
    // Not 0: the command line is read, as a screensaver host writes it.
    kOptionScreensaver = 8,
};

enum class FirstScreen { kNone, kDigital, kAnalog, kCalendar };
enum class StartSize { kNone, kNormal, kMaximised, kAsLeft };

// The option bytes read and set by what they mean. The bytes stay as they are stored: a group
// answers with the first of its bytes that is exactly 1, and setting a group writes 1 to the
// chosen byte and 0 to the others.
class OptionView {
public:
    explicit OptionView(std::array<std::uint8_t, kOptionCount>& bytes) : bytes_(bytes) {}

    FirstScreen firstScreen() const {
        return static_cast<FirstScreen>(firstOn(kOptionDigitalFirst));
    }
    void setFirstScreen(FirstScreen screen) {
        setGroup(kOptionDigitalFirst, static_cast<int>(screen));
    }
    StartSize startSize() const { return static_cast<StartSize>(firstOn(kOptionStartNormal)); }
    void setStartSize(StartSize size) { setGroup(kOptionStartNormal, static_cast<int>(size)); }
    bool remembersColours() const { return bytes_[kOptionRememberColours] == 1; }
    bool actsAsScreensaver() const { return bytes_[kOptionScreensaver] != 0; }

private:
    // 1 to 3 for the first byte of the group of three from `first` that is 1; 0 for none.
    int firstOn(std::size_t first) const {
        for (int i = 0; i < 3; ++i) {
            if (bytes_[first + static_cast<std::size_t>(i)] == 1) return i + 1;
        }
        return 0;
    }
    void setGroup(std::size_t first, int chosen) {
        for (int i = 0; i < 3; ++i) {
            bytes_[first + static_cast<std::size_t>(i)] = i + 1 == chosen ? 1 : 0;
        }
    }

    std::array<std::uint8_t, kOptionCount>& bytes_;
};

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
