// The clock window's place and state as a model of its own, in plain C++: the core's bounds and
// state requests, the window system's reports and the user's gestures go in; the requests to the
// window system, the Resize to raise and the bounds and state to store come out. The Qt window
// only translates its events into these inputs and carries out the outputs.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/qt/window/window_fit.h"
#include "platform/window_host.h"

namespace hoshi {

// A point in logical pixels.
struct PixelPoint {
    int x = 0;
    int y = 0;

    bool operator==(const PixelPoint&) const = default;
};

// One screen, in logical pixels: its whole area and the part that panels leave free.
struct Monitor {
    Bounds whole;
    Bounds free;
};

// The states that the window system holds for the window, as flags that combine.
enum WindowStateFlag : unsigned {
    kStateMinimised = 1,
    kStateMaximised = 2,
    kStateFullScreen = 4,
};

// What the model asks of the window system and of the core. Each request to the window system
// returns the window's geometry as the program's side holds it right after the request: some
// platforms take a request at once, others only once the window system has answered.
class PlacementOutput {
public:
    virtual ~PlacementOutput() = default;
    // Logical pixels. A window that does not place itself has only its size changed.
    virtual Bounds applyGeometry(const Bounds& geometry) = 0;
    // Asks for kNormal, kMinimised or kMaximised; `show` maps the window in that state first.
    virtual Bounds applyState(int state, bool show) = 0;
    // Hands the drag over to the window system, for the rest of the press.
    virtual void beginSystemMove() = 0;
    virtual void beginSystemResize() = 0;  // from the bottom-right corner
    // The core's Resize handler.
    virtual void raiseResize() = 0;
    // The image and the backing store take the window's present size.
    virtual void fitImage() = 0;
};

class Placement {
public:
    using Ms = std::chrono::milliseconds;  // since any fixed moment the caller likes

    // How long a size that may be a maximise's waits for the state. The window manager sends the
    // state right behind the size, in the same burst of events; a quarter of a second is far
    // beyond that, and short enough that no user sees the wait.
    static constexpr Ms kHeldSizeWait{250};

    // `placesItself`: the program sets its window's place (X11); a compositor places windows
    // itself. `x11`: an X server, whose window managers may send a maximise's size before its
    // state, and where without a window manager nobody maximises the window but itself.
    Placement(PlacementOutput& out, bool placesItself, bool x11);

    // The surroundings, kept up to date by the caller. `current` is the screen that the window
    // system has the window on.
    void setMonitors(std::vector<Monitor> monitors, std::size_t primary, std::size_t current);
    void setScale(double logicalDpi, double devicePixelRatio);
    // Whether a window manager runs: without one nobody maximises the window but itself.
    void setWindowManager(bool runs) { windowManager_ = runs; }

