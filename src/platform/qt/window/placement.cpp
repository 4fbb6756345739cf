// The window's placement: the normal bounds in twips as the core set them, kept on the screens,
// asked of the window system and taken back from what the window system made of them.
#include "platform/qt/window/placement.h"

#include <algorithm>
#include <utility>

#include "base/rounding.h"
#include "platform/window_events.h"

namespace hoshi {

namespace {

constexpr double kTwipsInAnInch = 1440;

unsigned flagsOf(int state) {
    return state == kMinimised ? kStateMinimised : state == kMaximised ? kStateMaximised : 0u;
}

bool sameSize(const Bounds& a, const Bounds& b) {
    return a.width == b.width && a.height == b.height;
}

}  // namespace

Placement::Placement(PlacementOutput& out, bool placesItself, bool x11)
    : out_(out), placesItself_(placesItself), x11_(x11) {}

void Placement::setMonitors(std::vector<Monitor> monitors, std::size_t primary,
                            std::size_t current) {
    monitors_ = std::move(monitors);
    primary_ = primary < monitors_.size() ? primary : 0;
    current_ = current < monitors_.size() ? current : primary_;
}

void Placement::setScale(double logicalDpi, double devicePixelRatio) {
    dpi_ = logicalDpi > 0 ? logicalDpi : 96;
    dpr_ = devicePixelRatio > 0 ? devicePixelRatio : 1;
}

int Placement::toLogical(double twips) const {
    return roundEven(twips * dpi_ / kTwipsInAnInch);
}

double Placement::toTwips(double logicalPixels) const {
    return logicalPixels * kTwipsInAnInch / dpi_;
}

Extent Placement::minimum() const {
    return {toLogical(kMinWidth), toLogical(kMinHeight)};
}

Bounds Placement::normalPixels() const {
    return {toLogical(left_), toLogical(top_), toLogical(width_), toLogical(height_)};
}

Bounds Placement::maximisedPixels() const {
    // What the window system reports may be stale and larger than any screen.
    if (shown_) return fitToArea(geometry_, screensArea(), 1, 1);
    // Not shown yet: the area that a maximised window will take.
    return current_ < monitors_.size() ? monitors_[current_].free : normalPixels();
}

Bounds Placement::screensArea() const {
    std::vector<Bounds> whole;
    for (const Monitor& m : monitors_) whole.push_back(m.whole);
    return combinedArea(whole);
}

Bounds Placement::desktopArea() const {
    std::vector<Bounds> free;
    for (const Monitor& m : monitors_) free.push_back(m.free);
    return combinedArea(free);
}

std::size_t Placement::screenFor(const Bounds& window) const {
    std::vector<Bounds> whole;
    for (const Monitor& m : monitors_) whole.push_back(m.whole);
    return screenOf(window, whole, primary_);
}

Bounds Placement::openingArea() const {
    if (monitors_.empty()) return {};
    // Where a compositor opens the window is its own choice; the window's screen is all there
    // is to go by.
    if (!placesItself_) return monitors_[current_].free;
    return monitors_[screenFor(normalPixels())].free;
}

Extent Placement::devicePixels() const {
    // The window system may report any size that some client asked for, up to 32767 pixels
    // square; nothing larger than the screens is drawn.
    const Extent held = heldExtent(geometry_.width, geometry_.height, screensArea());
    return {std::max(1, roundEven(held.width * dpr_)), std::max(1, roundEven(held.height * dpr_))};
}

double Placement::top() const {
    return answersRealBounds() ? toTwips(maximisedPixels().top) : top_;
}
double Placement::left() const {
    return answersRealBounds() ? toTwips(maximisedPixels().left) : left_;
}
double Placement::width() const {
    return answersRealBounds() ? toTwips(maximisedPixels().width) : width_;
}
double Placement::height() const {
    return answersRealBounds() ? toTwips(maximisedPixels().height) : height_;
}

int Placement::state() const {
    if (!imposed_ || state_ == kMinimised) return state_;
    // A window in a tile has no normal bounds for the user to move or resize, as a maximised one
    // has none. Unload stores the state the clock asked for, which a tile did not change.
    return closing_ ? asked_ : kMaximised;
}

bool Placement::answersRealBounds() const {
    // While closing, the normal bounds are what Unload stores; a size still held is not one, nor
    // a tile's.
    return state_ == kMaximised || (heldSize() && !closing_) || (imposed_ && !closing_);
}

bool Placement::live() const {
    return shown_ && !closing_ && state_ == kNormal && !awaitingNormal_ && !imposed_;
}

std::optional<PixelPoint> Placement::dragOrigin() const {
    if (!(leftHeld_ && live() && placesItself_)) return std::nullopt;
    return PixelPoint{toLogical(left_), toLogical(top_)};
}

void Placement::apply(const Bounds& geometry) {
    const bool own = applying_;
    applying_ = true;
    requested_ = geometry;
    geometry_ = out_.applyGeometry(geometry);
    applying_ = own;
}

void Placement::applyNormalGeometry() {
    apply(normalPixels());
    // The window system answers later; the core draws for the new size at once.
    out_.fitImage();
}

void Placement::openAtPointer(PixelPoint pointer) {
    if (!placesItself_ || monitors_.size() < 2) return;
    // The default place is a corner of the screen that holds it; the window takes the same
    // corner of the pointer's screen.
    const Bounds shown = normalPixels();
    const std::size_t from = screenFor(shown);
    const std::size_t to = screenFor({pointer.x, pointer.y, 1, 1});
    if (from == to) return;
    const Bounds moved = movedOnto(shown, monitors_[from].whole, monitors_[to].whole);
    left_ = toTwips(moved.left);
    top_ = toTwips(moved.top);
}

void Placement::maximiseWithoutManager() {
    // Without a window manager nobody maximises the window: it takes its screen's free area.
    if (!placesItself_ || !x11_ || windowManager_ || !maximised() || monitors_.empty()) return;
    apply(monitors_[screenFor(normalPixels())].free);
}

bool Placement::fitNormalTo(const Bounds& area, bool move) {
    const Bounds shown = normalPixels();
    const Extent min = minimum();
    const Bounds fitted = fitToArea(shown, area, min.width, min.height);
    bool changed = false;
    // Only a bound that the fit changed is taken back into twips, so that a stored 6000 stays
    // 6000 at any resolution.
    const auto take = [&](double& twips, int was, int now) {
        if (now == was) return;
        twips = toTwips(now);
        changed = true;
    };
    if (move && placesItself_) {
        take(left_, shown.left, fitted.left);
        take(top_, shown.top, fitted.top);
    }
    take(width_, shown.width, fitted.width);
    take(height_, shown.height, fitted.height);
    return changed;
}

void Placement::holdToDesktop(bool resized) {
    if (state_ != kNormal || closing_ || awaitingNormal_ || imposed_ || maximised() || minimised())
        return;
    const Bounds desk = desktopArea();
    // The window system may hand over a window far larger than what was asked for, even while
    // the bounds of a drag are ours; it goes back to what the model allows.
    const bool tooLarge = desk.width > 0 && desk.height > 0 &&
                          (geometry_.width > desk.width || geometry_.height > desk.height);
    // A window resized from outside lies wholly on the desktop afterwards. One moved from outside
    // stays where the window manager put it, partly off the screens if so, unless the report
    // carries a size too large: that is no place the window was ever shown at. During the user's
    // own drag the window stays where the pointer has put it; only its size is held.
    const bool move = (resized || tooLarge) && !leftHeld_;
    if (fitNormalTo(desk, move) || tooLarge) applyNormalGeometry();
}

// Under a compositor a shown window stays where the compositor puts it, and the program is never
// told where that is. A place asked for then is not kept: stored at exit, it would be the first
// step of the last drag, not a place the window ever had.
void Placement::setTop(double twips) {
    if (!shown_) boundsGiven_ = true;
    if (twips == top_) return;
    if (placesItself_ || !live()) top_ = twips;
    moveTo();
}

void Placement::setLeft(double twips) {
    if (!shown_) boundsGiven_ = true;
    if (twips == left_) return;
    if (placesItself_ || !live()) left_ = twips;
    moveTo();
}

void Placement::moveTo() {
    if (!live()) return;
    if (placesItself_) {
        applyNormalGeometry();
    } else if (leftHeld_ && !systemMoveStarted_) {
        // The compositor moves the window itself, once asked, for the rest of the drag.
        systemMoveStarted_ = true;
        out_.beginSystemMove();
    }
}

void Placement::setWidth(double twips) {
    if (twips == width_) return;
    width_ = twips;
    resizeTo();
}

void Placement::setHeight(double twips) {
    if (twips == height_) return;
    height_ = twips;
    resizeTo();
}

void Placement::resizeTo() {
    if (!live()) return;
    // The grip can take the window past the screens when it was dragged partly off them first;
    // its size stays within the screens all the same.
    fitNormalTo(desktopArea(), false);
    // A change from within Resize is the minimum-size rule, never the user's drag.
    if (!placesItself_ && leftHeld_ && resizeDepth_ == 0) {
        if (!systemResizeStarted_) {
            systemResizeStarted_ = true;
            out_.beginSystemResize();
        }
    } else {
        applyNormalGeometry();
    }
    dispatchResize();
}

void Placement::takeState(int state) {
    if (state == kMinimised && state_ != kMinimised) beforeMinimised_ = state_;
    state_ = state;
}

void Placement::setState(int state) {
    if (state < kNormal || state > kMaximised || state == state_) return;
    if (state != kMinimised) asked_ = state;
    heldUntil_.reset();  // what the window system is about to do counts no more
    takeState(state);
    awaitingNormal_ = false;  // asked anew below, if at all
    // Before the show the state is only remembered; while closing, the window stays as it is and
    // only the answers change, so that Unload can store the normal bounds.
    if (!shown_ || closing_) return;
    applying_ = true;
    const auto ask = [&](int s) {
        geometry_ = out_.applyState(s, false);
        states_ = flagsOf(s);
    };
    switch (state) {
        case kNormal:
            // The bounds restored may be from another screen or another time.
            fitNormalTo(openingArea(), true);
            // A compositor forbids any size but the configured one while it holds the window
            // maximised; the normal size follows once it has let go.
            awaitingNormal_ =
                !placesItself_ && (reported_ & (kStateMaximised | kStateFullScreen)) != 0;
            ask(kNormal);
            if (awaitingNormal_) {
                applying_ = false;
                return;
            }
            apply(normalPixels());
            break;
        case kMinimised:
            ask(kMinimised);
            break;
        default:
            ask(kMaximised);
            maximiseWithoutManager();
            break;
    }
    applying_ = false;
    out_.fitImage();
    dispatchResize();
}

void Placement::show(PixelPoint pointer) {
    shown_ = true;
    if (!boundsGiven_) openAtPointer(pointer);
    // A window that starts minimised is one that the user cannot find: it is kept off the task
    // bar, so nothing on the desktop shows it.
    if (state_ == kMinimised) state_ = kNormal;
    // Stored bounds may come from a larger screen, or from none: the window opens wholly on the
    // screen it belongs to, and that is also what Unload stores.
    fitNormalTo(openingArea(), true);
    applyNormalGeometry();  // kept as the normal geometry of a maximised window
    const int shownIn = state_ == kMaximised ? kMaximised : kNormal;
    geometry_ = out_.applyState(shownIn, true);
    states_ = flagsOf(shownIn);
    maximiseWithoutManager();
}

void Placement::close() {
    if (closing_) return;
    closing_ = true;
    // A window minimised when the session ends is stored in the state it comes back in, so that
    // the next start shows it.
    if (state_ == kMinimised) state_ = beforeMinimised_;
}

void Placement::dispatchResize() {
    if (!shown_ || closing_) return;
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
        out_.raiseResize();
    } while (resizePending_ && ++rounds < 4);
    --resizeDepth_;
    resizedFor_ = devicePixels();
}

