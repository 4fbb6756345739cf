// Qt 6.4 has no call that hands a window an activation token: its Wayland plugin's
// requestActivate() takes the token from XDG_ACTIVATION_TOKEN, and unsets the variable once it
// has used it. The token is therefore set there for the one request, and unset again after it in
// case the plugin did not take it (a compositor without the protocol), so that it never reaches a
// later request or a program started from here.
#include "platform/qt/window/activation.h"

#include <QGuiApplication>
#include <QWindow>
#include <charconv>
#include <string>

#include "platform/qt/window/x11_requests.h"

namespace hoshi {

std::optional<std::uint32_t> startupTime(std::string_view startupId) {
    constexpr std::string_view kMark = "_TIME";
    const std::size_t at = startupId.rfind(kMark);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = startupId.substr(at + kMark.size());
    std::uint32_t time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return time;
}

void activate(QWindow& window, const ShowRequest& marks) {
    if (xcb_connection_t* c = x11::qtConnection()) {
        const auto id = static_cast<std::uint32_t>(window.winId());
        if (!marks.startupId.empty()) x11::endStartup(c, id, marks.startupId);
        // An id without a time asks as a pager would, as a start without an id does.
        if (x11::askActivation(c, id, startupTime(marks.startupId))) return;
        window.requestActivate();
        return;
    }
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && !marks.activationToken.empty())
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(marks.activationToken));
    window.requestActivate();
    if (wayland && !marks.activationToken.empty()) qunsetenv("XDG_ACTIVATION_TOKEN");
}

}  // namespace hoshi
