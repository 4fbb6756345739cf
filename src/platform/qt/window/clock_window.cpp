// The frameless clock window: the screens draw into its backing store, events go to the core,
// and a model of its placement lets the core read back at once what it has written.
#include "platform/qt/window/clock_window.h"

#include <QCloseEvent>
#include <QExposeEvent>
#include <QGuiApplication>

#include <cstdio>

#include "base/app_name.h"
#include "base/rounding.h"
#include "platform/qt/process/large_blocks.h"
#include "platform/qt/process/process_age.h"
#include "platform/qt/window/activation.h"
#include "platform/qt/window/scale.h"
#include "platform/qt/window/visibility_watch.h"
#include "platform/qt/window/x11_requests.h"

namespace hoshi {

ClockWindow::ClockWindow() : presenter_(this, surface_) {
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    wayland_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    setTitle(QString::fromStdString(kAppName));
    logFirstFrames_ = qEnvironmentVariableIsSet("HOSHI_LOG_FIRST_FRAME");
    updateScale();
    // Load already draws and reads pixels (the palettes probe one at (100, 100) twips), before
    // the window is shown: give it an image of the initial normal size to do that on.
    const double dpr = devicePixelRatio();
    const QSize normal = normalPixels().size();
    surface_.resize(QSize(roundEven(normal.width() * dpr), roundEven(normal.height() * dpr)));
    create();  // the native window, so that it can carry the task-bar state before it is shown
    connect(this, &QWindow::screenChanged, this, [this] {
        updateScale();
        fitImage();
        dispatchResize();
    });
    connect(this, &QWindow::windowStateChanged, this, [this] { stateChanged(); });
    // The window manager sends the state right behind the size, in the same burst of events; a
    // quarter of a second is far beyond that, and short enough that no user sees the wait.
    sizeHeld_.setSingleShot(true);
    sizeHeld_.setInterval(250);
    connect(&sizeHeld_, &QTimer::timeout, this, [this] { settleHeldSize(); });
    // X11 keeps the backing store in memory shared with the X server, and the offscreen platform
    // in a plain image; either stays valid between paints, and the screens draw into it directly.
    // A compositor's buffers change hands at every frame: there the surface keeps its own image.
    presenter_.drawDirectWherePossible();
    // Kept off the task bar on X11; the state has to be on the window before it is mapped.
    if (xcb_connection_t* c = x11::qtConnection())
        x11::skipTaskBar(c, static_cast<std::uint32_t>(winId()));
}

ClockWindow::~ClockWindow() = default;

bool ClockWindow::placesItself() const {
    return !wayland_;
}

bool ClockWindow::live() const {
    return shown_ && !closing_ && state_ == kNormal && !awaitingNormal_ && !imposed_;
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
            if (!(core_ && !closing_)) return;
            core_->onVisibility(seen);
            flush();
        });
    }
    shown_ = true;
    updateScale();
    if (!boundsGiven_) openAtPointer();
    // A window that starts minimised is one that the user cannot find: it is kept off the task
    // bar, so nothing on the desktop shows it.
    if (state_ == kMinimised) state_ = kNormal;
    // Stored bounds may come from a larger screen, or from none: the window opens wholly on the
    // screen it belongs to, and that is also what Unload stores.
    fitNormalTo(openingArea(), true);
    applyNormalGeometry();  // Qt keeps it as the normal geometry of a maximised window
    fitImage();
    if (state_ == kMaximised) {
        showMaximized();
        maximiseWithoutManager();
    } else {
        QWindow::show();
    }
    requestActivate();  // Escape must reach the clock at once
}

