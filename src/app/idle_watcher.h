// The watcher of the idle calendar and info screens: it keeps the running time of the calendar's
// title and rebuilds the screen when the date changes or a redraw is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "chrome/chrome.h"
#include "core/screen_context.h"
#include "screens/calendar_screen.h"
#include "screens/info_screen.h"

namespace hoshi {

// The build-up mode that rebuilds an idle screen, the info screen's or the calendar's.
constexpr std::uint8_t buildModeOf(std::uint8_t idleMode) {
    return idleMode == InfoScreen::kIdleMode ? InfoScreen::kBuildMode : CalendarScreen::kBuildMode;
}

class IdleWatcher {
public:
    IdleWatcher(ScreenContext& ctx, CalendarScreen& calendar, Chrome& chrome)
        : ctx_(ctx), calendar_(calendar), chrome_(chrome) {}

    // The tick of modes 44 and 46.
    void watchIdleScreen();

    // The day and second texts at the last watch of the present month.
    const std::string& lastDay() const { return lastDay_; }
    const std::string& lastSecond() const { return lastSecond_; }
    std::int16_t lastPaintCount() const { return lastPaintCount_; }

private:
    ScreenContext& ctx_;
    CalendarScreen& calendar_;
    Chrome& chrome_;
    std::string lastDay_;
    std::string lastSecond_;
    std::int16_t lastPaintCount_ = 0;
};

}  // namespace hoshi
