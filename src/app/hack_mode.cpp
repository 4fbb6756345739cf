// Hack mode's command line: which window to draw into and which screen to draw.
#include "app/hack_mode.h"

#include <array>

#include "settings/settings_io.h"

namespace hoshi {

namespace {

constexpr std::string_view kProgram = "hoshikaze: ";
constexpr std::string_view kIdForms = " (decimal, or hexadecimal after 0x)";

struct ScreenName {
    std::string_view name;
    HackScreen screen;
};
constexpr std::array<ScreenName, 3> kScreens = {{{"digital", HackScreen::kDigital},
                                                 {"analog", HackScreen::kAnalog},
                                                 {"calendar", HackScreen::kCalendar}}};

// Both spellings: the lockers' own hacks take one dash, most programs two.
bool isOption(std::string_view arg, std::string_view name) {
    return arg == name || (arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name);
}

// "--name=value" and "-name=value": the value, or nothing when `arg` is not that option.
std::optional<std::string_view> joinedValue(std::string_view arg, std::string_view name) {
    for (std::string_view dashes : {"-", "--"}) {
        if (arg.size() > dashes.size() + name.size() && arg.substr(0, dashes.size()) == dashes &&
            arg.substr(dashes.size(), name.size()) == name &&
            arg[dashes.size() + name.size()] == '=')
            return arg.substr(dashes.size() + name.size() + 1);
    }
    return std::nullopt;
}

bool namesWindow(std::string_view arg) {
    return isOption(arg, "-root") || isOption(arg, "-window-id") ||
           joinedValue(arg, "window-id").has_value();
}

}  // namespace

std::optional<std::uint32_t> parseWindowId(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

HackRequest parseHackRequest(const std::vector<std::string>& args, const char* lockerWindow) {
    HackRequest r;
    const bool lockerSet = lockerWindow != nullptr && *lockerWindow != '\0';
    bool named = false;
    for (const std::string& a : args) named = named || namesWindow(a);
    // Without a window to draw into the command line belongs to the desk clock, whatever else
    // it holds.
    r.hack = named || lockerSet;
    if (!r.hack) return r;

    auto fail = [&r](std::string line) {
        if (r.error.empty()) r.error = std::string(kProgram) + line;
    };
    bool explicitId = false;
    auto takeId = [&](std::string_view option, std::string_view text) {
        if (const auto id = parseWindowId(text)) {
            r.window = *id;
            explicitId = true;
        } else {
            fail(std::string(option) + " " + std::string(text) + ": not a window id" +
                 std::string(kIdForms));
        }
    };
    auto takeScreen = [&](std::string_view option, std::string_view text) {
        for (const ScreenName& s : kScreens) {
            if (text == s.name) {
                r.screen = s.screen;
                return;
            }
        }
        fail(std::string(option) + " " + std::string(text) +
             ": not a screen (digital, analog or calendar)");
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const bool last = i + 1 == args.size();
        if (isOption(a, "-root")) {
            // The root window as the lockers mean it: theirs, when they gave one.
        } else if (isOption(a, "-window-id")) {
            if (last)
                fail(std::string(a) + " needs a window id" + std::string(kIdForms));
            else
                takeId(a, args[++i]);
        } else if (const auto id = joinedValue(a, "window-id")) {
            takeId("--window-id", *id);
        } else if (isOption(a, "-screen")) {
            if (last)
                fail(std::string(a) + " needs digital, analog or calendar");
            else
                takeScreen(a, args[++i]);
        } else if (const auto name = joinedValue(a, "screen")) {
            takeScreen("--screen", *name);
        } else {
            fail("unknown argument " + std::string(a) +
                 " (hack mode takes --root, --window-id ID and --screen NAME)");
        }
    }

    if (!explicitId && r.error.empty()) {
        if (lockerSet) {
            if (const auto id = parseWindowId(lockerWindow))
                r.window = *id;
            else
                fail("XSCREENSAVER_WINDOW=" + std::string(lockerWindow) + ": not a window id" +
                     std::string(kIdForms));
        } else {
            r.root = true;
        }
    }
    return r;
}

void prepareHack(const HackRequest& request, AppState& app, SettingsStore& store) {
    SettingsContext ctx{app, store, nullptr, nullptr};
    settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
    // Launch mode 11 is a start with "/s": the screen that the options choose, in a window that
    // no reader of the launch mode treats differently from a normal start.
    app.launchMode = kLaunchSaver;
    if (request.screen == HackScreen::kFromOptions) return;
    OptionView(app.options)
        .setFirstScreen(request.screen == HackScreen::kDigital    ? FirstScreen::kDigital
                        : request.screen == HackScreen::kAnalog   ? FirstScreen::kAnalog
                        : request.screen == HackScreen::kCalendar ? FirstScreen::kCalendar
                                                                  : FirstScreen::kNone);
}

}  // namespace hoshi
