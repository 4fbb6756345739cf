// The hack's window: a raster window of ours that fills the host's, follows its size through the
// X server's reports and paints the surface's changed rectangles through one backing store.
#include "platform/qt/hack_window.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cstdlib>

#include "app/desk_clock.h"
#include "base/rounding.h"
#include "platform/qt/visibility_watch.h"

#if __has_include(<xcb/xcb.h>)
#include <dlfcn.h>
#include <xcb/xcb.h>
#define HOSHI_HAVE_XCB 1
#endif

namespace hoshi {

namespace {

constexpr double kTwipsPerInch = 1440;

#ifdef HOSHI_HAVE_XCB
// The few libxcb calls that Qt has no word for, taken from the copy that Qt's platform plugin has
// loaded, as the desk window does for its task-bar state: the program links no X library itself.
class XcbCalls {
public:
    XcbCalls() : lib_(dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        if (!lib_) return;
        load(getAttributes, "xcb_get_window_attributes");
        load(getAttributesReply, "xcb_get_window_attributes_reply");
        load(changeAttributes, "xcb_change_window_attributes");
        load(getGeometry, "xcb_get_geometry");
        load(getGeometryReply, "xcb_get_geometry_reply");
        load(flush, "xcb_flush");
    }
    ~XcbCalls() {
        if (lib_) dlclose(lib_);
    }
    XcbCalls(const XcbCalls&) = delete;
    XcbCalls& operator=(const XcbCalls&) = delete;

    bool ok() const {
        return getAttributes && getAttributesReply && changeAttributes && getGeometry &&
               getGeometryReply && flush;
    }

    decltype(&xcb_get_window_attributes) getAttributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) getAttributesReply = nullptr;
    decltype(&xcb_change_window_attributes) changeAttributes = nullptr;
    decltype(&xcb_get_geometry) getGeometry = nullptr;
    decltype(&xcb_get_geometry_reply) getGeometryReply = nullptr;
    decltype(&xcb_flush) flush = nullptr;

private:
    template <typename F>
    void load(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(lib_, name));
    }
    void* lib_;
};
#endif

}  // namespace

std::optional<QSize> HackWindow::watchHost(std::uint32_t id) {
#ifdef HOSHI_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return std::nullopt;
    const XcbCalls xcb;
    if (!xcb.ok()) return std::nullopt;
    xcb_connection_t* c = x11->connection();
    // Errors come back with the replies here, so that no bad id reaches Qt's error log.
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb.getAttributesReply(c, xcb.getAttributes(c, id), &error);
    std::free(error);
    if (!attributes) return std::nullopt;
    // Each client has its own event mask on a window: this adds to ours and leaves the host's
    // alone.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attributes);
    xcb.changeAttributes(c, id, XCB_CW_EVENT_MASK, &mask);
    // Measured once the watch is on, so that no change of size can fall between the two.
    error = nullptr;
    xcb_get_geometry_reply_t* geometry = xcb.getGeometryReply(c, xcb.getGeometry(c, id), &error);
    std::free(error);
    if (!geometry) return std::nullopt;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    xcb.flush(c);
    return size;
#else
    (void)id;
    return std::nullopt;
#endif
}

HackWindow::HackWindow(QWindow* host, QSize hostPixels) : host_(host) {
    setSurfaceType(QSurface::RasterSurface);
    // Clicks and keys go through to the host, which decides what they mean; the clock never sees
    // them.
    Qt::WindowFlags flags = Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    if (host) {
        hostId_ = static_cast<std::uint32_t>(host->winId());
        setParent(host);
    } else {
        // On the root window there is no one to place us: the window manager is kept out.
        flags |= Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
    }
    setFlags(flags);
    qGuiApp->installNativeEventFilter(this);
    if (host) {
        followHost(hostPixels);
    } else if (QScreen* s = screen()) {
        setGeometry(s->virtualGeometry());
        connect(s, &QScreen::virtualGeometryChanged, this, [this](const QRect& r) {
            if (!gone_) setGeometry(r);
        });
    }
    surface_.setScale(logicalDpi(), devicePixelRatio());
    surface_.resize(imagePixels());
    backing_ = std::make_unique<QBackingStore>(this);
    create();
    ownId_ = static_cast<std::uint32_t>(winId());
}

HackWindow::~HackWindow() {
    qGuiApp->removeNativeEventFilter(this);
}

double HackWindow::logicalDpi() const {
    const QScreen* s = screen();
    const double dpi = s ? s->logicalDotsPerInch() : 96;
    return dpi > 0 ? dpi : 96;
}

