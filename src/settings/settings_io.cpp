// settingsIO: the window group in "F1" and the eleven option bytes in "設定" of the per-user store.
#include "settings/settings_io.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/rounding.h"
#include "core/palettes.h"

namespace hoshi {

namespace {

constexpr int kDefaultPair = 5;
// Pair 5 as the palettes give it, for the one caller that has no window yet.
constexpr Colour kDefaultBack = 0xC00000;
constexpr Colour kDefaultFore = 0xFFC0C0;
constexpr int kDefaultWindowState = kMaximised;
constexpr float kDefaultTop = 100;
constexpr float kDefaultLeft = 100;
constexpr float kDefaultHeight = 4500;
constexpr float kDefaultWidth = 6000;
// No screen is a million twips (almost 70000 pixels) away or across; a bound beyond that is a
// damaged store and takes its default. Whatever is read, the window fits it to the screen when it
// is shown.
constexpr float kBoundsLimit = 1e6f;

// Stored texts are read strictly: the whole text, apart from blanks around it, must be one
// decimal number (digits with an optional sign, fraction and exponent). Anything else, including
// "inf", "nan", hexadecimal and trailing words, counts as no number at all, and the key then takes
// its default exactly as if it were absent. The same happens to a number that does not fit its
// field: an option outside 0 to 255, a window state other than 0 to 2, a colour outside 24 bits,
// a bound beyond a million twips or a negative size. A number with a fraction is converted to a
// whole one like every other real value of the clock, to the nearest with ties to even.
template <typename Real>
std::optional<Real> parseNumber(std::string_view text) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus sign; a single plus is allowed by hand.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    Real value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A whole number within [low, high], or nothing.
std::optional<long long> parseWhole(std::string_view text, long long low, long long high) {
    const auto real = parseNumber<double>(text);
    if (!real) return std::nullopt;
    const double whole = roundEvenReal(*real);
    if (whole < static_cast<double>(low) || whole > static_cast<double>(high)) return std::nullopt;
    return static_cast<long long>(whole);
}

std::string wholeText(long long v) {
    return std::to_string(v);
}

// Single precision in its shortest round-trip form, always in plain digits: 6000 is "6000",
// never "6e+03".
std::string boundText(double twips) {
    const float v = static_cast<float>(twips);
    if (v == 0) return "0";  // also turns -0 into a plain "0"
    char buf[128];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc{}) return "0";
    return std::string(buf, end);
}

class Io {
public:
    explicit Io(SettingsContext& ctx) : ctx_(ctx) {}

    std::string read(const std::string& section, const std::string& key,
                     const std::string& fallback) {
        return ctx_.store.read(kAppName, section, key, fallback);
    }
    void write(const std::string& section, const std::string& key, const std::string& value) {
        ctx_.store.write(kAppName, section, key, value);
    }

    long long whole(const std::string& section, const std::string& key, long long fallback,
                    long long low, long long high) {
        const std::string text = read(section, key, wholeText(fallback));
        return parseWhole(text, low, high).value_or(fallback);
    }
    float bound(const std::string& key, float fallback, bool isSize) {
        const std::string text = read(kWindowSection, key, boundText(fallback));
        const auto v = parseNumber<float>(text);
        if (!v) return fallback;
        if (isSize ? (*v < 0 || *v > kBoundsLimit) : std::fabs(*v) > kBoundsLimit) return fallback;
        return *v;
    }

    void readOptions() {
        for (int i = 0; i < kOptionCount; ++i) {
            ctx_.app.options[i] = static_cast<std::uint8_t>(
                whole(kOptionsSection, std::to_string(i), kOptionDefaults[i], 0, 255));
        }
        // Anything but 1, and no key at all, keeps the clock's own calendar.
        ctx_.app.presentDay = whole(kOptionsSection, kPresentDayKey, 0, 0, 1) == 1;
    }

