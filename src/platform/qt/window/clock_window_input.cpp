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
    if (!core_ || placement_.closing()) return;
    core_->onKeyDown(e->key() == Qt::Key_Escape ? kEscapeKey : e->key());
    flush();
}

void ClockWindow::mouseAt(QMouseEvent* e, double& x, double& y) const {
    if (const std::optional<PixelPoint> origin = placement_.dragOrigin()) {
        // Measured from where the window was asked to be, not from where the window system has
        // got it to so far: a drag moves the window by the pointer's offset from the press, and
        // counting from a window that lags behind would add each step twice.
        const QPointF g = e->globalPosition();
        x = toTwips(g.x() - origin->x);
        y = toTwips(g.y() - origin->y);
    } else {
        x = toTwips(e->position().x());
        y = toTwips(e->position().y());
    }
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
    if (!core_ || placement_.closing() || button == 0) return;
    if (button == kLeftButton) {
        // Where the window is as the press tells it, which the window system may never have
        // reported.
        const QPointF corner = e->globalPosition() - e->position();
        syncScreens();
        placement_.leftPressed({roundEven(corner.x()), roundEven(corner.y())});
        wakeForHeldSize();
    }
    double x = 0, y = 0;
    mouseAt(e, x, y);
    core_->onMouseDown(button, shiftOf(e->modifiers()), x, y);
    if (button == kLeftButton) placement_.pressHandled();
    flush();
}

void ClockWindow::mouseMoveEvent(QMouseEvent* e) {
    if (!core_ || placement_.closing()) return;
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
    if (!core_ || placement_.closing() || button == 0) return;
    double x = 0, y = 0;
    mouseAt(e, x, y);
    if (button == kLeftButton) {
        syncScreens();
        placement_.leftReleased();
    }
    core_->onMouseUp(button, shiftOf(e->modifiers()), x, y);
    flush();
}

void ClockWindow::leave() {
    // While a button is held the pointer belongs to the window and no leave comes; after a jump
    // out of the window the item it rested on must not stay raised.
    if (!core_ || placement_.closing() || placement_.leftHeld()) return;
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
            syncScreens();
            placement_.statesReported(statesOf(QWindow::windowStates()));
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