void Placement::resized(const Bounds& geometry, Ms now) {
    geometry_ = geometry;
    const bool outside = !applying_ && shown_;  // else the request raises Resize itself
    if (outside) {
        checkImposed();
        adoptRealGeometry(now);
        // The window system's answer to an earlier request may come after a later one of ours,
        // so any report can be too large, not only the first after a resize from outside.
        holdToDesktop(true);
    }
    out_.fitImage();
    // The window system's answer to a change of our own that the core has seen already.
    if (outside && devicePixels() != resizedFor_) dispatchResize();
}

void Placement::moved(const Bounds& geometry, Ms now) {
    geometry_ = geometry;
    if (applying_ || !shown_) return;
    adoptRealGeometry(now);
    // A report that only moves the window may still carry a size from an earlier request: no
    // resize is reported when the size equals the last one reported, which our own requests do
    // not change.
    holdToDesktop(false);
}

void Placement::stateChanged(unsigned states) {
    states_ = states;
    if (!shown_ || closing_) return;
    // The window system changed the state; our own changes arrive here already modelled.
    const int real = minimised()                     ? kMinimised
                     : (maximised() || fullScreen()) ? kMaximised
                                                     : kNormal;
    if (real == state_) return;
    // The compositor kept the window in a state other than the one asked for.
    if (real != kNormal) awaitingNormal_ = false;
    // A size held for this state was the maximise's, never the normal window's.
    if (real == kMaximised) heldUntil_.reset();
    const bool minimisedChanged = (real == kMinimised) != (state_ == kMinimised);
    takeState(real);
    adoptRealGeometry(std::nullopt);
    // Minimising or restoring keeps the size, so no resize report tells the core about it.
    if (minimisedChanged) dispatchResize();
}

