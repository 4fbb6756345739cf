// What every screen shares: the surface it draws on, the grid and dial, the colours and options,
// the clock, and the mode machine's common state. Screens see each other only through this.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "core/geometry.h"
#include "platform/clock.h"
#include "platform/surface.h"

namespace hoshi {

// What a left press or release is to a screen beneath the chrome.
inline constexpr int kReleaseKind = 1;
inline constexpr int kPressKind = 2;

// How a screen hands the machine on to another mode; the mode machine owns the modes' table.
class ModeSwitch {
public:
    virtual ~ModeSwitch() = default;
    // Sets the mode and the timer interval the table gives it.
    virtual void setMode(std::uint8_t mode) = 0;
    virtual std::uint8_t mode() const = 0;
};

class ScreenContext {
public:
    ScreenContext(AppState& app, Surface& surface, Clock& clock, ModeSwitch& modes)
        : app(app), surface(surface), clock(clock), modes_(modes) {}

    AppState& app;  // options and the current colours
    Surface& surface;
    Clock& clock;
    Geometry geo;

    std::uint8_t mode() const { return modes_.mode(); }
    void setMode(std::uint8_t newMode) { modes_.setMode(newMode); }

    // The redraw counter: raised by every expose and screen rebuild; a negative value asks the
    // watcher of the calendar and info screens to rebuild at once.
    std::int16_t paintCount = 0;
    void bumpPaintCount();       // +1, 20000 wraps to 1
    std::uint8_t buildStep = 0;  // step of the info and calendar build-ups
    // The ten texts of the present moment (see momentText), or of the month the calendar shows.
    std::array<std::string, 11> momentTexts;
    void refreshMomentTexts();
    // Months between the calendar's month and the present one.
    std::int16_t monthOffset = 0;

    // Prints one text with its top-left corner at (x, y), in twips.
    void printText(int x, int y, const std::string& text, Colour colour, double size);

private:
    ModeSwitch& modes_;
};

}  // namespace hoshi
