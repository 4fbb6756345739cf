// The clock window's input: keys, mouse buttons and the pointer leaving, in the core's terms, with
// the second press of a double click kept from it and the input method kept off while it runs.
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "base/rounding.h"
#include "platform/qt/window/clock_window.h"

namespace hoshi {

namespace {

int buttonOf(Qt::MouseButton b) {
    return b == Qt::LeftButton ? kLeftButton : b == Qt::RightButton ? kRightButton : 0;
}

int buttonsOf(Qt::MouseButtons b) {
    return ((b & Qt::LeftButton) ? kLeftButton : 0) | ((b & Qt::RightButton) ? kRightButton : 0);
}

// Shift 1, Ctrl 2, Alt 4, as the mouse handlers count them.
int shiftOf(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
           ((m & Qt::AltModifier) ? 4 : 0);
}

}  // namespace

bool ClockWindow::detachInputMethod() {
    return attachInputMethod(false);
}

bool ClockWindow::attachInputMethod(bool saved) {
    const bool was = imEnabled_;
    imEnabled_ = saved;
    // The input method asks the window whether it may serve it; it asks again when told.
    if (was != saved && QGuiApplication::focusObject() == this)
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    return was;
}

void ClockWindow::keyPressEvent(QKeyEvent* e) {
    if (!core_ || closing_) return;
    core_->onKeyDown(e->key() == Qt::Key_Escape ? kEscapeKey : e->key());
    flush();
}

void ClockWindow::mouseAt(QMouseEvent* e, double& x, double& y) const {
    if (leftHeld_ && live() && placesItself()) {
        // Measured from where the window was asked to be, not from where the window system has
        // got it to so far: a drag moves the window by the pointer's offset from the press, and
        // counting from a window that lags behind would add each step twice.
        const QPointF g = e->globalPosition();
        x = toTwips(g.x() - toLogical(left_));
        y = toTwips(g.y() - toLogical(top_));
    } else {
        x = toTwips(e->position().x());
        y = toTwips(e->position().y());
    }
}

void ClockWindow::adoptPlaceOfPress(const QMouseEvent* e) {
    if (!live() || !placesItself()) return;
    // The press is where the user sees the window. A window manager may place a new window
    // elsewhere than asked without Qt ever hearing of it, and a drag counted from the place
    // asked for would throw the window by the difference.
    const QPointF at = e->globalPosition() - e->position();
    const int x = roundEven(at.x());
    const int y = roundEven(at.y());
    if (x != toLogical(left_)) left_ = toTwips(x);
    if (y != toLogical(top_)) top_ = toTwips(y);
}

void ClockWindow::mousePressEvent(QMouseEvent* e) {
    // The second press of a double click comes flagged, just before the double click itself.
    if (e->flags() & Qt::MouseEventCreatedDoubleClick) {
        swallowed_ = e->button();
        return;
    }
    // A press of its own means that the release of a double click was lost somewhere.
    if (e->button() == swallowed_) swallowed_ = Qt::NoButton;
    const int button = buttonOf(e->button());
    if (!core_ || closing_ || button == 0) return;
    if (button == kLeftButton) {
        // The user goes on with the window as it is: a size still held was no maximise's.
        if (sizeHeld_.isActive()) settleHeldSize();
        if (!leftHeld_) adoptPlaceOfPress(e);
        leftHeld_ = true;
        systemMoveStarted_ = false;
        systemResizeStarted_ = false;
    }
    double x = 0, y = 0;
    mouseAt(e, x, y);
    pressing_ = button == kLeftButton;
    core_->onMouseDown(button, shiftOf(e->modifiers()), x, y);
    pressing_ = false;
    flush();
}

void ClockWindow::mouseMoveEvent(QMouseEvent* e) {
    if (!core_ || closing_) return;
    double x = 0, y = 0;
    mouseAt(e, x, y);
    // The button of a double click's second press is not held as far as the core knows.
    core_->onMouseMove(buttonsOf(e->buttons() & ~Qt::MouseButtons(swallowed_)),
                       shiftOf(e->modifiers()), x, y);
    flush();
}

void ClockWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::NoButton && e->button() == swallowed_) {
        swallowed_ = Qt::NoButton;
        return;
    }
    const int button = buttonOf(e->button());
    if (!core_ || closing_ || button == 0) return;
    double x = 0, y = 0;
    mouseAt(e, x, y);
    if (button == kLeftButton) {
        leftHeld_ = false;
        // What the window system made of the drag; the user has just had the window in hand as
        // a normal one, so no size of it waits for a state.
        adoptRealGeometry(true);
    }
    core_->onMouseUp(button, shiftOf(e->modifiers()), x, y);
    flush();
}

void ClockWindow::leave() {
    // While a button is held the pointer belongs to the window and no leave comes; after a jump
    // out of the window the item it rested on must not stay raised.
    if (!core_ || closing_ || leftHeld_) return;
    core_->onMouseLeave();
    flush();
}

void ClockWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt's default would pass the second press of a double click on as a press, and a check box
    // of the settings screen would undo at once what the first click did. The handlers know only
    // presses and releases: for them the gesture is the one click they have already seen, so the
    // second press and the release that ends it stay away from them.
    swallowed_ = e->button();
}

bool ClockWindow::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Leave:
            leave();
            break;
        case QEvent::WindowStateChange:
            // Sent only for a state that the window system reports, never for our own requests.
            compositorReported();
            break;
        case QEvent::InputMethodQuery: {
            auto* q = static_cast<QInputMethodQueryEvent*>(e);
            if (q->queries() & Qt::ImEnabled) {
                q->setValue(Qt::ImEnabled, imEnabled_);
                q->accept();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWindow::event(e);
}

}  // namespace hoshi
