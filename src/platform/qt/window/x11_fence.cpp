// The fence after a shared-memory image: a GetInputFocus request whose reply is fetched late.
#include "platform/qt/window/x11_fence.h"

#include <QGuiApplication>

#include <cstdlib>

#if __has_include(<xcb/xcb.h>)
#include <dlfcn.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#define HOSHI_HAVE_XCB 1
#endif

namespace hoshi {

#ifdef HOSHI_HAVE_XCB
namespace {

// The calls come from the copy of libxcb that Qt's platform plugin has loaded, so that the
// program needs no library of its own for them.
struct Xcb {
    decltype(&xcb_get_input_focus) getInputFocus = nullptr;
    decltype(&xcb_poll_for_reply) pollForReply = nullptr;
    decltype(&xcb_wait_for_reply) waitForReply = nullptr;
    decltype(&xcb_discard_reply) discardReply = nullptr;
    decltype(&xcb_flush) flush = nullptr;
    bool ok = false;
};

const Xcb& xcb() {
    static const Xcb calls = [] {
        Xcb x;
        void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) return x;
        x.getInputFocus =
            reinterpret_cast<decltype(x.getInputFocus)>(dlsym(lib, "xcb_get_input_focus"));
        x.pollForReply =
            reinterpret_cast<decltype(x.pollForReply)>(dlsym(lib, "xcb_poll_for_reply"));
        x.waitForReply =
            reinterpret_cast<decltype(x.waitForReply)>(dlsym(lib, "xcb_wait_for_reply"));
        x.discardReply =
            reinterpret_cast<decltype(x.discardReply)>(dlsym(lib, "xcb_discard_reply"));
        x.flush = reinterpret_cast<decltype(x.flush)>(dlsym(lib, "xcb_flush"));
        x.ok = x.getInputFocus && x.pollForReply && x.waitForReply && x.discardReply && x.flush;
        // The library stays loaded with the plugin that loaded it; the handle is not needed.
        dlclose(lib);
        return x;
    }();
    return calls;
}

}  // namespace

X11Fence::X11Fence() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection() && xcb().ok) connection_ = x11->connection();
}

X11Fence::~X11Fence() {
    if (pending_) xcb().discardReply(static_cast<xcb_connection_t*>(connection_), sequence_);
}

void X11Fence::mark() {
    if (!connection_) return;
    auto* c = static_cast<xcb_connection_t*>(connection_);
    // A mark that was never waited for is passed by the new one.
    if (pending_) xcb().discardReply(c, sequence_);
    sequence_ = xcb().getInputFocus(c).sequence;
    pending_ = true;
    xcb().flush(c);
}

void X11Fence::wait() {
    if (!pending_) return;
    pending_ = false;
    auto* c = static_cast<xcb_connection_t*>(connection_);
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb().pollForReply(c, sequence_, &reply, &error) == 0) {
        ++waits_;
        reply = xcb().waitForReply(c, sequence_, &error);
    }
    std::free(reply);
    std::free(error);
}

#else

X11Fence::X11Fence() = default;
X11Fence::~X11Fence() = default;
void X11Fence::mark() {}
void X11Fence::wait() {}

#endif

}  // namespace hoshi