void Placement::statesReported(unsigned states) {
    states_ = states;
    reported_ = states;
    if (!awaitingNormal_ || closing_ || (reported_ & (kStateMaximised | kStateFullScreen))) return;
    awaitingNormal_ = false;
    if (state_ != kNormal) return;
    // Now, and only now, the window may take a size of its own again.
    if (!sameSize(geometry_, normalPixels())) applyNormalGeometry();
    dispatchResize();
}

void Placement::mapped(std::optional<PixelPoint> serverPlace) {
    if (mapped_) return;
    mapped_ = true;
    // The window manager places a new window before it shows it: by the first map the server
    // knows the place for certain.
    if (!placesItself_ || state_ != kNormal || closing_ || awaitingNormal_ || maximised() ||
        minimised() || leftHeld_)
        return;
    if (!serverPlace || (serverPlace->x == geometry_.left && serverPlace->y == geometry_.top))
        return;
    if (serverPlace->x != toLogical(left_)) left_ = toTwips(serverPlace->x);
    if (serverPlace->y != toLogical(top_)) top_ = toTwips(serverPlace->y);
    if (serverPlace->x != requested_.left || serverPlace->y != requested_.top) {
        // The window manager has the window elsewhere than asked: by a choice of its own, or
        // only for a moment, as fluxbox's frame holds a new window below a title bar until it
        // reads that the window wants none. The place is the window's for now, but asking for it
        // would make a passing place permanent; the window manager's report of the final place
        // is taken like any other.
        geometry_.left = serverPlace->x;
        geometry_.top = serverPlace->y;
        return;
    }
    // openbox moves a new window's frame to the place asked for and, as the window ends where it
    // asked to be, tells nothing; the program's side keeps the place it read before the move. A
    // request for the place the window already has changes nothing on the screen and puts that
    // record right, so that the reports and releases to come start from the truth.
    apply({serverPlace->x, serverPlace->y, geometry_.width, geometry_.height});
}

