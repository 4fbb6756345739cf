// Bringing a window to the user at a second start's request, with the marks that its launcher gave
// that start: Wayland's activation token and X11's startup notification id.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/qt/process/request_channel.h"

class QWindow;

namespace hoshi {

// The time of the user's action that a startup notification id carries in its "_TIME" suffix, in
// the X server's milliseconds; nothing when it carries none.
std::optional<std::uint32_t> startupTime(std::string_view startupId);

// Asks the window system to raise `window` and give it the focus, as far as it lets a program do
// that, with whatever of `marks` it takes: on Wayland the activation token, on X11 the startup
// notification's time, whose launch is then said to be over. Without marks it asks all the same,
// and a window system that refuses is left to refuse.
void activate(QWindow& window, const ShowRequest& marks);

}  // namespace hoshi
