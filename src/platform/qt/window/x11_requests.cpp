// The X requests of the desk window, the hack's window and the fence, on Qt's connection.
#include "platform/qt/window/x11_requests.h"

#include <xcb/xcbext.h>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace hoshi::x11 {

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// The window that `window`'s property `name` names; none when it has no such property.
std::optional<xcb_window_t> windowProperty(xcb_connection_t* c, xcb_window_t window,
                                           xcb_atom_t name) {
    // The error of a window that is gone comes back here, not to Qt's log.
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, name, XCB_ATOM_WINDOW, 0, 1), &error);
    std::free(error);
    if (!reply) return std::nullopt;
    std::optional<xcb_window_t> named;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

}  // namespace

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void skipTaskBar(xcb_connection_t* c, std::uint32_t window) {
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(c);
}

bool windowManagerRuns(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (!screen || check == XCB_ATOM_NONE) return false;
    // A manager that has gone leaves its name on the root window; its window is gone with it.
    const std::optional<xcb_window_t> named = windowProperty(c, screen->root, check);
    return named && windowProperty(c, *named, check) == named;
}

std::optional<Size> watchStructure(xcb_connection_t* c, std::uint32_t window) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error);
    std::free(error);
    if (!attributes) return std::nullopt;
    // Each client has its own event mask on a window: this adds to ours and leaves the owner's
    // alone.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attributes);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    error = nullptr;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error);
    std::free(error);
    if (!geometry) return std::nullopt;
    const Size size{geometry->width, geometry->height};
    std::free(geometry);
    xcb_flush(c);
    return size;
}

unsigned int sendSync(xcb_connection_t* c) {
    const unsigned int sequence = xcb_get_input_focus(c).sequence;
    xcb_flush(c);
    return sequence;
}

bool awaitSync(xcb_connection_t* c, unsigned int sequence) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    bool waited = false;
    if (xcb_poll_for_reply(c, sequence, &reply, &error) == 0) {
        waited = true;
        reply = xcb_wait_for_reply(c, sequence, &error);
    }
    std::free(reply);
    std::free(error);
    return waited;
}

void dropSync(xcb_connection_t* c, unsigned int sequence) {
    xcb_discard_reply(c, sequence);
}

}  // namespace hoshi::x11