void ClockWindow::comeForward(const ShowRequest& marks) {
    if (!shown_ || closing_) return;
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
    if (!isExposed() || logical.isEmpty()) return;
    presenter_.present(logical);
    const QRegion& area = presenter_.lastSent();
    lastShown_ = area;
    ++flushCount_;
    const auto now = std::chrono::steady_clock::now();
    qint64 shown = 0;
    for (const QRect& r : area) shown += static_cast<qint64>(r.width()) * r.height();
    const QSize held = heldPixels();
    if (shown * 2 >= static_cast<qint64>(held.width()) * held.height()) {
        returnHeapAt_ = now + std::chrono::seconds(5);
    } else if (returnHeapAt_ && now >= *returnHeapAt_) {
        returnHeapAt_.reset();
        returnFreedHeap();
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
    closing_ = true;
    // A window minimised when the session ends is stored in the state it comes back in, so that
    // the next start shows it.
    if (state_ == kMinimised) state_ = beforeMinimised_;
    unloadDone_ = true;
    if (core_) core_->onUnload();
}

void ClockWindow::dispatchResize() {
    if (!core_ || !shown_ || closing_) return;
    // Resize sets the minimum size through the setters, which would raise Resize inside
    // Resize; run those once more after the handler instead of nesting them.
    if (resizeDepth_ > 0) {
        resizePending_ = true;
        return;
    }
    ++resizeDepth_;
    int rounds = 0;
    do {
        resizePending_ = false;
        core_->onResize();
    } while (resizePending_ && ++rounds < 4);
    --resizeDepth_;
    resizedFor_ = devicePixels();
    flush();
}

void ClockWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) {
        mapped_ = false;
        return;
    }
    // The window manager places a new window before it shows it: by the first expose the server
    // knows the place for certain.
    if (!mapped_) {
        mapped_ = true;
        adoptPlaceOnServer();
    }
    // Only the window system's exposes count as Paint; the program's own flushes do not.
    if (core_ && !closing_) core_->onPaint();
    // The backing store holds the whole window: what was covered is shown again from there, and
    // with it whatever was drawn and not shown yet.
    fitImage();
    surface_.takeDirtyRegion();
    present(QRect(QPoint(), heldPixels()));
}

void ClockWindow::resizeEvent(QResizeEvent*) {
    updateScale();
    const bool outside = !ownGeometry_ && shown_;  // else the setter raises Resize itself
    if (outside) checkImposed();
    if (outside) {
        adoptRealGeometry();
        // The window system's answer to an earlier request may come after a later one of ours,
        // so any report can be too large, not only the first after a resize from outside.
        holdToDesktop(true);
    }
    fitImage();
    // The window system's answer to a change of our own that the core has seen already.
    if (outside && devicePixels() == resizedFor_) return;
    if (outside) dispatchResize();
}

void ClockWindow::moveEvent(QMoveEvent*) {
    if (ownGeometry_ || !shown_) return;
    adoptRealGeometry();
    // A report that only moves the window may still carry a size from an earlier request: Qt
    // raises no Resize when the size equals the last one it told of, which our own requests do
    // not change.
    holdToDesktop(false);
}

void ClockWindow::stateChanged() {
    if (!shown_ || closing_) return;
    // The window manager changed the state; our own changes arrive here already modelled.
    const int real = isMinimised() ? kMinimised
                     : (isMaximised() || (QWindow::windowStates() & Qt::WindowFullScreen))
                         ? kMaximised
                         : kNormal;
    if (real == state_) return;
    // The compositor kept the window in a state other than the one asked for.
    if (real != kNormal) awaitingNormal_ = false;
    // A size held for this state was the maximise's, never the normal window's.
    if (real == kMaximised) sizeHeld_.stop();
    const bool minimisedChanged = (real == kMinimised) != (state_ == kMinimised);
    takeState(real);
    adoptRealGeometry(true);
    // Minimising or restoring keeps the size, so no resize event tells the core about it.
    if (minimisedChanged) dispatchResize();
}

void ClockWindow::compositorReported() {
    // Qt has just taken over the states that the window system reports.
    reported_ = QWindow::windowStates();
    if (!awaitingNormal_ || closing_ || (reported_ & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    awaitingNormal_ = false;
    if (state_ != kNormal) return;
    // Now, and only now, the window may take a size of its own again.
    if (QWindow::size() != normalPixels().size()) applyNormalGeometry();
    dispatchResize();
}

void ClockWindow::closeEvent(QCloseEvent* e) {
    finish();
    e->accept();  // unloading is never cancelled
}

}  // namespace hoshi
