// The X requests of the desk window, the hack's window and the fence, on Qt's connection.
#include "platform/qt/window/x11_requests.h"

#include <xcb/dpms.h>
#include <xcb/xcbext.h>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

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

// The atoms of a property, or none. The error of a window that is gone comes back here, not to
// Qt's log.
std::vector<xcb_atom_t> atomsOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), &error);
    std::free(error);
    if (!reply) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const int n = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
    std::vector<xcb_atom_t> atoms(values, values + n);
    std::free(reply);
    return atoms;
}

// Whether a window manager runs now: the check window that it names on the root must name
// itself, since one that has ended leaves its properties behind.
bool managerRunsOn(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;
    const std::vector<xcb_atom_t> named = atomsOf(c, root, check, XCB_ATOM_WINDOW);
    return named.size() == 1 && atomsOf(c, named[0], check, XCB_ATOM_WINDOW) == named;
}

// Whether a window manager runs now and offers the request.
bool windowManagerOffers(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
    if (wanted == XCB_ATOM_NONE || !managerRunsOn(c, root)) return false;
    const std::vector<xcb_atom_t> offered =
        atomsOf(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(offered.begin(), offered.end(), wanted) != offered.end();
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

bool askActivation(xcb_connection_t* c, std::uint32_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry) return false;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    if (!windowManagerOffers(c, root, active)) return false;
    // Source 2 says that the user asked for it: a window manager that keeps applications from
    // stealing the focus lets this one through, as it does for its own task bar.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = active;
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

bool windowManagerRuns(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen && managerRunsOn(c, screen->root);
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

void watchVisibility(xcb_connection_t* c, std::uint32_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes) return;
    // Added to what this client asks for already, as each client has its own selection.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

std::optional<bool> isUnmapped(xcb_connection_t* c, std::uint32_t window) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error);
    std::free(error);
    if (!attributes) return std::nullopt;
    const bool unmapped = attributes->map_state == XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return unmapped;
}

std::optional<ScreenSaver> watchScreenSaver(xcb_connection_t* c, std::uint32_t window) {
    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!saver || !saver->present) return std::nullopt;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry) return std::nullopt;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    ScreenSaver result;
    result.notifyEvent = static_cast<std::uint8_t>(saver->first_event + XCB_SCREENSAVER_NOTIFY);
    xcb_screensaver_select_input(c, root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
    xcb_screensaver_query_info_reply_t* info =
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, root), nullptr);
    if (info) {
        result.active = info->state == XCB_SCREENSAVER_STATE_ON;
        std::free(info);
    }
    xcb_flush(c);
    return result;
}

bool dpmsOff(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(c, &xcb_dpms_id);
    if (!dpms || !dpms->present) return false;
    xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr);
    if (!info) return false;
    const bool off = info->state != 0 && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    std::free(info);
    return off;
}

std::optional<Point> rootPosition(xcb_connection_t* c, std::uint32_t window) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error);
    std::free(error);
    if (!geometry) return std::nullopt;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    error = nullptr;
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), &error);
    std::free(error);
    if (!at) return std::nullopt;
    const Point p{at->dst_x, at->dst_y};
    std::free(at);
    return p;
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
