// The clock window's placement: the normal bounds in twips as the core set them, kept on the
// screens, applied to the window and taken back from what the window system made of them.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "base/rounding.h"
#include "platform/qt/window/clock_window.h"
#include "platform/qt/window/window_fit.h"
#include "platform/qt/window/x11_requests.h"

namespace hoshi {

namespace {

Bounds boundsOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QRect rectOf(const Bounds& b) {
    return QRect(b.left, b.top, b.width, b.height);
}

// The screens' whole areas, and the index of the primary among them.
std::vector<Bounds> screenAreas() {
    std::vector<Bounds> whole;
    for (const QScreen* s : QGuiApplication::screens()) whole.push_back(boundsOf(s->geometry()));
    return whole;
}

std::size_t primaryIndex() {
    const qsizetype i = QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen());
    return i > 0 ? static_cast<std::size_t>(i) : 0;
}

// The screen that `window` (logical pixels) belongs to; null when there is none.
QScreen* screenFor(const Bounds& window) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return nullptr;
    const std::size_t i = screenOf(window, screenAreas(), primaryIndex());
    return screens[static_cast<qsizetype>(i)];
}

}  // namespace

QRect ClockWindow::normalPixels() const {
    return QRect(toLogical(left_), toLogical(top_), toLogical(width_), toLogical(height_));
}

QRect ClockWindow::maximisedPixels() const {
    // What the window system reports may be stale and larger than any screen (see heldPixels).
    if (shown_) return rectOf(fitToArea(boundsOf(geometry()), screensArea(), 1, 1));
    // Not shown yet: the area that a maximised window will take.
    const QScreen* s = screen();
    return s ? s->availableGeometry() : normalPixels();
}

QSize ClockWindow::heldPixels() const {
    // Qt takes its window's size from every configure report of the X server, also from the
    // answer to a request that a later one of ours has overtaken; such a size can be anything
    // that another client asked for, up to 32767 pixels square.
    const Extent e = heldExtent(QWindow::width(), QWindow::height(), screensArea());
    return QSize(e.width, e.height);
}

QSize ClockWindow::devicePixels() const {
    const double dpr = devicePixelRatio();
    const QSize held = heldPixels();
    return QSize(std::max(1, roundEven(held.width() * dpr)),
                 std::max(1, roundEven(held.height() * dpr)));
}

void ClockWindow::updateScale() {
    surface_.setScale(logicalDpi(), devicePixelRatio());
    const QSize minimum(toLogical(kMinWidth), toLogical(kMinHeight));
    if (minimumSize() != minimum) setMinimumSize(minimum);
}

Bounds ClockWindow::openingArea() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return {};
    if (!placesItself()) {
        // Where the window opens is the compositor's choice; its screen is all there is to go by.
        const QScreen* s = screen();
        return s ? boundsOf(s->availableGeometry()) : Bounds{};
    }
    return boundsOf(screenFor(boundsOf(normalPixels()))->availableGeometry());
}

Bounds ClockWindow::screensArea() const {
    return combinedArea(screenAreas());
}

void ClockWindow::openAtPointer() {
    if (!placesItself()) return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) return;
    // The default place is a corner of the screen that holds it; the window takes the same
    // corner of the pointer's screen.
    const Bounds shown = boundsOf(normalPixels());
    const QPoint p = QCursor::pos();
    const QScreen* from = screenFor(shown);
    const QScreen* to = screenFor({p.x(), p.y(), 1, 1});
    if (from == to) return;
    const Bounds moved = movedOnto(shown, boundsOf(from->geometry()), boundsOf(to->geometry()));
    left_ = toTwips(moved.left);
    top_ = toTwips(moved.top);
}

void ClockWindow::maximiseWithoutManager() {
    if (!placesItself() || !isMaximised()) return;
    xcb_connection_t* c = x11::qtConnection();
    if (!c || x11::windowManagerRuns(c)) return;
    const QScreen* s = screenFor(boundsOf(normalPixels()));
    if (!s) return;
    const bool own = ownGeometry_;
    ownGeometry_ = true;
    setGeometry(s->availableGeometry());
    ownGeometry_ = own;
}

