// The hack's window: a raster window of ours that fills the host's, follows its size through the
// X server's reports and paints the surface's changed rectangles through one backing store.
#include "platform/qt/window/hack_window.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "base/rounding.h"

#include "platform/qt/window/scale.h"
#include "platform/qt/window/visibility_watch.h"
#include "platform/qt/window/window_fit.h"
#include "platform/qt/window/x11_requests.h"

namespace hoshi {

HackWindow::Host HackWindow::watchHost(std::uint32_t id) {
    xcb_connection_t* c = x11::qtConnection();
    if (!c) return {true, std::nullopt};
    const std::optional<x11::Size> size = x11::watchStructure(c, id);
    if (!size) return {false, std::nullopt};
    return {false, QSize(size->width, size->height)};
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
    presenter_ = std::make_unique<Presenter>(this, surface_);
    fitImage();
    create();
    ownId_ = static_cast<std::uint32_t>(winId());
}

HackWindow::~HackWindow() {
    qGuiApp->removeNativeEventFilter(this);
}

double HackWindow::logicalDpi() const {
    return logicalDpiOf(*this);
}

double HackWindow::toTwips(double logicalPixels) const {
    return logicalToTwips(logicalPixels, logicalDpi());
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

void HackWindow::fitImage() {
    surface_.setScale(logicalDpi(), devicePixelRatio());
    surface_.resize(imagePixels());
    if (presenter_) presenter_->fit(size(), imagePixels());
}

void HackWindow::unload() {
    QCoreApplication::quit();
}

Colour HackWindow::desktopColour() const {
    return desktopColourOfTheme();
}

void HackWindow::start() {
    visibility_ = std::make_unique<VisibilityWatch>(
        this,
        [this](bool seen) {
            if (!(core_ && !gone_)) return;
            core_->onVisibility(seen);
            flush();
        },
        hostId_);
    started_ = true;
    show();
    if (!host_) lower();
    dispatchResize();
}

QSize HackWindow::heldPixels(QSize logical) const {
    const QRect screens = screen() ? screen()->virtualGeometry() : QRect();
    const Extent e = heldExtent(logical.width(), logical.height(),
                                {screens.x(), screens.y(), screens.width(), screens.height()});
    return QSize(e.width, e.height);
}

void HackWindow::followHost(QSize hostPixels) {
    if (gone_) return;
    // A host larger than all the screens together (a locker may make its window any size) gets
    // a clock of that area in its top-left corner, drawn as on a window of that size; the rest of
    // the host stays the host's. Nobody could see more of it at once.
    const double dpr = devicePixelRatio();
    const QRect fill(QPoint(0, 0), heldPixels(QSize(roundEven(hostPixels.width() / dpr),
                                                    roundEven(hostPixels.height() / dpr))));
    if (geometry() != fill) setGeometry(fill);
}

void HackWindow::hostDestroyed() {
    if (gone_) return;
    gone_ = true;
    if (onHostGone) onHostGone();
}

void HackWindow::resizeEvent(QResizeEvent*) {
    fitImage();
    dispatchResize();
}

void HackWindow::dispatchResize() {
    if (!core_ || !started_ || gone_ || size() == laidOut_) return;
    laidOut_ = size();
    core_->onResize();
    // Resize has cleared the image and drawn what it draws at once; the window shows all of it.
    surface_.takeDirtyRegion();
    render(QRegion(QRect(QPoint(0, 0), size())));
}

void HackWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed() || gone_) return;
    // Only the window system's exposes arrive here: the program's own repaints go straight to
    // the backing store.
    if (core_ && started_) core_->onPaint();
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
    presenter_->present(region);
}

bool HackWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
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
    return false;
}

}  // namespace hoshi
