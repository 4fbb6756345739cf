// The desk clock's real window: a frameless top-level window whose backing store is the image that
// the screens draw on, which turns Qt's events into the core's window events and into the inputs
// of the placement model, whose answers about placement in twips it passes on to the core.
#pragma once

#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/qt/draw/surface.h"
#include "platform/qt/process/request_channel.h"
#include "platform/qt/process/termination_signals.h"
#include "platform/qt/window/placement.h"
#include "platform/qt/window/presenter.h"
#include "platform/window_events.h"
#include "platform/window_host.h"

namespace hoshi {

class VisibilityWatch;

// Qt's rectangles and the placement model's bounds, both in logical pixels.
inline Bounds boundsOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}
inline QRect rectOf(const Bounds& b) {
    return QRect(b.left, b.top, b.width, b.height);
}
// Qt's window states as the model's flags.
inline unsigned statesOf(Qt::WindowStates s) {
    return ((s & Qt::WindowMinimized) ? kStateMinimised : 0u) |
           ((s & Qt::WindowMaximized) ? kStateMaximised : 0u) |
           ((s & Qt::WindowFullScreen) ? kStateFullScreen : 0u);
}

class ClockWindow : public QWindow, public WindowHost, private PlacementOutput {
    Q_OBJECT
public:
    ClockWindow();
    ~ClockWindow() override;

    QtSurface& surface() { return surface_; }
    // The handlers that receive the window's events; none are called before this.
    void attach(WindowEvents* core) { core_ = core; }
    // Called after each frame shown that covered at least half of the window, as a whole screen
    // drawn anew does.
    void onLargeFrame(std::function<void()> f) { largeFrame_ = std::move(f); }
    // Shows the window in the state and at the bounds asked for so far. From then on the signals
    // that ask a program to end (SIGTERM, SIGINT, SIGHUP) close it the normal way.
    void showAsRequested();
    // The watcher of those signals, once the window is shown; null when another window has it.
    const TerminationSignals* endSignals() const { return endSignals_.get(); }
    // Lets the window show what was drawn since the last call, and only that.
    void flush();
    // The region of the window that the last flush sent to the window system, in logical pixels,
    // and how many flushes sent anything, for the tests.
    const QRegion& lastShown() const { return lastShown_; }
    int flushCount() const { return flushCount_; }
    // True when the surface draws straight into the window's backing store (X11 and the offscreen
    // platform); elsewhere it keeps an image of its own that is copied over.
    bool drawsOnBackingStore() const { return presenter_.direct(); }
    // Brings the window back to the user, as a second start asks: un-minimised, raised and with
    // the focus, as far as the window system lets a program do that with the marks that the
    // start passed on.
    void comeForward(const ShowRequest& marks = {});
    // Runs Unload if the window has not closed yet (the event loop ended some other way).
    void finish();
    bool unloadDone() const { return unloadDone_; }

    // WindowHost. These hide QWindow's functions of the same names; the code of this class says
    // QWindow:: where it means the window's own.
    double top() const override;
    double left() const override;
    double width() const override;
    double height() const override;
    void setTop(double twips) override;
    void setLeft(double twips) override;
    void setWidth(double twips) override;
    void setHeight(double twips) override;
    int windowState() const override;
    void setWindowState(int state) override;
    void setMousePointer(int pointer) override;
    void unload() override;
    bool detachInputMethod() override;
    bool attachInputMethod(bool saved) override;
    Colour desktopColour() const override;

    double logicalDpi() const;
    int toLogical(double twips) const;
    double toTwips(double logicalPixels) const;

protected:
    bool event(QEvent* e) override;
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // PlacementOutput: the model's requests, carried out on Qt's window.
    Bounds applyGeometry(const Bounds& geometry) override;
    Bounds applyState(int state, bool show) override;
    void beginSystemMove() override;
    void beginSystemResize() override;
    void raiseResize() override;
    // Gives the backing store and the image the window's size, keeping what the image holds.
    void fitImage() override;

    // Tells the model of the screens and their scale as Qt has them now, and gives the window
    // its minimum size at that scale.
    void updateScale();
    // Follows a change of the scale of the window's screen while the window stays on it.
    void watchScreen();
    void followScale();
    void syncScreens();
    // Runs the held-size timer until the model's next moment of use, or stops it.
    void wakeForHeldSize();
    // The window's size as the image and the backing store take it: the window system's report,
    // held to the screens.
    QSize heldPixels() const;
    QSize devicePixels() const;
    // Where the server has the window, in logical pixels; nothing off X11.
    std::optional<PixelPoint> placeOnServer() const;
    bool windowManagerRuns() const;
    void leave();
    void present(const QRegion& logical);  // sends that part of the backing store to the screen
    bool isMinimised() const { return QWindow::windowStates() & Qt::WindowMinimized; }
    void mouseAt(QMouseEvent* e, double& x, double& y) const;

    WindowEvents* core_ = nullptr;
    QtSurface surface_;
    Presenter presenter_;
    QRegion lastShown_;
    int flushCount_ = 0;
    std::function<void()> largeFrame_;
    QMetaObject::Connection screenWatch_;
    bool imEnabled_ = false;  // whether the input method may serve the window
    bool wayland_ = false;
    bool unloadDone_ = false;
    // The window's place, state and drag, kept by the model; the timer wakes it when a size from
    // the window system has waited long enough for its state.
    Placement placement_;
    QTimer heldSizeTimer_;
    // The button of a double click whose release is still to come: the core saw the first click
    // of the gesture, and the second is kept from it.
    Qt::MouseButton swallowed_ = Qt::NoButton;
    // HOSHI_LOG_FIRST_FRAME: report on stderr when the first frame reaches the screen.
    bool logFirstFrames_ = false;
    bool firstFrameLogged_ = false;
    std::unique_ptr<TerminationSignals> endSignals_;
    std::unique_ptr<VisibilityWatch> visibility_;  // tells the core when nobody can see it
};

}  // namespace hoshi