Bounds ClockWindow::desktopArea() const {
    std::vector<Bounds> free;
    for (const QScreen* s : QGuiApplication::screens())
        free.push_back(boundsOf(s->availableGeometry()));
    return combinedArea(free);
}

bool ClockWindow::fitNormalTo(const Bounds& area, bool move) {
    const QRect shown = normalPixels();
    const Bounds fitted = fitToArea(boundsOf(shown), area, minimumWidth(), minimumHeight());
    bool changed = false;
    // Only a bound that the fit changed is taken back into twips, so that a stored 6000 stays
    // 6000 at any resolution.
    const auto take = [&](double& twips, int was, int now) {
        if (now == was) return;
        twips = toTwips(now);
        changed = true;
    };
    if (move && placesItself()) {
        take(left_, shown.x(), fitted.left);
        take(top_, shown.y(), fitted.top);
    }
    take(width_, shown.width(), fitted.width);
    take(height_, shown.height(), fitted.height);
    return changed;
}

void ClockWindow::holdToDesktop(bool resized) {
    if (state_ != kNormal || closing_ || awaitingNormal_ || imposed_ || isMaximised() ||
        isMinimised())
        return;
    const Bounds desk = desktopArea();
    // The window system may hand over a window far larger than what was asked for, even while
    // the bounds of a drag are ours; it goes back to what the model allows.
    const bool tooLarge = desk.width > 0 && desk.height > 0 &&
                          (QWindow::width() > desk.width || QWindow::height() > desk.height);
    // A window resized from outside lies wholly on the desktop afterwards. One moved from outside
    // stays where the window manager put it, partly off the screens if so, unless the report
    // carries a size too large: that is no place the window was ever shown at. During the user's
    // own drag the window stays where the pointer has put it; only its size is held.
    const bool move = (resized || tooLarge) && !leftHeld_;
    if (fitNormalTo(desk, move) || tooLarge) applyNormalGeometry();
}

double ClockWindow::top() const {
    return answersRealBounds() ? toTwips(maximisedPixels().y()) : top_;
}
double ClockWindow::left() const {
    return answersRealBounds() ? toTwips(maximisedPixels().x()) : left_;
}
double ClockWindow::width() const {
    return answersRealBounds() ? toTwips(maximisedPixels().width()) : width_;
}
double ClockWindow::height() const {
    return answersRealBounds() ? toTwips(maximisedPixels().height()) : height_;
}

void ClockWindow::applyNormalGeometry() {
    ownGeometry_ = true;
    if (placesItself())
        setGeometry(normalPixels());
    else
        resize(normalPixels().size());  // where the window sits is the compositor's matter
    ownGeometry_ = false;
    // The window system answers later; the core draws for the new size at once.
    fitImage();
}

// Under a compositor a shown window stays where the compositor puts it, and the program is never
// told where that is. A place asked for then is not kept: stored at exit, it would be the first
// step of the last drag, not a place the window ever had.
void ClockWindow::setTop(double twips) {
    if (!shown_) boundsGiven_ = true;
    if (twips == top_) return;
    if (placesItself() || !live()) top_ = twips;
    moveTo();
}

void ClockWindow::setLeft(double twips) {
    if (!shown_) boundsGiven_ = true;
    if (twips == left_) return;
    if (placesItself() || !live()) left_ = twips;
    moveTo();
}

void ClockWindow::moveTo() {
    if (!live()) return;
    if (placesItself()) {
        applyNormalGeometry();
    } else if (leftHeld_ && !systemMoveStarted_) {
        // The compositor moves the window itself, once asked, for the rest of the drag.
        systemMoveStarted_ = true;
        startSystemMove();
    }
}

void ClockWindow::setWidth(double twips) {
    if (twips == width_) return;
    width_ = twips;
    resizeTo();
}

void ClockWindow::setHeight(double twips) {
    if (twips == height_) return;
    height_ = twips;
    resizeTo();
}

