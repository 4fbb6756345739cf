// The window's own events: Load starts the machine, Unload stores or deletes the settings,
// Escape quits, Paint counts, Resize keeps the minimum size and rebuilds the screen; and what
// the chrome's menu asks of the window.
#include "app/desk_clock.h"
#include "settings/settings_io.h"

namespace hoshi {

DeskClock::DeskClock(AppState& app, Surface& surface, WindowHost& window, Timer& timer,
                     Clock& clock, SettingsStore& store)
    : app_(app),
      window_(window),
      timer_(timer),
      store_(store),
      ctx_(app, surface, clock, *this),
      digital_(ctx_),
      analog_(ctx_),
      calendar_(ctx_),
      info_(ctx_),
      settings_(ctx_, store, window),
      chrome_(ctx_, window, *this),
      watcher_(ctx_, calendar_, chrome_) {}

void DeskClock::onLoad() {
    imeSaved_ = window_.detachInputMethod();
    SettingsContext io{app_, store_, &window_, &ctx_.surface};
    settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, io);
    ctx_.surface.setFillColour(app_.curBack);
    ctx_.surface.setBackColour(app_.curBack);
    ctx_.surface.setForeColour(app_.curFore);
    setMode(0);
}

void DeskClock::onUnload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (settings_.deletesStoreAtUnload()) {
        store_.deleteApp(kAppName);
    } else {
        SettingsContext io{app_, store_, &window_, &ctx_.surface};
        settingsIO(SettingsAction::kWrite, SettingsGroup::kWindow, io);
    }
    imeSaved_ = window_.attachInputMethod(imeSaved_);
}

void DeskClock::onKeyDown(int keyCode) {
    timer_.wake();
    if (keyCode == kEscapeKey) window_.unload();
}

void DeskClock::onPaint() {
    // The watchers answer an expose a tick later: every tick counts again.
    timer_.wake();
    // The exposes that come with the window's return show the screen just drawn whole for the
    // present moment; a rebuild for them would draw the same screen again.
    if (caughtUp_) return;
    ctx_.bumpPaintCount();
}

void DeskClock::onResize() {
    // A minimised window may report any size; growing it then would restore it.
    if (window_.windowState() != kMinimised) {
        if (window_.height() < kMinHeight) window_.setHeight(kMinHeight);
        if (window_.width() < kMinWidth) window_.setWidth(kMinWidth);
    }
    rebuildScreen();
    // A running timer keeps its count: a grip drag resizes the window many times a second, and
    // starting the roll's 90 ms count again at every step would hold the clock still until the
    // drag ends. A timer that is off is switched on, as every resize does.
    if (timerWanted_) {
        timer_.wake();
    } else {
        setTimerOn(true);
    }
}

void DeskClock::layOutGrid() {
    if (window_.windowState() == kMinimised) return;  // keep the geometry of the last real size
    hoshi::layOutGrid(ctx_.geo, window_.width(), window_.height());
}

void DeskClock::rebuildScreen() {
    layOutGrid();
    // Out of sight the screen is drawn again when it comes back; the count still says that the
    // window changed, for the screens that redraw from it.
    if (!seen_) {
        ctx_.bumpPaintCount();
        rebuildHeld_ = true;
        return;
    }
    ctx_.surface.clear();
    analog_.windowCleared();
    ctx_.bumpPaintCount();
    // The grip is being dragged: leave the window clear until it is let go.
    if (chrome_.gripHeld()) return;
    if (mode() == DigitalClock::kWatchMode || mode() == DigitalClock::kRollMode) digital_.redraw();
}

void DeskClock::showInfo() {
    ctx_.paintCount = -1;
    ctx_.monthOffset = 0;
    setMode(InfoScreen::kIdleMode);
}

void DeskClock::showDigitalClock() {
    setMode(digital_.resumeMode());
    rebuildScreen();
}

void DeskClock::showAnalogClock() {
    setMode(AnalogClock::kMode);
    rebuildScreen();
    // On the cleared window the next tick draws the whole clock, also in the second in which it
    // was last drawn.
    analog_.forgetDrawn();
}

void DeskClock::showCalendar() {
    ctx_.paintCount = -1;
    ctx_.monthOffset = 0;
    setMode(CalendarScreen::kIdleMode);
}

void DeskClock::pageCalendar(int step) {
    // The arrows page only the calendar, shown or being built.
    if (mode() == CalendarScreen::kIdleMode || mode() == CalendarScreen::kBuildMode) {
        calendar_.shiftMonth(step);
    }
}

void DeskClock::showSettings() {
    setMode(SettingsScreen::kDrawMode);
}

bool DeskClock::passToSettings(double x, double y, int kind) {
    return mode() == SettingsScreen::kWatchMode && settings_.pressSettingsItem(x, y, kind);
}

}  // namespace hoshi
