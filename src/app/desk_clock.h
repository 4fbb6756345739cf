// The clock window's core: the window's events, the mode machine that the timer drives, and the
// screens it composes. It is the one place that knows every screen.
#pragma once

#include <array>
#include <cstdint>

#include "app/idle_watcher.h"
#include "chrome/chrome.h"
#include "core/app_state.h"
#include "core/screen_context.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window_events.h"
#include "platform/window_host.h"
#include "screens/analog_clock.h"
#include "screens/calendar_screen.h"
#include "screens/digital_clock.h"
#include "screens/info_screen.h"
#include "settings/settings_screen.h"

namespace hoshi {

class DeskClock : public WindowEvents, private ModeSwitch, private ChromeHost {
public:
    DeskClock(AppState& app, Surface& surface, WindowHost& window, Timer& timer, Clock& clock,
              SettingsStore& store);

    // Window events (window_events.cpp).
    void onLoad() override;
    void onUnload() override;
    void onKeyDown(int keyCode) override;
    void onPaint() override;
    void onResize() override;
    // The tick of the timer: runs the current mode's handler (mode_machine.cpp).
    void onTimer() override;
    // Whether the window can be seen (visibility.cpp). While it cannot, nothing is drawn and the
    // timer stays off; when it can again, the screen shows the present moment at once.
    void onVisibility(bool seen) override;
    bool seen() const { return seen_; }

    // Mouse events, for the chrome; x and y in twips from the window's top-left.
    void onMouseMove(int buttons, int shift, double x, double y) override {
        timer_.wake();
        chrome_.onMouseMove(buttons, shift, x, y);
    }
    void onMouseDown(int button, int shift, double x, double y) override {
        timer_.wake();
        chrome_.onMouseDown(button, shift, x, y);
    }
    void onMouseUp(int button, int shift, double x, double y) override {
        timer_.wake();
        chrome_.onMouseUp(button, shift, x, y);
    }
    void onMouseLeave() override {
        timer_.wake();
        chrome_.onMouseLeave();
    }

    // Sets the mode and its timer interval (mode_machine.cpp).
    void setMode(std::uint8_t newMode) override;
    std::uint8_t mode() const override { return mode_; }
    // Lays the grid and the dial out for the window's size; a minimised window keeps its last.
    void layOutGrid();
    // Lays the grid out again, clears the window and draws the screen shown again.
    void rebuildScreen() override;

    bool unloadDone() const { return unloaded_; }

    ScreenContext& context() { return ctx_; }
    const ScreenContext& context() const { return ctx_; }
    const DigitalClock& digital() const { return digital_; }
    DigitalClock& digital() { return digital_; }
    AnalogClock& analog() { return analog_; }
    CalendarScreen& calendar() { return calendar_; }
    InfoScreen& info() { return info_; }
    SettingsScreen& settings() { return settings_; }
    Chrome& chrome() { return chrome_; }
    IdleWatcher& watcher() { return watcher_; }

    // One mode of the machine: what a tick does and how often it comes.
    struct ModeEntry {
        std::uint8_t mode;
        int intervalMs;
        void (*tick)(DeskClock&);
        // After a tick: true when every tick until the next second is sure to do nothing.
        bool (*quietUntilNextSecond)(const DeskClock&);
    };

private:
    static const std::array<ModeEntry, 12> kModes;
    static const ModeEntry* entryOf(std::uint8_t mode);
    void startScreen();  // the tick of mode 0
    // The timer runs when the machine wants it and the window can be seen.
    void setTimerOn(bool on);
    // Brings the screen shown to the present moment after the window was out of sight.
    void catchUp();
    // Rebuilds the idle calendar or info screen at once, build-up and all, on today's month.
    void rebuildIdleScreenNow(std::uint8_t idleMode);

    // ChromeHost: what the menu strip and the swatches ask for.
    void showInfo() override;
    void showDigitalClock() override;
    void showAnalogClock() override;
    void showCalendar() override;
    void pageCalendar(int step) override;
    void showSettings() override;
    bool passToSettings(double x, double y, int kind) override;

    AppState& app_;
    WindowHost& window_;
    Timer& timer_;
    SettingsStore& store_;
    ScreenContext ctx_;
    DigitalClock digital_;
    AnalogClock analog_;
    CalendarScreen calendar_;
    InfoScreen info_;
    SettingsScreen settings_;
    Chrome chrome_;
    IdleWatcher watcher_;
    std::uint8_t mode_ = 0;     // the machine's mode; only setMode writes it
    bool imeSaved_ = false;     // the input-method association detached at Load
    bool unloaded_ = false;     // Unload runs once
    bool seen_ = true;          // the window can be seen; it counts as seen until told otherwise
    bool timerWanted_ = false;  // the machine's own on or off, kept while the window is unseen
    bool rebuildHeld_ = false;  // a screen rebuild came while unseen and is still to be drawn
    bool caughtUp_ = false;     // the screen was brought to the present, and no tick came since
};

}  // namespace hoshi
