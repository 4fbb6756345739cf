// The clock window's placement: the normal bounds in twips as the core set them, kept on the
// screens, applied to the window and taken back from what the window system made of them.
#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "base/rounding.h"
#include "platform/qt/window/clock_window.h"
#include "platform/qt/window/window_fit.h"

namespace hoshi {

namespace {

Bounds boundsOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

QRect ClockWindow::normalPixels() const {
    return QRect(toLogical(left_), toLogical(top_), toLogical(width_), toLogical(height_));
}

QRect ClockWindow::maximisedPixels() const {
    if (shown_) return geometry();
    // Not shown yet: the area that a maximised window will take.
    const QScreen* s = screen();
    return s ? s->availableGeometry() : normalPixels();
}

QSize ClockWindow::devicePixels() const {
    const double dpr = devicePixelRatio();
    return QSize(roundEven(QWindow::width() * dpr), roundEven(QWindow::height() * dpr));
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
    std::vector<Bounds> whole;
    for (const QScreen* s : screens) whole.push_back(boundsOf(s->geometry()));
    const qsizetype primary = screens.indexOf(QGuiApplication::primaryScreen());
    const std::size_t i = screenHolding(boundsOf(normalPixels()), whole,
                                        primary > 0 ? static_cast<std::size_t>(primary) : 0);
    return boundsOf(screens[static_cast<qsizetype>(i)]->availableGeometry());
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

void ClockWindow::holdToDesktop() {
    if (state_ != kNormal || closing_ || awaitingNormal_ || isMaximised() || isMinimised()) return;
    const Bounds desk = desktopArea();
    // The window system may hand over a window far larger than what was asked for, even while
    // the bounds of a drag are ours; it goes back to what the model allows.
    const bool tooLarge = desk.width > 0 && desk.height > 0 &&
                          (QWindow::width() > desk.width || QWindow::height() > desk.height);
    // During the user's own drag the window stays where the pointer has put it, partly off the
    // screens if so; only its size is held.
    if (fitNormalTo(desk, !leftHeld_) || tooLarge) applyNormalGeometry();
}

double ClockWindow::top() const {
    return state_ == kMaximised ? toTwips(maximisedPixels().y()) : top_;
}
double ClockWindow::left() const {
    return state_ == kMaximised ? toTwips(maximisedPixels().x()) : left_;
}
double ClockWindow::width() const {
    return state_ == kMaximised ? toTwips(maximisedPixels().width()) : width_;
}
double ClockWindow::height() const {
    return state_ == kMaximised ? toTwips(maximisedPixels().height()) : height_;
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
    if (twips == top_) return;
    if (placesItself() || !live()) top_ = twips;
    moveTo();
}

void ClockWindow::setLeft(double twips) {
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

void ClockWindow::setWindowState(int state) {
    if (state < kNormal || state > kMaximised || state == state_) return;
    state_ = state;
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
            break;
    }
    ownGeometry_ = false;
    fitImage();
    dispatchResize();
}

void ClockWindow::setMousePointer(int pointer) {
    const Qt::CursorShape shape = pointer == kPointerMove     ? Qt::SizeAllCursor
                                  : pointer == kPointerResize ? Qt::SizeFDiagCursor
                                                              : Qt::ArrowCursor;
    if (cursor().shape() != shape) setCursor(shape);
}

void ClockWindow::adoptRealGeometry() {
    if (state_ != kNormal || closing_ || awaitingNormal_ || isMaximised() || isMinimised()) return;
    // While the user drags, the window system still answers the requests of earlier steps;
    // taking those answers would throw the window back under the pointer. Once the compositor
    // has taken over the drag, its answers are all there is to know.
    if (leftHeld_ && !systemMoveStarted_ && !systemResizeStarted_) return;
    const QRect g = geometry();
    if (g.width() != toLogical(width_)) width_ = toTwips(g.width());
    if (g.height() != toLogical(height_)) height_ = toTwips(g.height());
    if (placesItself()) {
        if (g.x() != toLogical(left_)) left_ = toTwips(g.x());
        if (g.y() != toLogical(top_)) top_ = toTwips(g.y());
    }
}

}  // namespace hoshi
