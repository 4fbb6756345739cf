// The display mode machine: one byte says which screen is shown and in which phase, and every
// tick of the timer runs that mode's handler. The table below is the whole machine.
#include <array>

#include "app/desk_clock.h"

namespace hoshi {

namespace {

using D = DeskClock;

// Whether the tick just run leaves the machine where every tick until the next second is sure
// to do nothing: each screen below draws only for a new second, and the watchers rebuild only
// for a new day or a redraw that is asked for, which an event brings and wakes the timer for.
bool digitalQuiet(const D& d) {
    // The roll's last step watches once more, as the next second may be here already; once a
    // watch has found nothing new, the ticks until the next second only read the clock.
    return d.mode() == DigitalClock::kWatchMode && d.digital().quietTicks() >= 1;
}
bool analogQuiet(const D& d) {
    return d.mode() == AnalogClock::kMode;
}
template <std::uint8_t kMode>
bool watcherQuiet(const D& d) {
    // A positive count means an expose came: the watcher rebuilds one tick later.
    return d.mode() == kMode && d.context().paintCount == 0;
}

}  // namespace

// Every mode: its interval in milliseconds, the handler of its tick, and when the ticks until
// the next second may be left out. Modes not listed do nothing on a tick and keep the interval
// they had.
const std::array<DeskClock::ModeEntry, 12> DeskClock::kModes = {{
    // Clear, lay out the grid and choose the first screen.
    {0, 10, [](D& d) { d.startScreen(); }, nullptr},
    {DigitalClock::kLabelsMode, 100, [](D& d) { d.digital().printLabelsThenWatch(); }, nullptr},
    {DigitalClock::kWatchMode, 100, [](D& d) { d.digital().watchSecond(); }, digitalQuiet},
    {DigitalClock::kRollMode, 90, [](D& d) { d.digital().rollStep(); }, digitalQuiet},
    {AnalogClock::kMode, 100, [](D& d) { d.analog().watchSecond(); }, analogQuiet},
    {CalendarScreen::kStartMode, 100, [](D& d) { d.calendar().start(); }, nullptr},
    {InfoScreen::kBuildMode, 50, [](D& d) { d.info().buildInfoStep(); }, nullptr},
    {CalendarScreen::kBuildMode, 1, [](D& d) { d.calendar().buildCalendarStep(); }, nullptr},
    {InfoScreen::kIdleMode, 500, [](D& d) { d.watcher().watchIdleScreen(); },
     watcherQuiet<InfoScreen::kIdleMode>},
    {CalendarScreen::kIdleMode, 500, [](D& d) { d.watcher().watchIdleScreen(); },
     watcherQuiet<CalendarScreen::kIdleMode>},
    {SettingsScreen::kDrawMode, 200, [](D& d) { d.settings().open(); }, nullptr},
    {SettingsScreen::kWatchMode, 200, [](D& d) { d.settings().watchRedraw(); }, nullptr},
}};

const DeskClock::ModeEntry* DeskClock::entryOf(std::uint8_t mode) {
    for (const ModeEntry& e : kModes) {
        if (e.mode == mode) return &e;
    }
    return nullptr;
}

void DeskClock::setMode(std::uint8_t newMode) {
    if (newMode == 0) setTimerOn(true);
    if (const ModeEntry* e = entryOf(newMode)) timer_.setInterval(e->intervalMs);
    mode_ = newMode;
}

void DeskClock::onTimer() {
    // A tick already on its way when the window went out of sight draws nothing.
    if (!seen_) return;
    caughtUp_ = false;
    const ModeEntry* e = entryOf(ctx_.mode());
    if (e == nullptr) return;
    e->tick(*this);
    if (e->quietUntilNextSecond != nullptr && e->quietUntilNextSecond(*this)) {
        timer_.idleUntilNextSecond();
    }
}

void DeskClock::startScreen() {
    ctx_.surface.clear();
    analog_.windowCleared();
    digital_.resetResumeMode();
    layOutGrid();
    if (app_.launchMode >= kLaunchPlain) {
        setMode(SettingsScreen::kDrawMode);
    } else {
        switch (OptionView(app_.options).firstScreen()) {
            case FirstScreen::kDigital:
                setMode(DigitalClock::kLabelsMode);
                break;
            case FirstScreen::kAnalog:
                setMode(AnalogClock::kMode);
                break;
            case FirstScreen::kCalendar:
                setMode(CalendarScreen::kStartMode);
                break;
            case FirstScreen::kNone:
                break;
        }
    }
}

}  // namespace hoshi
