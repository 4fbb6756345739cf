// settingsIO: the one procedure that reads and writes the per-user settings store.
#pragma once

#include <string>

#include "base/app_name.h"
#include "core/app_state.h"
#include "platform/settings_store.h"
#include "platform/surface.h"
#include "platform/window_host.h"

namespace hoshi {

inline const std::string kWindowSection = "F1";
inline const std::string kOptionsSection = "設定";
// Beside the option bytes "0" to "10": 1 for the present-day era and holidays.
inline const std::string kPresentDayKey = "PresentDay";
inline constexpr int kRevision = 48;

// What settingsIO works on. The window and surface are needed for the window group only.
struct SettingsContext {
    AppState& app;
    SettingsStore& store;
    WindowHost* window = nullptr;
    Surface* surface = nullptr;
};

// what 1 reads, 2 writes; which 1 the window group ("F1"), 2 the options ("設定"). Any other pair
// does nothing. Returns false only when a write could not be kept by the store.
bool settingsIO(int what, int which, SettingsContext& ctx);

}  // namespace hoshi
