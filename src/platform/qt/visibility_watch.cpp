// Whether anyone can see a window: Qt's exposure, and on X11 the window's visibility, the host's
// mapping, the screen saver and DPMS, folded into one answer that is reported when it changes.
#include "platform/qt/visibility_watch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#if defined(HOSHI_HAVE_XCB_VISIBILITY)
#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#endif

namespace hoshi {

#if defined(HOSHI_HAVE_XCB_VISIBILITY)
namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace
#endif

VisibilityWatch::VisibilityWatch(QWindow* window, std::function<void(bool)> changed,
                                 std::uint32_t hostId)
    : window_(window),
      changed_(std::move(changed)),
      hostId_(hostId),
      log_(qEnvironmentVariableIsSet("HOSHI_LOG_VISIBILITY")) {
    window_->installEventFilter(this);
    qGuiApp->installNativeEventFilter(this);
}

VisibilityWatch::~VisibilityWatch() {
    qGuiApp->removeNativeEventFilter(this);
}

bool VisibilityWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::Expose:
            // Qt has taken the new state in before the window hears of it, so what is drawn
            // for the return is in the image before the window shows the image.
            if (!x11Started_) startX11();
            started_ = started_ || window_->isExposed();
            exposed_ = window_->isExposed();
            update();
            break;
        case QEvent::WindowStateChange:
            // A window shown minimised has never been exposed, and is not seen either.
            if (!x11Started_) startX11();
            if (window_->windowStates() & Qt::WindowMinimized) {
                started_ = true;
                exposed_ = false;
                update();
            }
            break;
        default:
            break;
    }
    return false;
}

void VisibilityWatch::startX11() {
#if defined(HOSHI_HAVE_XCB_VISIBILITY)
    xcb_connection_t* c = x11Connection();
    if (c == nullptr || window_->handle() == nullptr) return;
    x11Started_ = true;
    ownId_ = static_cast<std::uint32_t>(window_->winId());

    // Qt's plugin does not ask for visibility changes; they are added to what it asks for, as
    // each client has its own selection of events on a window.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, ownId_), nullptr);
    if (attributes != nullptr) {
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        xcb_change_window_attributes(c, ownId_, XCB_CW_EVENT_MASK, &mask);
        std::free(attributes);
    }
    if (hostId_ != 0) {
        // The host's map and unmap come with the structure events already asked for on it.
        xcb_get_window_attributes_reply_t* host =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, hostId_), nullptr);
        if (host != nullptr) {
            hostUnmapped_ = host->map_state == XCB_MAP_STATE_UNMAPPED;
            std::free(host);
        }
    }

    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(c, &xcb_screensaver_id);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, ownId_), nullptr);
    if (saver != nullptr && saver->present && geometry != nullptr) {
        saverEvent_ = static_cast<std::uint8_t>(saver->first_event + XCB_SCREENSAVER_NOTIFY);
        xcb_screensaver_select_input(c, geometry->root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
            c, xcb_screensaver_query_info(c, geometry->root), nullptr);
        if (info != nullptr) {
            saverActive_ = info->state == XCB_SCREENSAVER_STATE_ON;
            std::free(info);
        }
    }
    std::free(geometry);
    saverActive_ = saverActive_ || dpmsOff();
    xcb_flush(c);
#endif
}

bool VisibilityWatch::dpmsOff() const {
#if defined(HOSHI_HAVE_XCB_VISIBILITY)
    xcb_connection_t* c = x11Connection();
    if (c == nullptr) return false;
    const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(c, &xcb_dpms_id);
    if (dpms == nullptr || !dpms->present) return false;
    xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr);
    if (info == nullptr) return false;
    const bool off = info->state != 0 && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    std::free(info);
    return off;
#else
    return false;
#endif
}

bool VisibilityWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#if defined(HOSHI_HAVE_XCB_VISIBILITY)
    if (!x11Started_ || type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t kind = e->response_type & ~0x80;
    if (kind == XCB_VISIBILITY_NOTIFY) {
        const auto* v = static_cast<const xcb_visibility_notify_event_t*>(message);
        if (v->window == ownId_) {
            covered_ = v->state == XCB_VISIBILITY_FULLY_OBSCURED;
            update();
        }
    } else if (kind == XCB_MAP_NOTIFY || kind == XCB_UNMAP_NOTIFY) {
        // The structure events of the host come for the host itself and for its children.
        const auto* m = static_cast<const xcb_map_notify_event_t*>(message);
        if (hostId_ != 0 && m->window == hostId_) {
            hostUnmapped_ = kind == XCB_UNMAP_NOTIFY;
            update();
        }
    } else if (saverEvent_ != 0 && kind == saverEvent_) {
        // DPMS tells no one when it switches the monitor off or on, but the X server activates
        // the screen saver as it switches it off and resets it as it switches it on again: its
        // notices are when the power level is read again.
        const auto* s = static_cast<const xcb_screensaver_notify_event_t*>(message);
        saverActive_ = s->state != XCB_SCREENSAVER_STATE_OFF || dpmsOff();
        update();
    }
#else
    (void)type;
    (void)message;
#endif
    return false;
}

void VisibilityWatch::update() {
    const bool seen = !started_ || (exposed_ && !covered_ && !saverActive_ && !hostUnmapped_);
    if (seen == seen_) return;
    seen_ = seen;
    if (changed_) changed_(seen_);
    if (log_) {
        // After the answer was acted on: on the way back, the frame of the present moment has
        // been sent to the window system by now.
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        std::fprintf(stderr, "%s: %lld.%09ld\n", seen_ ? "seen" : "unseen",
                     static_cast<long long>(t.tv_sec), static_cast<long>(t.tv_nsec));
    }
}

}  // namespace hoshi
