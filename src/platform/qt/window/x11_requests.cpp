// The X requests of the desk window, the hack's window and the fence, on Qt's connection.
#include "platform/qt/window/x11_requests.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <xcb/dpms.h>
#include <xcb/xcbext.h>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace hoshi::x11 {

namespace {

struct Freed {
    void operator()(void* p) const { std::free(p); }
};

// The geometry of a window, or none; the error of a window that is gone comes back here, not to
// Qt's log.
std::unique_ptr<xcb_get_geometry_reply_t, Freed> geometryOf(xcb_connection_t* c,
                                                            std::uint32_t window) {
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_get_geometry_reply_t, Freed> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    std::free(error);
    return reply;
}

// Waits for the server's answer on every call, as nothing is cached. The 0 passed for
// only_if_exists makes the server create a name it does not know yet, so XCB_ATOM_NONE comes back
// only when the request itself fails.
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
    // The length is in bytes, four to an atom: 12 bytes give 3 atoms. A property that is not set
    // replies with format 0 and so yields an empty list.
    const int n = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
    // The values lie inside the reply, so they are copied out before it is freed.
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
    // If the root names window 0x400001, that window's own property must hold 0x400001 too. A
    // window that is gone gives an empty list, which never equals the one-element list.
    return named.size() == 1 && atomsOf(c, named[0], check, XCB_ATOM_WINDOW) == named;
}

// Whether a window manager runs now and offers the request.
bool windowManagerOffers(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
    // The running manager is checked before the list is read, because a list left on the root by
    // an ended manager would still name the request.
    if (wanted == XCB_ATOM_NONE || !managerRunsOn(c, root)) return false;
    const std::vector<xcb_atom_t> offered =
        atomsOf(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(offered.begin(), offered.end(), wanted) != offered.end();
}

}  // namespace

// Null without an application object or on a platform other than X11. X11Fence and VisibilityWatch
// take that as the sign to stay idle. The connection belongs to Qt and is only borrowed here.
xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void skipTaskBar(xcb_connection_t* c, std::uint32_t window) {
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    // Appending keeps the states already set on the window, which a replace would wipe out.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(c);
}

bool askActivation(xcb_connection_t* c, std::uint32_t window,
                   std::optional<std::uint32_t> userTime) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry) return false;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    if (!windowManagerOffers(c, root, active)) return false;
    // Source 2 says that the user asked for it: a window manager that keeps applications from
    // stealing the focus lets this one through, as it does for its own task bar. Source 1, the
    // application, comes with the time of the user's action instead.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = active;
    message.data.data32[0] = userTime ? 1 : 2;
    message.data.data32[1] = userTime.value_or(XCB_CURRENT_TIME);
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

void endStartup(xcb_connection_t* c, std::uint32_t window, std::string_view id) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    if (!screen || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
    // A value with a quote or a backslash in it goes in quotes, those two escaped.
    std::string text = "remove: ID=";
    const bool quoted = id.find_first_of("\"\\") != std::string_view::npos;
    if (quoted) text += '"';
    for (const char ch : id) {
        if (ch == '"' || ch == '\\') text += '\\';
        text += ch;
    }
    if (quoted) text += '"';
    // The message goes in pieces of 20 bytes, the first under its own type, and ends with a nul.
    const std::size_t size = text.size() + 1;
    for (std::size_t at = 0; at < size; at += 20) {
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 8;
        message.window = window;
        message.type = at == 0 ? begin : more;
        std::memcpy(message.data.data8, text.c_str() + at, std::min<std::size_t>(20, size - at));
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(c);
}

bool windowManagerRuns(xcb_connection_t* c) {
    // The root comes from the connection's setup data, with no round trip, and is that of the
    // first screen.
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
    const auto geometry = geometryOf(c, window);
    if (!geometry) return std::nullopt;
    const Size size{geometry->width, geometry->height};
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
    // This request replaces the client's whole mask, so leaving out the old bits would cut off the
    // events Qt relies on.
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

// No value means that the window could not be asked about, for instance because it is gone. A
// mapped window under an unmapped parent is "unviewable" to the server and counts here as not
// unmapped.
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
    // Sending a request of an extension that the server lacks makes xcb shut the connection down,
    // which here is Qt's own. The extension data is xcb's cached copy and must not be freed.
    if (!saver || !saver->present) return std::nullopt;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry) return std::nullopt;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    ScreenSaver result;
    // The server assigns each extension its first event number at run time, so the caller needs
    // this sum to recognise the notice among other events.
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
    // The power level counts only while DPMS is enabled. Standby and suspend are taken as off too,
    // not just the full "off" level.
    const bool off = info->state != 0 && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    std::free(info);
    return off;
}

std::optional<Point> rootPosition(xcb_connection_t* c, std::uint32_t window) {
    const auto geometry = geometryOf(c, window);
    if (!geometry) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), &error);
    std::free(error);
    if (!at) return std::nullopt;
    const Point p{at->dst_x, at->dst_y};
    std::free(at);
    return p;
}

