// TODO(stub): placeholder until this file is written.
#include "settings/settings_io.h"

namespace hoshi {
bool settingsIO(int, int, SettingsContext&) { return true; }
}  // namespace hoshi
