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
    if (head.empty()) return kLaunchPlain;
    if (head == "/c") return kLaunchConfigure;
    if (head == "/S") return kLaunchSaverShift;
    if (head == "/s") return kLaunchSaver;
    if (head == "/p") return kLaunchPreview;
    return kLaunchUnknown;
}

std::string launchMessage(const std::string& args) {
    return "■" + args + "■　作者確認用";
}

bool showsDeskWindow(std::uint8_t launchMode) {
    return launchMode == kLaunchNormal || launchMode == kLaunchUnknown ||
           launchMode == kLaunchPlain;
}

namespace {

void readLaunchMode(AppState& app, SettingsStore& store, const std::string& args) {
    SettingsContext ctx{app, store, nullptr, nullptr};
    settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
    app.launchMode =
        OptionView(app.options).actsAsScreensaver() ? launchModeFor(args) : kLaunchNormal;
}

}  // namespace

bool asksToShowRunning(AppState& app, SettingsStore& store, const std::string& args) {
    // A start from the menu while the clock runs means "show me the clock"; the screensaver
    // host's starts never pull the desk window forward.
    readLaunchMode(app, store, args);
    return showsDeskWindow(app.launchMode);
}

LaunchOutcome prepareLaunch(AppState& app, InstanceLock& lock, SettingsStore& store,
                            MessageBox& box, const std::string& args) {
    if (!lock.acquire())
        return asksToShowRunning(app, store, args) ? LaunchOutcome::kShowRunning
                                                   : LaunchOutcome::kAlreadyRunning;
    readLaunchMode(app, store, args);
    if (app.launchMode == kLaunchUnknown) box.show(launchMessage(args), kAppName);
    return app.launchMode >= kLaunchPreview ? LaunchOutcome::kNoWindow : LaunchOutcome::kShowWindow;
}

}  // namespace hoshi
