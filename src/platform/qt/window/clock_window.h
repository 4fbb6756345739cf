// The desk clock's real window: a frameless top-level window whose backing store is the image that
// the screens draw on, which turns Qt's events into the core's window events, and answers the
// core's questions about placement in twips.
#pragma once

#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/qt/draw/surface.h"
#include "platform/qt/process/request_channel.h"
#include "platform/qt/process/termination_signals.h"
#include "platform/qt/window/presenter.h"
#include "platform/qt/window/window_fit.h"
#include "platform/window_events.h"
#include "platform/window_host.h"

namespace hoshi {

class VisibilityWatch;

class ClockWindow : public QWindow, public WindowHost {
    Q_OBJECT
public:
    ClockWindow();
    ~ClockWindow() override;

    QtSurface& surface() { return surface_; }
    // The handlers that receive the window's events; none are called before this.
    void attach(WindowEvents* core) { core_ = core; }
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
    bool placesItself() const;  // the window system lets the program place its window
    bool live() const;          // shown, in the normal state and not closing
    void compositorReported();  // the window system has reported the window's states
    QRect normalPixels() const;
    QRect maximisedPixels() const;
    // The window's size as the image and the backing store take it: the window system's report,
    // held to the screens.
    QSize heldPixels() const;
    QSize devicePixels() const;
    void updateScale();
    void applyNormalGeometry();
    void moveTo();    // applies top_/left_, or starts the system move under a compositor
    void resizeTo();  // applies width_/height_, or starts the system resize, then raises Resize
    // Takes the window system's geometry as the normal bounds. A size that may be a maximise's,
    // sent before its state, is held until the state is known, unless it is known already.
    // Neither happens while a drag of the user's own is under way.
    void adoptRealGeometry(bool stateKnown = false);
    bool mayBeMaximising() const;
    // The held size was no maximise's (no state came, or the user went on with the window as it
    // is): the normal bounds take it now.
    void settleHeldSize();
    // The answers are the window's real bounds: it is maximised, or its size is held.
    bool answersRealBounds() const;
    // Whether the compositor's last size for a window it reports normal is a tile's.
    void checkImposed();
    void takeState(int state);
    // Where the server has the window, in logical pixels; nothing off X11.
    std::optional<QPoint> placeOnServer() const;
    // Takes the place from the server once the window is mapped: a window manager may have put it
    // there without a word to Qt, whose own idea of the place is then wrong until corrected.
    void adoptPlaceOnServer();
    // The free area (in logical pixels) of the screen that holds the normal window's centre,
    // else of the primary screen; and the smallest rectangle around the free areas of all.
    Bounds openingArea() const;
    Bounds desktopArea() const;
    Bounds screensArea() const;  // the smallest rectangle around the screens, panels and all
    // With no stored bounds, the normal window opens on the screen that holds the pointer.
    void openAtPointer();
    // Without a window manager nobody maximises the window: it takes its screen's free area itself.
    void maximiseWithoutManager();
    // Fits the normal bounds to an area, moving them too when asked; true when any changed.
    bool fitNormalTo(const Bounds& area, bool move);
    // After a resize (or a move) from outside: no larger than the desktop, and wholly on it after
    // a resize.
    void holdToDesktop(bool resized);
    void dispatchResize();
    void leave();
    void stateChanged();
    // Gives the backing store and the image the window's size, keeping what the image holds.
    void fitImage();
    void present(const QRegion& logical);  // sends that part of the backing store to the screen
    bool isMaximised() const { return QWindow::windowStates() & Qt::WindowMaximized; }
    bool isMinimised() const { return QWindow::windowStates() & Qt::WindowMinimized; }
    void mouseAt(QMouseEvent* e, double& x, double& y) const;
    void adoptPlaceOfPress(const QMouseEvent* e);

    WindowEvents* core_ = nullptr;
    QtSurface surface_;
    Presenter presenter_;
    QRegion lastShown_;
    int flushCount_ = 0;
    // When the heap's freed pages go back, a while after a whole screen was drawn anew: by then
    // what built it has been freed.
    std::optional<std::chrono::steady_clock::time_point> returnHeapAt_;
    QSize resizedFor_;        // the size in device pixels that the core last ran Resize for
    bool imEnabled_ = false;  // whether the input method may serve the window
    bool wayland_ = false;
    bool shown_ = false;
    bool closing_ = false;
    bool unloadDone_ = false;
    // The window as the core set it: the state, and the normal bounds in twips. Reads answer
    // from here at once, as the window system may take its time to follow.
    int state_ = kMaximised;
    int beforeMinimised_ = kMaximised;  // the state that a minimised window comes back in
    // Runs while a size from the window system is held: xfwm4, fluxbox and icewm send the size of
    // a maximise before its state.
    QTimer sizeHeld_;
    double top_ = 495, left_ = 495, width_ = 6000, height_ = 4500;
    bool ownGeometry_ = false;  // a geometry change of our own making is under way
    // A compositor holds the window maximised or full screen until it answers a restore; until
    // then the window keeps the size it was configured to.
    bool awaitingNormal_ = false;
    // The states that the window system last reported; a compositor's maximised state outlives
    // a minimise that Qt counts as the only state.
    Qt::WindowStates reported_;
    bool boundsGiven_ = false;  // a place was set before the window was shown
    bool mapped_ = false;       // the window system has shown the window since it was last hidden
    int resizeDepth_ = 0;
    bool resizePending_ = false;
    bool leftHeld_ = false;  // a left-button drag is under way
    // The button of a double click whose release is still to come: the core saw the first click
    // of the gesture, and the second is kept from it.
    Qt::MouseButton swallowed_ = Qt::NoButton;
    bool systemMoveStarted_ = false;
    bool systemResizeStarted_ = false;
    bool pressing_ = false;  // the core is handling a press of the left button
    // A tiling compositor (sway) holds the window at a size of its own, which Qt 6.4 does not
    // report as a state: the window is then no normal window, though Qt reports it as one.
    bool imposed_ = false;
    int asked_ = kMaximised;  // the last state other than minimised that the core asked for
    // HOSHI_LOG_FIRST_FRAME: report on stderr when the first frame reaches the screen.
    bool logFirstFrames_ = false;
    bool firstFrameLogged_ = false;
    std::unique_ptr<TerminationSignals> endSignals_;
    std::unique_ptr<VisibilityWatch> visibility_;  // tells the core when nobody can see it
};

}  // namespace hoshi