double HackWindow::toTwips(double logicalPixels) const {
    return logicalPixels * kTwipsPerInch / logicalDpi();
}

double HackWindow::width() const {
    return std::max(toTwips(QWindow::width()), static_cast<double>(kMinWidth));
}

double HackWindow::height() const {
    return std::max(toTwips(QWindow::height()), static_cast<double>(kMinHeight));
}

QSize HackWindow::imagePixels() const {
    // The image holds the whole twip space that the core draws in: the window, or the minimum
    // size where the window is smaller.
    return QSize(surface_.toDevice(width()), surface_.toDevice(height()));
}

void HackWindow::unload() {
    QCoreApplication::quit();
}

Colour HackWindow::desktopColour() const {
    return fromQColor(QGuiApplication::palette().color(QPalette::Window));
}

void HackWindow::start() {
    visibility_ = std::make_unique<VisibilityWatch>(
        this,
        [this](bool seen) {
            if (!(desk_ && !gone_)) return;
            desk_->onVisibility(seen);
            flush();
        },
        hostId_);
    started_ = true;
    show();
    if (!host_) lower();
    dispatchResize();
}

void HackWindow::followHost(QSize hostPixels) {
    if (gone_) return;
    const double dpr = devicePixelRatio();
    const QRect fill(0, 0, std::max(1, roundEven(hostPixels.width() / dpr)),
                     std::max(1, roundEven(hostPixels.height() / dpr)));
    if (geometry() != fill) setGeometry(fill);
}

void HackWindow::hostDestroyed() {
    if (gone_) return;
    gone_ = true;
    if (onHostGone) onHostGone();
}

void HackWindow::resizeEvent(QResizeEvent*) {
    surface_.setScale(logicalDpi(), devicePixelRatio());
    surface_.resize(imagePixels());
    dispatchResize();
}

void HackWindow::dispatchResize() {
    if (!desk_ || !started_ || gone_ || size() == laidOut_) return;
    laidOut_ = size();
    desk_->onResize();
    // Resize has cleared the image and drawn what it draws at once; the window shows all of it.
    surface_.takeDirtyRegion();
    render(QRegion(QRect(QPoint(0, 0), size())));
}

void HackWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed() || gone_) return;
    // Only the window system's exposes arrive here: the program's own repaints go straight to
    // the backing store.
    if (desk_ && started_) desk_->onPaint();
    render(QRegion(QRect(QPoint(0, 0), size())));
}

void HackWindow::flush() {
    const QRegion dirty = surface_.takeDirtyLogicalRegion();
    // A tick that changed no pixel sends nothing to the X server.
    if (!dirty.isEmpty()) render(dirty);
}

void HackWindow::render(const QRegion& logical) {
    // An unmapped host (the locker between two hacks) shows nothing; the next expose paints it
    // all.
    if (gone_ || !isExposed()) return;
    const QRegion region = logical & QRect(QPoint(0, 0), size());
    if (region.isEmpty()) return;
    if (backing_->size() != size()) backing_->resize(size());
    backing_->beginPaint(region);
    {
        QPainter p(backing_->paintDevice());
        const double dpr = surface_.devicePixelRatio();
        for (const QRect& r : region) {
            // One rectangle at a time the image is copied straight in, as in the desk window.
            p.setClipRect(r);
            const QRectF source(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
            p.drawImage(QRectF(r), surface_.image(), source);
        }
    }
    backing_->endPaint();
    backing_->flush(region);
}

bool HackWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#ifdef HOSHI_HAVE_XCB
    if (hostId_ == 0 || type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & ~0x80) {
        case 0: {
            // Requests for our window that were under way when the host went away fail, as does
            // Qt's own clean-up of it; they are expected, and Qt would print every one of them.
            const auto* error = static_cast<const xcb_generic_error_t*>(message);
            return gone_ || error->resource_id == hostId_ || error->resource_id == ownId_;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* c = static_cast<const xcb_configure_notify_event_t*>(message);
            if (c->window == hostId_) followHost(QSize(c->width, c->height));
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            // Our window goes first, as a child of the host's; either report ends the hack.
            const auto* d = static_cast<const xcb_destroy_notify_event_t*>(message);
            if (d->window == hostId_ || d->window == ownId_) hostDestroyed();
            break;
        }
        default:
            break;
    }
#else
    (void)type;
    (void)message;
#endif
    return false;
}

}  // namespace hoshi
