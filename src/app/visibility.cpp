// The window out of sight and back: nothing is drawn and no tick is asked for while nobody can
// see the clock, and the first frame after it shows the present moment as a fresh start would.
#include "app/desk_clock.h"

namespace hoshi {

void DeskClock::setTimerOn(bool on) {
    timerWanted_ = on;
    timer_.setEnabled(on && seen_);
}

void DeskClock::onVisibility(bool seen) {
    if (seen == seen_ || unloaded_) return;
    seen_ = seen;
    if (!seen) {
        timer_.setEnabled(false);
        return;
    }
    catchUp();
    caughtUp_ = true;
    // Enabling starts the count afresh, so the ticks align to the clock's seconds as before.
    setTimerOn(timerWanted_);
}

void DeskClock::catchUp() {
    const bool held = rebuildHeld_;
    rebuildHeld_ = false;
    switch (mode()) {
        case DigitalClock::kLabelsMode:
        case DigitalClock::kWatchMode:
        case DigitalClock::kRollMode:
            // The seconds missed are not rolled through: the present texts stand at once.
            layOutGrid();
            ctx_.surface.clear();
            chrome_.forgetRaisedItem();
            digital_.showPresent();
            break;
        case AnalogClock::kMode:
            layOutGrid();
            ctx_.surface.clear();
            chrome_.forgetRaisedItem();
            analog_.forgetDrawn();
            analog_.watchSecond();
            break;
        case CalendarScreen::kStartMode:
        case CalendarScreen::kBuildMode:
        case CalendarScreen::kIdleMode:
            rebuildIdleScreenNow(CalendarScreen::kIdleMode);
            break;
        case InfoScreen::kBuildMode:
        case InfoScreen::kIdleMode:
            rebuildIdleScreenNow(InfoScreen::kIdleMode);
            break;
        case SettingsScreen::kDrawMode:
        case SettingsScreen::kWatchMode:
            // The settings show no time; only a change of size while away needs them drawn.
            if (held) {
                setMode(SettingsScreen::kDrawMode);
                settings_.open();
            }
            break;
        default:
            // The start mode chooses the screen at its next tick; other modes draw nothing.
            break;
    }
}

void DeskClock::rebuildIdleScreenNow(std::uint8_t idleMode) {
    // A fresh start shows today's month: the month paged to before is left behind.
    ctx_.monthOffset = 0;
    ctx_.paintCount = -1;
    setMode(idleMode);
    layOutGrid();
    // The watcher's tick starts the rebuild as it would for any request, and the build-up then
    // runs to its end here, so that the first frame seen is the finished screen.
    watcher_.watchIdleScreen();
    const ModeEntry* build = entryOf(buildModeOf(idleMode));
    while (mode() == build->mode) build->tick(*this);
}

}  // namespace hoshi
