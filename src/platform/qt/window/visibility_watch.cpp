// Whether anyone can see a window: Qt's exposure, and on X11 the window's visibility, the host's
// mapping, the screen saver and DPMS, folded into one answer that is reported when it changes.
#include "platform/qt/window/visibility_watch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/qt/window/x11_requests.h"

namespace hoshi {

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
    xcb_connection_t* c = x11::qtConnection();
    if (c == nullptr || window_->handle() == nullptr) return;
    x11Started_ = true;
    ownId_ = static_cast<std::uint32_t>(window_->winId());
    x11::watchVisibility(c, ownId_);
    // The host's map and unmap come with the structure events already asked for on it.
    if (hostId_ != 0) hostUnmapped_ = x11::isUnmapped(c, hostId_).value_or(false);
    if (const auto saver = x11::watchScreenSaver(c, ownId_)) {
        saverEvent_ = saver->notifyEvent;
        saverActive_ = saver->active;
    }
    saverActive_ = saverActive_ || x11::dpmsOff(c);
}

bool VisibilityWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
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
        saverActive_ = s->state != XCB_SCREENSAVER_STATE_OFF || x11::dpmsOff(x11::qtConnection());
        update();
    }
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
