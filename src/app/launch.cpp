// Main's decisions before the window exists.
#include "app/launch.h"

#include "base/utf8.h"
#include "settings/settings_io.h"

namespace hoshi {

namespace {

// The first `count` characters of a UTF-8 text (all of it when shorter). A byte that does not
// start a valid sequence counts as one character, so any input is safe.
std::string firstChars(const std::string& s, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < s.size(); ++n) i += utf8At(s, i).length;
    return s.substr(0, i);
}

}  // namespace

std::uint8_t launchModeFor(const std::string& args) {
    const std::string head = firstChars(args, 2);
    if (head.empty()) return 50;
    if (head == "/c") return 51;
    if (head == "/S") return 10;
    if (head == "/s") return 11;
    if (head == "/p") return 100;
    return 40;
}

std::string launchMessage(const std::string& args) {
    return "■" + args + "■　作者確認用";
}

LaunchOutcome prepareLaunch(AppState& app, InstanceLock& lock, SettingsStore& store,
                            MessageBox& box, const std::string& args) {
    if (!lock.acquire()) return LaunchOutcome::kAlreadyRunning;
    SettingsContext ctx{app, store, nullptr, nullptr};
    settingsIO(1, 2, ctx);
    if (app.options[8] == 0) {
        app.launchMode = 0;
    } else {
        app.launchMode = launchModeFor(args);
        if (app.launchMode == 40) box.show(launchMessage(args), kAppName);
    }
    return app.launchMode >= 100 ? LaunchOutcome::kNoWindow : LaunchOutcome::kShowWindow;
}

}  // namespace hoshi
