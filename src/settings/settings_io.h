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

// Whether the key is one of those that settingsIO reads and writes.
bool isSettingsKey(const std::string& section, const std::string& key);

enum class SettingsAction { kRead = 1, kWrite = 2 };
enum class SettingsGroup {
    kWindow = 1,   // the window group ("F1"): bounds, state and colours
    kOptions = 2,  // the options ("設定")
};

// Reads or writes one group. Returns false only when a write could not be kept by the store.
bool settingsIO(SettingsAction what, SettingsGroup which, SettingsContext& ctx);

}  // namespace hoshi