void Placement::screenChanged() {
    out_.fitImage();
    dispatchResize();
}

void Placement::timePassed(Ms now) {
    if (heldUntil_ && now >= *heldUntil_) settleHeldSize();
}

void Placement::leftPressed(PixelPoint windowCorner) {
    // The user goes on with the window as it is: a size still held was no maximise's.
    if (heldSize()) settleHeldSize();
    if (!leftHeld_ && live() && placesItself_) {
        // The press is where the user sees the window. A window manager may place a new window
        // elsewhere than asked without a word, and a drag counted from the place asked for
        // would throw the window by the difference.
        if (windowCorner.x != toLogical(left_)) left_ = toTwips(windowCorner.x);
        if (windowCorner.y != toLogical(top_)) top_ = toTwips(windowCorner.y);
    }
    leftHeld_ = true;
    systemMoveStarted_ = false;
    systemResizeStarted_ = false;
    pressing_ = true;
}

void Placement::leftReleased() {
    leftHeld_ = false;
    // What the window system made of the drag; the user has just had the window in hand as a
    // normal one, so no size of it waits for a state.
    adoptRealGeometry(std::nullopt);
}

void Placement::pointerShown(int pointer) {
    // The core shows the move or resize pointer at a press that will drag the window. A
    // compositor moves the window by the pointer's travel from where it is when asked, so it is
    // asked now: asked at the first motion, the window would lag by that first step for good.
    if (!pressing_ || placesItself_ || !live()) return;
    if (pointer == kPointerMove && !systemMoveStarted_) {
        systemMoveStarted_ = true;
        out_.beginSystemMove();
    } else if (pointer == kPointerResize && !systemResizeStarted_) {
        systemResizeStarted_ = true;
        out_.beginSystemResize();
    }
}

