// The clock window's side of its placement: the screens and their scale told to the model, the
// model's requests carried out on Qt's window, and the core's bounds and state passed through.
#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "base/rounding.h"
#include "platform/qt/window/clock_window.h"
#include "platform/qt/window/x11_requests.h"

namespace hoshi {

void ClockWindow::syncScreens() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<Monitor> monitors;
    for (const QScreen* s : screens)
        monitors.push_back({boundsOf(s->geometry()), boundsOf(s->availableGeometry())});
    const qsizetype primary = screens.indexOf(QGuiApplication::primaryScreen());
    const qsizetype current = screens.indexOf(screen());
    placement_.setMonitors(std::move(monitors), primary > 0 ? static_cast<std::size_t>(primary) : 0,
                           current >= 0 ? static_cast<std::size_t>(current) : screens.size());
}

void ClockWindow::updateScale() {
    surface_.setScale(logicalDpi(), devicePixelRatio());
    placement_.setScale(logicalDpi(), devicePixelRatio());
    syncScreens();
    const Extent m = placement_.minimum();
    const QSize minimum(m.width, m.height);
    if (minimumSize() != minimum) setMinimumSize(minimum);
}

QSize ClockWindow::heldPixels() const {
    // Qt takes its window's size from every configure report of the X server, also from the
    // answer to a request that a later one of ours has overtaken; such a size can be anything
    // that another client asked for, up to 32767 pixels square.
    std::vector<Bounds> whole;
    for (const QScreen* s : QGuiApplication::screens()) whole.push_back(boundsOf(s->geometry()));
    const Extent e = heldExtent(QWindow::width(), QWindow::height(), combinedArea(whole));
    return QSize(e.width, e.height);
}

QSize ClockWindow::devicePixels() const {
    const double dpr = devicePixelRatio();
    const QSize held = heldPixels();
    return QSize(std::max(1, roundEven(held.width() * dpr)),
                 std::max(1, roundEven(held.height() * dpr)));
}

bool ClockWindow::windowManagerRuns() const {
    xcb_connection_t* c = x11::qtConnection();
    return !c || x11::windowManagerRuns(c);
}

std::optional<PixelPoint> ClockWindow::placeOnServer() const {
    xcb_connection_t* c = x11::qtConnection();
    if (!c) return std::nullopt;
    const std::optional<x11::Point> at = x11::rootPosition(c, static_cast<std::uint32_t>(winId()));
    if (!at) return std::nullopt;
    // Qt scales a screen's size, not its place: logical points are the screen's corner plus the
    // native offset from it divided by the device pixel ratio.
    const QScreen* s = screen();
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    const double dpr = devicePixelRatio();
    return PixelPoint{origin.x() + roundEven((at->x - origin.x()) / dpr),
                      origin.y() + roundEven((at->y - origin.y()) / dpr)};
}

Bounds ClockWindow::applyGeometry(const Bounds& geometry) {
    if (wayland_)
        resize(geometry.width, geometry.height);  // where the window sits is the compositor's
    else
        setGeometry(rectOf(geometry));
    return boundsOf(QWindow::geometry());
}

Bounds ClockWindow::applyState(int state, bool show) {
    if (show) {
        if (state == kMaximised)
            showMaximized();
        else
            QWindow::show();
    } else {
        QWindow::setWindowState(state == kMinimised   ? Qt::WindowMinimized
                                : state == kMaximised ? Qt::WindowMaximized
                                                      : Qt::WindowNoState);
    }
    return boundsOf(QWindow::geometry());
}

void ClockWindow::beginSystemMove() {
    startSystemMove();
}

void ClockWindow::beginSystemResize() {
    startSystemResize(Qt::BottomEdge | Qt::RightEdge);
}

double ClockWindow::top() const {
    return placement_.top();
}
double ClockWindow::left() const {
    return placement_.left();
}
double ClockWindow::width() const {
    return placement_.width();
}
double ClockWindow::height() const {
    return placement_.height();
}

void ClockWindow::setTop(double twips) {
    syncScreens();
    placement_.setTop(twips);
}
void ClockWindow::setLeft(double twips) {
    syncScreens();
    placement_.setLeft(twips);
}
void ClockWindow::setWidth(double twips) {
    syncScreens();
    placement_.setWidth(twips);
}
void ClockWindow::setHeight(double twips) {
    syncScreens();
    placement_.setHeight(twips);
}

int ClockWindow::windowState() const {
    return placement_.state();
}

void ClockWindow::setWindowState(int state) {
    syncScreens();
    if (state == kMaximised) placement_.setWindowManager(windowManagerRuns());
    placement_.setState(state);
    wakeForHeldSize();
}

void ClockWindow::setMousePointer(int pointer) {
    placement_.pointerShown(pointer);
    const Qt::CursorShape shape = pointer == kPointerMove     ? Qt::SizeAllCursor
                                  : pointer == kPointerResize ? Qt::SizeFDiagCursor
                                                              : Qt::ArrowCursor;
    if (cursor().shape() != shape) setCursor(shape);
}

}  // namespace hoshi
