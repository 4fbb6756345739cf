// The program's one use of libxcb: the few X requests that Qt has no word for, sent on the
// connection of Qt's own xcb platform plugin. The library is linked like any other; the plugin
// links the same libxcb, so it is in the process in any case.
#pragma once

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hoshi::x11 {

// Qt's connection to the X server; null when Qt runs on another platform or has none.
xcb_connection_t* qtConnection();

// Adds "leave me off the task bar" to the window's states. Qt merges the states it sets at show
// time with those already there, so this has to come before the window is mapped.
void skipTaskBar(xcb_connection_t* c, std::uint32_t window);

// Asks the window manager to bring the window forward as a pager would, on behalf of the user:
// un-minimised, on the current desktop, raised and focused. With `userTime`, the time of the
// user's action that asked for it (a launcher's click, in the server's milliseconds), it asks as
// the application itself, and a window manager that guards the focus weighs that time against
// the user's later actions. False when no window manager offers that request.
bool askActivation(xcb_connection_t* c, std::uint32_t window,
                   std::optional<std::uint32_t> userTime = std::nullopt);
// Tells the launcher that the launch with startup notification `id` is over, so that it stops
// showing it as starting; `window` is one of this client's.
void endStartup(xcb_connection_t* c, std::uint32_t window, std::string_view id);
// Whether a window manager of today's kind (one that maximises a window when asked through its
// states) manages the screen: it names a window of its own on the root window, which names itself.
bool windowManagerRuns(xcb_connection_t* c);

struct Size {
    int width = 0;
    int height = 0;
};
// Asks for the window's structure events (size changes, destruction) and then reads its size, so
// that no change can fall between the two; nothing when the display has no such window. The
// errors of a bad id come back here and never reach Qt's error log.
std::optional<Size> watchStructure(xcb_connection_t* c, std::uint32_t window);

// Adds visibility changes to the events this client asks for on the window: Qt's plugin does not
// ask for them.
void watchVisibility(xcb_connection_t* c, std::uint32_t window);
// Whether the window is unmapped; nothing when there is no such window.
std::optional<bool> isUnmapped(xcb_connection_t* c, std::uint32_t window);

struct ScreenSaver {
    std::uint8_t notifyEvent = 0;  // the response type of its notices
    bool active = false;           // it blanks the screen now
};
// Asks the screen saver of the window's screen for its notices and reads its state; nothing when
// the server has no such extension.
std::optional<ScreenSaver> watchScreenSaver(xcb_connection_t* c, std::uint32_t window);
// DPMS has switched the monitor off (false where the server has no DPMS).
bool dpmsOff(xcb_connection_t* c);

struct Point {
    int x = 0;
    int y = 0;
};
// Where the window's top-left corner is on its root window, in the server's pixels, as the server
// has it now (a window manager's frame and all); nothing when there is no such window.
std::optional<Point> rootPosition(xcb_connection_t* c, std::uint32_t window);

// A request whose reply the server sends once it has dealt with every request before it.
unsigned int sendSync(xcb_connection_t* c);
// Waits for that reply; returns false when it had come already and nothing was waited for.
bool awaitSync(xcb_connection_t* c, unsigned int sequence);
// The reply will not be asked for.
void dropSync(xcb_connection_t* c, unsigned int sequence);

// The depth of the window when the server takes the pixels of that depth as 32-bit words in this
// machine's byte order, as the window's backing store holds them; nothing when it does not, or
// when there is no such window.
std::optional<std::uint8_t> depthOfWordPixels(xcb_connection_t* c, std::uint32_t window);
// A graphics context for copying into the window that asks for no exposure events.
std::uint32_t createCopyContext(xcb_connection_t* c, std::uint32_t window);
void freeContext(xcb_connection_t* c, std::uint32_t context);
// The atom of that name, or 0 (a round trip).
std::uint32_t atomNamed(xcb_connection_t* c, const char* name);
// Whether `event` is the window manager's request that the window's next frame tell it, through
// the sync counter, when it is drawn (_NET_WM_SYNC_REQUEST, a WM_PROTOCOLS message).
bool isSyncRequest(const xcb_generic_event_t* event, std::uint32_t window, std::uint32_t protocols,
                   std::uint32_t syncRequest);
// Whether `event` tells of a new size or place of the window.
bool isConfigureOf(const xcb_generic_event_t* event, std::uint32_t window);
// Sends what is waiting to go out on the connection.
void flush(xcb_connection_t* c);
// The most bytes of pixels that one request may carry.
std::size_t maxImageBytes(xcb_connection_t* c);
// Lets the connection's socket take in up to `bytes` (as far as the system allows) before a write
// has to wait for the server to read, and returns what it takes now.
std::size_t widenSendBuffer(xcb_connection_t* c, std::size_t bytes);
// Sends `rows` rows of `width` 32-bit pixels, `bytesPerLine` apart in memory from `first`, to the
// window at (x, y) in one request; `rows * width * 4` must not exceed maxImageBytes(). The server
// takes the pixels from the request, so the memory may be written again as soon as this returns.
void putImage(xcb_connection_t* c, std::uint32_t window, std::uint32_t context, std::uint8_t depth,
              const unsigned char* first, int bytesPerLine, int x, int y, int width, int rows);

}  // namespace hoshi::x11