void Placement::checkImposed() {
    if (placesItself_ || !shown_ || closing_) return;
    // The user's own resize and a state that the compositor reports are no tile.
    if (systemResizeStarted_ || maximised() || minimised() || fullScreen()) return;
    // A compositor that leaves the size to the client configures none, or the one asked for.
    imposed_ = !sameSize(geometry_, normalPixels());
}

bool Placement::mayBeMaximising() const {
    // Only an X window manager reports a maximise in two steps.
    if (!x11_ || monitors_.empty()) return false;
    const Monitor& s = monitors_[screenFor(geometry_)];
    const Bounds normal = normalPixels();
    // fluxbox maximises one way and then the other, with a report for each.
    const auto fills = [&](const Bounds& area) {
        return (geometry_.width == area.width && geometry_.width != normal.width) ||
               (geometry_.height == area.height && geometry_.height != normal.height);
    };
    return fills(s.free) || fills(s.whole);
}

void Placement::settleHeldSize() {
    heldUntil_.reset();
    // Meanwhile the core has drawn for the window's real bounds; it hears of the normal bounds
    // only where they differ from those.
    const Bounds drawnFor = maximisedPixels();
    adoptRealGeometry(std::nullopt);
    if (normalPixels() != drawnFor) dispatchResize();
}

void Placement::adoptRealGeometry(std::optional<Ms> now) {
    if (state_ != kNormal || closing_ || awaitingNormal_ || imposed_ || maximised() || minimised())
        return;
    // While the user drags, the window system still answers the requests of earlier steps;
    // taking those answers would throw the window back under the pointer. Once the compositor
    // has taken over the drag, its answers are all there is to know.
    if (leftHeld_ && !systemMoveStarted_ && !systemResizeStarted_) return;
    // A normal window made as wide or as tall as a maximised one may be about to be reported
    // maximised; taken now, that size would stay the normal bounds, stored at exit and restored
    // to.
    if (now && (heldSize() || mayBeMaximising())) {
        heldUntil_ = *now + kHeldSizeWait;
        return;
    }
    // A size larger than the desktop is never taken: it would be stored at exit, and the next
    // start would fit it again.
    const Extent held = heldExtent(geometry_.width, geometry_.height, desktopArea());
    const Extent min = minimum();
    const Bounds g{geometry_.left, geometry_.top, std::max(held.width, min.width),
                   std::max(held.height, min.height)};
    if (g.width != toLogical(width_)) width_ = toTwips(g.width);
    if (g.height != toLogical(height_)) height_ = toTwips(g.height);
    if (placesItself_) {
        if (g.left != toLogical(left_)) left_ = toTwips(g.left);
        if (g.top != toLogical(top_)) top_ = toTwips(g.top);
    }
}

}  // namespace hoshi