void ClockWindow::resizeTo() {
    if (!live()) return;
    // The grip can take the window past the screens when it was dragged partly off them first;
    // its size stays within the screens all the same.
    fitNormalTo(desktopArea(), false);
    // A change from within Resize is the minimum-size rule, never the user's drag.
    if (!placesItself() && leftHeld_ && resizeDepth_ == 0) {
        if (!systemResizeStarted_) {
            systemResizeStarted_ = true;
            startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        }
    } else {
        applyNormalGeometry();
    }
    dispatchResize();
}

int ClockWindow::windowState() const {
    if (!imposed_ || state_ == kMinimised) return state_;
    // A window in a tile has no normal bounds for the user to move or resize, as a maximised one
    // has none. Unload stores the state the clock asked for, which a tile did not change.
    return closing_ ? asked_ : kMaximised;
}

bool ClockWindow::answersRealBounds() const {
    // While closing, the normal bounds are what Unload stores; a size still held is not one, nor
    // a tile's.
    return state_ == kMaximised || (sizeHeld_.isActive() && !closing_) || (imposed_ && !closing_);
}

void ClockWindow::checkImposed() {
    if (placesItself() || !shown_ || closing_) return;
    // The user's own resize and a state that the compositor reports are no tile.
    if (systemResizeStarted_ || isMaximised() || isMinimised() ||
        (QWindow::windowStates() & Qt::WindowFullScreen))
        return;
    // A compositor that leaves the size to the client configures none, or the one asked for.
    imposed_ = QWindow::size() != normalPixels().size();
}

void ClockWindow::takeState(int state) {
    if (state == kMinimised && state_ != kMinimised) beforeMinimised_ = state_;
    state_ = state;
}