// The server answers requests in order, so this reply proves that it has handled all those sent
// before. The flush gets the request on its way now, not at the next wait. Each number returned
// goes to either awaitSync or dropSync, once.
unsigned int sendSync(xcb_connection_t* c) {
    const unsigned int sequence = xcb_get_input_focus(c).sequence;
    xcb_flush(c);
    return sequence;
}

bool awaitSync(xcb_connection_t* c, unsigned int sequence) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    bool waited = false;
    // Zero means that the reply is not here yet, and only then does the call block and report a
    // wait. Otherwise the poll has already taken the reply or error.
    if (xcb_poll_for_reply(c, sequence, &reply, &error) == 0) {
        waited = true;
        reply = xcb_wait_for_reply(c, sequence, &error);
    }
    std::free(reply);
    std::free(error);
    return waited;
}

void dropSync(xcb_connection_t* c, unsigned int sequence) {
    // Returns without waiting: xcb throws the reply away when it arrives, where it would otherwise
    // hold on to it for a caller that never comes.
    xcb_discard_reply(c, sequence);
}

std::optional<std::uint8_t> depthOfWordPixels(xcb_connection_t* c, std::uint32_t window) {
    const auto geometry = geometryOf(c, window);
    if (!geometry) return std::nullopt;
    const std::uint8_t depth = geometry->depth;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const std::uint16_t one = 1;
    const bool lsbFirst = *reinterpret_cast<const unsigned char*>(&one) == 1;
    if (setup->image_byte_order !=
        (lsbFirst ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return std::nullopt;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32
                       ? std::optional<std::uint8_t>(depth)
                       : std::nullopt;
    }
    return std::nullopt;
}

std::uint32_t createCopyContext(xcb_connection_t* c, std::uint32_t window) {
    const std::uint32_t context = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return context;
}

void freeContext(xcb_connection_t* c, std::uint32_t context) {
    xcb_free_gc(c, context);
    xcb_flush(c);
}

std::uint32_t atomNamed(xcb_connection_t* c, const char* name) {
    return atom(c, name);
}

bool isSyncRequest(const xcb_generic_event_t* event, std::uint32_t window, std::uint32_t protocols,
                   std::uint32_t syncRequest) {
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE || protocols == XCB_ATOM_NONE)
        return false;
    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
    return m->window == window && m->format == 32 && m->type == protocols &&
           m->data.data32[0] == syncRequest;
}

bool isConfigureOf(const xcb_generic_event_t* event, std::uint32_t window) {
    return (event->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY &&
           reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window;
}

void flush(xcb_connection_t* c) {
    xcb_flush(c);
}

std::size_t maxImageBytes(xcb_connection_t* c) {
    // The request's own fields, and the longer length field of a big request, come off the
    // server's limit.
    const std::size_t limit = std::size_t{xcb_get_maximum_request_length(c)} * 4;
    const std::size_t header = sizeof(xcb_put_image_request_t) + 4;
    return limit > header ? limit - header : 0;
}

std::size_t widenSendBuffer(xcb_connection_t* c, std::size_t bytes) {
    const int fd = xcb_get_file_descriptor(c);
    int now = 0;
    socklen_t length = sizeof now;
    if (::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &now, &length) != 0) return 0;
    // Linux counts the kernel's own bookkeeping in the buffer and so doubles what it is asked
    // for, up to twice the system's limit; a buffer that is large enough already stays.
    if (now >= 0 && static_cast<std::size_t>(now) < bytes) {
        const int asked = static_cast<int>(std::min<std::size_t>(bytes / 2, 1 << 30));
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &asked, sizeof asked);
        length = sizeof now;
        if (::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &now, &length) != 0) return 0;
    }
    return now > 0 ? static_cast<std::size_t>(now) : 0;
}

void putImage(xcb_connection_t* c, std::uint32_t window, std::uint32_t context, std::uint8_t depth,
              const unsigned char* first, int bytesPerLine, int x, int y, int width, int rows) {
    xcb_put_image_request_t request{};
    request.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
    request.drawable = window;
    request.gc = context;
    request.width = static_cast<std::uint16_t>(width);
    request.height = static_cast<std::uint16_t>(rows);
    request.dst_x = static_cast<std::int16_t>(x);
    request.dst_y = static_cast<std::int16_t>(y);
    request.depth = depth;
    // The rows go out straight from the image, one piece each: libxcb copies them into its
    // buffer or writes them before it returns. Its own use takes the two pieces before the first.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const bool whole = static_cast<std::size_t>(bytesPerLine) == rowBytes;
    const std::size_t pieces = whole ? 1 : static_cast<std::size_t>(rows);
    std::vector<iovec> parts(3 + pieces);
    parts[2] = {&request, sizeof request};
    for (std::size_t i = 0; i < pieces; ++i) {
        auto* row = const_cast<unsigned char*>(first + i * static_cast<std::size_t>(bytesPerLine));
        parts[3 + i] = {row, whole ? rowBytes * static_cast<std::size_t>(rows) : rowBytes};
    }
    xcb_protocol_request_t kind{};
    kind.count = pieces + 1;
    kind.opcode = XCB_PUT_IMAGE;
    kind.isvoid = 1;
    xcb_send_request(c, 0, parts.data() + 2, &kind);
}

}  // namespace hoshi::x11