    bool writeOptions() {
        for (int i = 0; i < kOptionCount; ++i) {
            write(kOptionsSection, std::to_string(i), wholeText(ctx_.app.options[i]));
        }
        write(kOptionsSection, kPresentDayKey, ctx_.app.presentDay ? "1" : "0");
        return ctx_.store.flush();
    }

    bool readWindowGroup() {
        bool kept = true;
        const auto revision = parseNumber<double>(read(kWindowSection, "Revision", "0"));
        if (revision.value_or(0) < kRevision) {
            write(kWindowSection, "Revision", wholeText(kRevision));
            kept = ctx_.store.flush();
        }

        const OptionView options(ctx_.app.options);
        WindowHost* window = ctx_.window;
        if (window != nullptr) {
            const StartSize size = options.startSize();
            if (opensOnSettings(ctx_.app.launchMode)) {
                // The screensaver host's configuration page opens as a normal window.
                window->setWindowState(kNormal);
            } else if (size == StartSize::kNormal) {
                window->setWindowState(kNormal);
            } else if (size == StartSize::kMaximised) {
                window->setWindowState(kMaximised);
            } else if (size == StartSize::kAsLeft) {
                window->setTop(bound("Top", kDefaultTop, false));
                window->setLeft(bound("Left", kDefaultLeft, false));
                window->setHeight(bound("Height", kDefaultHeight, true));
                window->setWidth(bound("Width", kDefaultWidth, true));
                window->setWindowState(static_cast<int>(
                    whole(kWindowSection, "WindowState", kDefaultWindowState, 0, 2)));
            }
        }

        Colour back = kDefaultBack;
        Colour fore = kDefaultFore;
        if (window != nullptr && ctx_.surface != nullptr) {
            back = backPalette(kDefaultPair, *ctx_.surface, *window);
            fore = forePalette(kDefaultPair, *ctx_.surface, *window);
        }
        if (options.remembersColours()) {
            back = static_cast<Colour>(whole(kWindowSection, "BackColor", back, 0, 0xFFFFFF));
            fore = static_cast<Colour>(whole(kWindowSection, "ForeColor", fore, 0, 0xFFFFFF));
        }
        ctx_.app.curBack = back;
        ctx_.app.curFore = fore;
        return kept;
    }

    bool writeWindowGroup() {
        WindowHost* window = ctx_.window;
        if (window == nullptr) return true;
        write(kWindowSection, "WindowState", wholeText(window->windowState()));
        // Back to normal first, so that the bounds written are those of the normal window.
        window->setWindowState(kNormal);
        write(kWindowSection, "Top", boundText(window->top()));
        write(kWindowSection, "Left", boundText(window->left()));
        write(kWindowSection, "Height", boundText(window->height()));
        write(kWindowSection, "Width", boundText(window->width()));
        write(kWindowSection, "BackColor", wholeText(ctx_.app.curBack & 0xFFFFFF));
        write(kWindowSection, "ForeColor", wholeText(ctx_.app.curFore & 0xFFFFFF));
        return ctx_.store.flush();
    }

private:
    SettingsContext& ctx_;
};

}  // namespace

bool isSettingsKey(const std::string& section, const std::string& key) {
    static constexpr std::string_view kWindowKeys[] = {
        "Revision", "WindowState", "Top", "Left", "Height", "Width", "BackColor", "ForeColor"};
    if (section == kWindowSection)
        return std::find(std::begin(kWindowKeys), std::end(kWindowKeys), key) !=
               std::end(kWindowKeys);
    if (section != kOptionsSection) return false;
    if (key == kPresentDayKey) return true;
    for (int i = 0; i < kOptionCount; ++i)
        if (key == std::to_string(i)) return true;
    return false;
}

bool settingsIO(SettingsAction what, SettingsGroup which, SettingsContext& ctx) {
    Io io(ctx);
    const bool window = which == SettingsGroup::kWindow;
    if (what == SettingsAction::kRead) {
        if (window) return io.readWindowGroup();
        io.readOptions();
        return true;
    }
    return window ? io.writeWindowGroup() : io.writeOptions();
}

}  // namespace hoshi