void ClockWindow::setWindowState(int state) {
    if (state < kNormal || state > kMaximised || state == state_) return;
    if (state != kMinimised) asked_ = state;
    sizeHeld_.stop();  // what the window system is about to do counts no more
    takeState(state);
    awaitingNormal_ = false;  // asked anew below, if at all
    // Before show() the state is only remembered; while closing, the window stays as it is and
    // only the answers change, so that Unload can store the normal bounds.
    if (!shown_ || closing_) return;
    ownGeometry_ = true;
    switch (state) {
        case kNormal:
            // The bounds restored may be from another screen or another time.
            fitNormalTo(openingArea(), true);
            if (!placesItself() && (reported_ & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
                // A compositor forbids any size but the configured one while it holds the
                // window maximised; the normal size follows once it has let go.
                awaitingNormal_ = true;
                QWindow::setWindowState(Qt::WindowNoState);
                ownGeometry_ = false;
                return;
            }
            QWindow::setWindowState(Qt::WindowNoState);
            if (placesItself())
                setGeometry(normalPixels());
            else
                resize(normalPixels().size());
            break;
        case kMinimised:
            QWindow::setWindowState(Qt::WindowMinimized);
            break;
        default:
            QWindow::setWindowState(Qt::WindowMaximized);
            maximiseWithoutManager();
            break;
    }
    ownGeometry_ = false;
    fitImage();
    dispatchResize();
}

void ClockWindow::setMousePointer(int pointer) {
    // The core shows the move or resize pointer at a press that will drag the window. A
    // compositor moves the window by the pointer's travel from where it is when asked, so it is
    // asked now: asked at the first motion, the window would lag by that first step for good.
    if (pressing_ && !placesItself() && live()) {
        if (pointer == kPointerMove && !systemMoveStarted_) {
            systemMoveStarted_ = true;
            startSystemMove();
        } else if (pointer == kPointerResize && !systemResizeStarted_) {
            systemResizeStarted_ = true;
            startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        }
    }
    const Qt::CursorShape shape = pointer == kPointerMove     ? Qt::SizeAllCursor
                                  : pointer == kPointerResize ? Qt::SizeFDiagCursor
                                                              : Qt::ArrowCursor;
    if (cursor().shape() != shape) setCursor(shape);
}

std::optional<QPoint> ClockWindow::placeOnServer() const {
    xcb_connection_t* c = x11::qtConnection();
    if (!c) return std::nullopt;
    const std::optional<x11::Point> at = x11::rootPosition(c, static_cast<std::uint32_t>(winId()));
    if (!at) return std::nullopt;
    // Qt scales a screen's size, not its place: logical points are the screen's corner plus the
    // native offset from it divided by the device pixel ratio.
    const QScreen* s = screen();
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    const double dpr = devicePixelRatio();
    return QPoint(origin.x() + roundEven((at->x - origin.x()) / dpr),
                  origin.y() + roundEven((at->y - origin.y()) / dpr));
}

void ClockWindow::adoptPlaceOnServer() {
    if (!placesItself() || state_ != kNormal || closing_ || awaitingNormal_ || isMaximised() ||
        isMinimised() || leftHeld_)
        return;
    const std::optional<QPoint> real = placeOnServer();
    if (!real || *real == geometry().topLeft()) return;
    if (real->x() != toLogical(left_)) left_ = toTwips(real->x());
    if (real->y() != toLogical(top_)) top_ = toTwips(real->y());
    // openbox moves a new window's frame to the place asked for and, as the window ends where it
    // asked to be, tells nothing; Qt keeps the place it read before the move. A request for the
    // place the window already has changes nothing on the screen and puts Qt's record right, so
    // that the reports and releases to come start from the truth.
    ownGeometry_ = true;
    setGeometry(QRect(*real, geometry().size()));
    ownGeometry_ = false;
}

bool ClockWindow::mayBeMaximising() const {
    // Only an X window manager reports a maximise in two steps.
    if (!x11::qtConnection()) return false;
    const QScreen* s = screenFor(boundsOf(geometry()));
    if (!s) return false;
    const QSize size = QWindow::size();
    const QSize normal = normalPixels().size();
    // fluxbox maximises one way and then the other, with a report for each.
    const auto fills = [&](const QSize& area) {
        return (size.width() == area.width() && size.width() != normal.width()) ||
               (size.height() == area.height() && size.height() != normal.height());
    };
    return fills(s->availableGeometry().size()) || fills(s->geometry().size());
}

void ClockWindow::settleHeldSize() {
    sizeHeld_.stop();
    // Meanwhile the core has drawn for the window's real bounds; it hears of the normal bounds
    // only where they differ from those.
    const QRect drawnFor = maximisedPixels();
    adoptRealGeometry(true);
    if (normalPixels() != drawnFor) dispatchResize();
}

void ClockWindow::adoptRealGeometry(bool stateKnown) {
    if (state_ != kNormal || closing_ || awaitingNormal_ || imposed_ || isMaximised() ||
        isMinimised())
        return;
    // While the user drags, the window system still answers the requests of earlier steps;
    // taking those answers would throw the window back under the pointer. Once the compositor
    // has taken over the drag, its answers are all there is to know.
    if (leftHeld_ && !systemMoveStarted_ && !systemResizeStarted_) return;
    // A normal window made as wide or as tall as a maximised one may be about to be reported
    // maximised; taken now, that size would stay the normal bounds, stored at exit and restored
    // to.
    if (!stateKnown && (sizeHeld_.isActive() || mayBeMaximising())) {
        sizeHeld_.start();
        return;
    }
    // A size larger than the desktop is never taken: it would be stored at exit, and the next
    // start would fit it again.
    QRect g = geometry();
    const Bounds desk = desktopArea();
    const Extent held = heldExtent(g.width(), g.height(), desk);
    g.setSize(QSize(std::max(held.width, minimumWidth()), std::max(held.height, minimumHeight())));
    if (g.width() != toLogical(width_)) width_ = toTwips(g.width());
    if (g.height() != toLogical(height_)) height_ = toTwips(g.height());
    if (placesItself()) {
        if (g.x() != toLogical(left_)) left_ = toTwips(g.x());
        if (g.y() != toLogical(top_)) top_ = toTwips(g.y());
    }
}

}  // namespace hoshi
