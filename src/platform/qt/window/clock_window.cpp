// The frameless clock window: the screens draw into its backing store, events go to the core and
// to the placement model, which lets the core read back at once what it has written.
#include "platform/qt/window/clock_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>

#include "base/app_name.h"
#include "base/rounding.h"
#include "platform/qt/process/process_age.h"
#include "platform/qt/window/activation.h"
#include "platform/qt/window/scale.h"
#include "platform/qt/window/visibility_watch.h"
#include "platform/qt/window/x11_requests.h"

namespace hoshi {

namespace {

Placement::Ms now() {
    return std::chrono::duration_cast<Placement::Ms>(
        std::chrono::steady_clock::now().time_since_epoch());
}

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

ClockWindow::ClockWindow()
    : presenter_(this, surface_),
      wayland_(onWayland()),
      placement_(*this, !wayland_, x11::qtConnection() != nullptr) {
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(QString::fromStdString(kAppName));
    logFirstFrames_ = qEnvironmentVariableIsSet("HOSHI_LOG_FIRST_FRAME");
    updateScale();
    // Load already draws and reads pixels (the palettes probe one at (100, 100) twips), before
    // the window is shown: give it an image of the initial normal size to do that on.
    const double dpr = devicePixelRatio();
    const Bounds normal = placement_.normalPixels();
    surface_.resize(QSize(roundEven(normal.width * dpr), roundEven(normal.height * dpr)));
    create();  // the native window, so that it can carry the task-bar state before it is shown
    connect(this, &QWindow::screenChanged, this, [this] {
        watchScreen();
        updateScale();
        placement_.screenChanged();
    });
    watchScreen();
    connect(this, &QWindow::windowStateChanged, this, [this] {
        syncScreens();
        placement_.stateChanged(statesOf(QWindow::windowStates()));
        wakeForHeldSize();
    });
    heldSizeTimer_.setSingleShot(true);
    heldSizeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&heldSizeTimer_, &QTimer::timeout, this, [this] {
        syncScreens();
        placement_.timePassed(now());
        wakeForHeldSize();
    });
    // X11 keeps the backing store in memory shared with the X server, and the offscreen platform
    // in a plain image; either stays valid between paints, and the screens draw into it directly.
    // A compositor's buffers change hands at every frame: there the surface keeps its own image.
    presenter_.drawDirectWherePossible();
    // Kept off the task bar on X11; the state has to be on the window before it is mapped.
    if (xcb_connection_t* c = x11::qtConnection())
        x11::skipTaskBar(c, static_cast<std::uint32_t>(winId()));
}

ClockWindow::~ClockWindow() = default;

void ClockWindow::watchScreen() {
    QObject::disconnect(screenWatch_);
    QScreen* s = screen();
    if (!s) return;
    // A compositor changes an output's scale without moving any window to another screen, and
    // Qt 6.4's Wayland plugin takes a window's scale from its screen only when it makes its own
    // window for this one: the clock would go on drawing at the old scale, upscaled and blocky,
    // or at four times the pixels needed. The screen reports its new logical size before it
    // takes the new scale, so the scales are compared once the screen's reports are all in.
    screenWatch_ = connect(
        s, &QScreen::geometryChanged, this, [this] { followScale(); }, Qt::QueuedConnection);
}

void ClockWindow::followScale() {
    const QScreen* s = screen();
    if (!wayland_ || !s || !placement_.shown() || placement_.closing() ||
        s->devicePixelRatio() == devicePixelRatio())
        return;
    // Showing the window again makes the plugin's window anew, in the states this one holds,
    // and at the screen's scale.
    destroy();
    QWindow::show();
    updateScale();
    placement_.screenChanged();
}

double ClockWindow::logicalDpi() const {
    return logicalDpiOf(*this);
}

int ClockWindow::toLogical(double twips) const {
    return twipsToLogical(twips, logicalDpi());
}

double ClockWindow::toTwips(double logicalPixels) const {
    return logicalToTwips(logicalPixels, logicalDpi());
}

void ClockWindow::unload() {
    close();
}

Colour ClockWindow::desktopColour() const {
    return desktopColourOfTheme();
}

void ClockWindow::showAsRequested() {
    if (!endSignals_) {
        // The end of the session or a kill would otherwise end the program without Unload, and
        // the window's bounds and colours would not be stored.
        endSignals_ = std::make_unique<TerminationSignals>([this] { close(); });
        if (!endSignals_->watching()) endSignals_.reset();
    }
    if (!visibility_) {
        visibility_ = std::make_unique<VisibilityWatch>(this, [this](bool seen) {
            if (!(core_ && !placement_.closing())) return;
            core_->onVisibility(seen);
            flush();
        });
    }
    updateScale();
    placement_.setWindowManager(windowManagerRuns());
    const QPoint pointer = QCursor::pos();
    placement_.show({pointer.x(), pointer.y()});
    requestActivate();  // Escape must reach the clock at once
}

void ClockWindow::comeForward(const ShowRequest& marks) {
    if (!placement_.shown() || placement_.closing()) return;
    // The window manager un-minimises a window when it activates it; without one, the window is
    // mapped again here, and the state that that gives is taken over like any other.
    if (isMinimised()) QWindow::setWindowStates(QWindow::windowStates() & ~Qt::WindowMinimized);
    raise();
    activate(*this, marks);
}

void ClockWindow::fitImage() {
    const QSize size = devicePixels();
    presenter_.fit(heldPixels(), size);
    if (!presenter_.direct()) surface_.resize(size);
}

void ClockWindow::present(const QRegion& logical) {
    if (!handle() || !isExposed() || logical.isEmpty()) return;
    presenter_.present(logical);
    const QRegion& area = presenter_.lastSent();
    lastShown_ = area;
    ++flushCount_;
    qint64 shown = 0;
    for (const QRect& r : area) shown += static_cast<qint64>(r.width()) * r.height();
    const QSize held = heldPixels();
    if (largeFrame_ && shown * 2 >= static_cast<qint64>(held.width()) * held.height()) {
        largeFrame_();
    }
    if (logFirstFrames_ && !firstFrameLogged_) {
        firstFrameLogged_ = true;
        std::fprintf(stderr, "first frame: %.0f ms after start\n", msSinceProcessStart());
    }
}

void ClockWindow::flush() {
    const QRegion dirty = surface_.takeDirtyLogicalRegion();
    // A tick that changed no pixel sends nothing at all.
    if (!dirty.isEmpty()) present(dirty);
}

void ClockWindow::finish() {
    if (unloadDone_) return;
    placement_.close();
    unloadDone_ = true;
    if (core_) core_->onUnload();
}

void ClockWindow::raiseResize() {
    if (!core_) return;
    core_->onResize();
    flush();
}

void ClockWindow::exposeEvent(QExposeEvent*) {
    // A close takes the window system's surface away, and an expose sent before the close may
    // still come: there is nothing left to show it on.
    if (placement_.closing() || !handle()) return;
    if (!isExposed()) {
        placement_.unmapped();
        return;
    }
    if (!placement_.isMapped()) {
        syncScreens();
        placement_.mapped(placeOnServer());
    }
    // Only the window system's exposes count as Paint; the program's own flushes do not.
    if (core_ && !placement_.closing()) core_->onPaint();
    // The backing store holds the whole window: what was covered is shown again from there, and
    // with it whatever was drawn and not shown yet.
    fitImage();
    surface_.takeDirtyRegion();
    present(QRect(QPoint(), heldPixels()));
}

void ClockWindow::resizeEvent(QResizeEvent*) {
    updateScale();
    placement_.resized(boundsOf(geometry()), now());
    wakeForHeldSize();
}

void ClockWindow::moveEvent(QMoveEvent*) {
    syncScreens();
    placement_.moved(boundsOf(geometry()), now());
    wakeForHeldSize();
}

void ClockWindow::wakeForHeldSize() {
    const std::optional<Placement::Ms> at = placement_.wakeAt();
    if (!at) {
        heldSizeTimer_.stop();
        return;
    }
    heldSizeTimer_.start(static_cast<int>(std::max<Placement::Ms::rep>(0, (*at - now()).count())));
}

void ClockWindow::closeEvent(QCloseEvent* e) {
    finish();
    e->accept();  // unloading is never cancelled
}

}  // namespace hoshi