    // The core's bounds in twips and its state, as it set them; reads answer at once, as the
    // window system may take its time to follow.
    double top() const;
    double left() const;
    double width() const;
    double height() const;
    int state() const;
    void setTop(double twips);
    void setLeft(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void setState(int state);

    // Shows the window in the state and at the bounds asked for so far; `pointer` is where the
    // pointer is, whose screen a window without stored bounds opens on.
    void show(PixelPoint pointer);
    // From here on the bounds and state are those that Unload stores: a minimised window is
    // stored in the state it comes back in.
    void close();
    bool shown() const { return shown_; }
    bool closing() const { return closing_; }

    // The window system's reports, with the moment each came.
    void resized(const Bounds& geometry, Ms now);
    void moved(const Bounds& geometry, Ms now);
    void stateChanged(unsigned states);    // any change of the states, our own requests too
    void statesReported(unsigned states);  // a change that the window system reported
    // The window is shown on the screen; `serverPlace` is where the X server has it, if known.
    void mapped(std::optional<PixelPoint> serverPlace);
    void unmapped() { mapped_ = false; }
    bool isMapped() const { return mapped_; }
    void screenChanged();
    // The clock's time has come to `now`; a held size may have waited long enough.
    void timePassed(Ms now);
    // When timePassed is next of use; nothing when no size waits.
    std::optional<Ms> wakeAt() const { return heldUntil_; }

    // The left button's press, with the window's top-left corner on the screen as the press's
    // event tells it; pressHandled once the core has seen the press; the release.
    void leftPressed(PixelPoint windowCorner);
    void pressHandled() { pressing_ = false; }
    void leftReleased();
    // The core shows the move or resize pointer (MousePointer).
    void pointerShown(int pointer);

    // Shown, in the normal state and not closing: a window the user may move and resize.
    bool live() const;
    bool leftHeld() const { return leftHeld_; }
    // Where the pointer's positions count from during a drag of a window that places itself:
    // the place the window was asked to be, not where the window system has got it to so far.
    std::optional<PixelPoint> dragOrigin() const;
    // The normal bounds in logical pixels, as the core set them.
    Bounds normalPixels() const;
    // The window's smallest size in logical pixels.
    Extent minimum() const;
    int toLogical(double twips) const;
    double toTwips(double logicalPixels) const;

private:
    // The window's present states, as the program's side holds them.
    bool maximised() const { return states_ & kStateMaximised; }
    bool minimised() const { return states_ & kStateMinimised; }
    bool fullScreen() const { return states_ & kStateFullScreen; }
    Bounds maximisedPixels() const;
    Bounds screensArea() const;  // the smallest rectangle around the screens, panels and all
    Bounds desktopArea() const;  // the smallest rectangle around the screens' free areas
    // The free area of the screen that holds the normal window, or of the window's screen under a
    // compositor.
    Bounds openingArea() const;
    std::size_t screenFor(const Bounds& window) const;
    // The size in device pixels that the image takes for the present geometry.
    Extent devicePixels() const;
    void apply(const Bounds& geometry);
    void applyNormalGeometry();
    void openAtPointer(PixelPoint pointer);
    void maximiseWithoutManager();
    bool fitNormalTo(const Bounds& area, bool move);
    void holdToDesktop(bool resized);
    void moveTo();
    void resizeTo();
    void dispatchResize();
    // Takes the window system's geometry as the normal bounds. `now` is the moment of a report
    // that may be a maximise's size sent before its state; nothing when the state is known.
    void adoptRealGeometry(std::optional<Ms> now);
    bool mayBeMaximising() const;
    void settleHeldSize();
    bool answersRealBounds() const;
    void checkImposed();
    void takeState(int state);
    bool heldSize() const { return heldUntil_.has_value(); }

    PlacementOutput& out_;
    const bool placesItself_;
    const bool x11_;
    bool windowManager_ = true;
    std::vector<Monitor> monitors_;
    std::size_t primary_ = 0;
    std::size_t current_ = 0;
    double dpi_ = 96;
    double dpr_ = 1;

    // The window as the core set it: the state, and the normal bounds in twips.
    int state_ = kMaximised;
    int beforeMinimised_ = kMaximised;  // the state that a minimised window comes back in
    int asked_ = kMaximised;  // the last state other than minimised that the core asked for
    double top_ = 495, left_ = 495, width_ = 6000, height_ = 4500;
    bool boundsGiven_ = false;  // a place was set before the window was shown

    // The window as the program's side holds it (logical pixels and states), and the states the
    // window system last reported: a compositor's maximised state outlives a minimise that
    // counts as the only state.
    Bounds geometry_;
    Bounds requested_;  // the geometry last asked for
    unsigned states_ = 0;
    unsigned reported_ = 0;
    bool shown_ = false;
    bool closing_ = false;
    bool mapped_ = false;  // the window system has shown the window since it was last hidden
    // A compositor holds the window maximised or full screen until it answers a restore; until
    // then the window keeps the size it was configured to.
    bool awaitingNormal_ = false;
    // A tiling compositor (sway) holds the window at a size of its own, which it does not report
    // as a state: the window is then no normal window, though reported as one.
    bool imposed_ = false;
    // Until when a size from the window system is held: xfwm4, fluxbox and icewm send the size of
    // a maximise before its state.
    std::optional<Ms> heldUntil_;

    bool applying_ = false;  // a geometry change of our own making is under way
    int resizeDepth_ = 0;
    bool resizePending_ = false;
    Extent resizedFor_;      // the size in device pixels that the core last ran Resize for
    bool leftHeld_ = false;  // a left-button drag is under way
    bool pressing_ = false;  // the core is handling a press of the left button
    bool systemMoveStarted_ = false;
    bool systemResizeStarted_ = false;
};

}  // namespace hoshi
