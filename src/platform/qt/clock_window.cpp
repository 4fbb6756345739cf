// The frameless clock window: the screens draw into its backing store, events go to DeskClock,
// and a model of its placement lets the core read back at once what it has written.
#include "platform/qt/clock_window.h"

#include <unistd.h>
#include <QCloseEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/desk_clock.h"
#include "base/rounding.h"
#include "platform/qt/large_blocks.h"
#include "platform/qt/process_age.h"
#include "platform/qt/visibility_watch.h"
#include "settings/settings_io.h"

#if __has_include(<xcb/xcb.h>)
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#define HOSHI_HAVE_XCB 1
#endif

namespace hoshi {

namespace {

constexpr double kTwipsPerInch = 1440;

int buttonOf(Qt::MouseButton b) {
    return b == Qt::LeftButton ? kLeftButton : b == Qt::RightButton ? kRightButton : 0;
}

int buttonsOf(Qt::MouseButtons b) {
    return ((b & Qt::LeftButton) ? kLeftButton : 0) | ((b & Qt::RightButton) ? kRightButton : 0);
}

Bounds boundsOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// Shift 1, Ctrl 2, Alt 4, as the mouse handlers count them.
int shiftOf(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
           ((m & Qt::AltModifier) ? 4 : 0);
}

// Keeps the window off the task bar on X11. The state has to be on the window before it is
// mapped; Qt merges the states it sets itself at show time with the ones already there. The
// xcb calls are taken from the copy of libxcb that Qt's platform plugin has loaded, so the
// program needs no library of its own for them.
void keepOffTaskBar(QWindow& w) {
#ifdef HOSHI_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return;
    using InternAtom =
        xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
    using InternAtomReply =
        xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                     xcb_generic_error_t**);
    using ChangeProperty =
        xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t,
                              uint8_t, uint32_t, const void*);
    using Flush = int (*)(xcb_connection_t*);
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(lib, "xcb_intern_atom"));
    auto internAtomReply = reinterpret_cast<InternAtomReply>(dlsym(lib, "xcb_intern_atom_reply"));
    auto changeProperty = reinterpret_cast<ChangeProperty>(dlsym(lib, "xcb_change_property"));
    auto flush = reinterpret_cast<Flush>(dlsym(lib, "xcb_flush"));
    if (internAtom && internAtomReply && changeProperty && flush) {
        xcb_connection_t* c = x11->connection();
        auto atom = [&](const char* name) -> xcb_atom_t {
            const auto cookie = internAtom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
            xcb_intern_atom_reply_t* reply = internAtomReply(c, cookie, nullptr);
            if (!reply) return XCB_ATOM_NONE;
            const xcb_atom_t a = reply->atom;
            std::free(reply);
            return a;
        };
        const xcb_atom_t state = atom("_NET_WM_STATE");
        const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
        if (state != XCB_ATOM_NONE && skip != XCB_ATOM_NONE) {
            changeProperty(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(w.winId()), state,
                           XCB_ATOM_ATOM, 32, 1, &skip);
            flush(c);
        }
    }
    dlclose(lib);
#else
    (void)w;
#endif
}

}  // namespace

ClockWindow::ClockWindow() : store_(this) {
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
    // X11 keeps the backing store in memory shared with the X server, and the offscreen platform
    // in a plain image; either stays valid between paints, and the screens draw into it directly.
    // A compositor's buffers change hands at every frame: there the surface keeps its own image.
    const QString platform = QGuiApplication::platformName();
    direct_ = platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
    // The X server reads the shared image after the program has sent it; the next drawing must
    // not write into it before the server is done.
    if (fence_.active()) surface_.beforeWrite = [this] { fence_.wait(); };
    keepOffTaskBar(*this);
}

ClockWindow::~ClockWindow() = default;

bool ClockWindow::placesItself() const {
    return !wayland_;
}

bool ClockWindow::live() const {
    return shown_ && !closing_ && state_ == kNormal;
}

double ClockWindow::logicalDpi() const {
    const QScreen* s = screen();
    const double dpi = s ? s->logicalDotsPerInch() : 96;
    return dpi > 0 ? dpi : 96;
}

int ClockWindow::toLogical(double twips) const {
    return roundEven(twips * logicalDpi() / kTwipsPerInch);
}

double ClockWindow::toTwips(double logicalPixels) const {
    return logicalPixels * kTwipsPerInch / logicalDpi();
}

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
    if (state_ != kNormal || closing_ || isMaximised() || isMinimised()) return;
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
    // Before show() the state is only remembered; while closing, the window stays as it is and
    // only the answers change, so that Unload can store the normal bounds.
    if (!shown_ || closing_) return;
    ownGeometry_ = true;
    switch (state) {
        case kNormal:
            // The bounds restored may be from another screen or another time.
            fitNormalTo(openingArea(), true);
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

void ClockWindow::unload() {
    close();
}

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

Colour ClockWindow::desktopColour() const {
    // Linux desktops have no system colour for the desktop; the window colour of the
    // application palette (what the platform theme gives Qt) is the nearest thing that follows
    // the user's choice of theme.
    return fromQColor(QGuiApplication::palette().color(QPalette::Window));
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
            if (!(desk_ && !closing_)) return;
            desk_->onVisibility(seen);
            flush();
        });
    }
    shown_ = true;
    updateScale();
    // Stored bounds may come from a larger screen, or from none: the window opens wholly on the
    // screen that holds its centre, and that is also what Unload stores.
    fitNormalTo(openingArea(), true);
    applyNormalGeometry();  // Qt keeps it as the normal geometry of a maximised window
    fitImage();
    switch (state_) {
        case kMaximised:
            showMaximized();
            break;
        case kMinimised:
            showMinimized();
            break;
        default:
            QWindow::show();
            break;
    }
    if (state_ != kMinimised) requestActivate();  // Escape must reach the clock at once
}

void ClockWindow::fitImage() {
    const QSize size = devicePixels().expandedTo(QSize(1, 1));
    if (!direct_) {
        surface_.resize(size);
        return;
    }
    if (store_.size() != QWindow::size()) {
        // The backing store lets go of its memory when it takes a new size: the surface keeps a
        // copy of what it showed until it can draw on the new one.
        surface_.keepOwnImage();
        fence_.wait();
        store_.resize(QWindow::size());
    }
    QPaintDevice* device = store_.paintDevice();
    auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const bool usable = image && image->size() == size &&
                        (image->format() == QImage::Format_RGB32 ||
                         image->format() == QImage::Format_ARGB32_Premultiplied);
    if (!usable) {
        // Not an image of the kind the surface draws on: it keeps one of its own from now on.
        direct_ = false;
        surface_.keepOwnImage();
        surface_.resize(size);
        return;
    }
    surface_.drawOn(*image);
}

void ClockWindow::present(const QRegion& logical) {
    if (!isExposed() || logical.isEmpty()) return;
    const QRegion area = logical & QRect(QPoint(), QWindow::size());
    if (!direct_) {
        // The surface's own image goes into the backing store first, one rectangle at a time,
        // which Qt copies straight across.
        store_.resize(QWindow::size());
        store_.beginPaint(area);
        if (QPaintDevice* device = store_.paintDevice()) {
            QPainter p(device);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            const double dpr = surface_.devicePixelRatio();
            for (const QRect& r : area) {
                p.setClipRect(r);
                const QRectF source(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
                p.drawImage(QRectF(r), surface_.image(), source);
            }
        }
        store_.endPaint();
    }
    // Sent without Qt's beginPaint, which would first wait for the X server to finish with
    // the last image; the fence lets the next drawing wait for that instead, if it must.
    store_.flush(area);
    fence_.mark();
    lastShown_ = area;
    ++flushCount_;
    const auto now = std::chrono::steady_clock::now();
    qint64 shown = 0;
    for (const QRect& r : area) shown += static_cast<qint64>(r.width()) * r.height();
    if (shown * 2 >= static_cast<qint64>(QWindow::width()) * QWindow::height()) {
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
    unloadDone_ = true;
    if (desk_) desk_->onUnload();
}

void ClockWindow::dispatchResize() {
    if (!desk_ || !shown_ || closing_) return;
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
        desk_->onResize();
    } while (resizePending_ && ++rounds < 4);
    --resizeDepth_;
    resizedFor_ = devicePixels();
    flush();
}

void ClockWindow::adoptRealGeometry() {
    if (state_ != kNormal || closing_ || isMaximised() || isMinimised()) return;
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

void ClockWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) return;
    // Only the window system's exposes count as Paint; the program's own flushes do not.
    if (desk_ && !closing_) desk_->onPaint();
    // The backing store holds the whole window: what was covered is shown again from there, and
    // with it whatever was drawn and not shown yet.
    fitImage();
    surface_.takeDirtyRegion();
    present(QRect(QPoint(), QWindow::size()));
}

void ClockWindow::resizeEvent(QResizeEvent*) {
    updateScale();
    const bool outside = !ownGeometry_ && shown_;  // else the setter raises Resize itself
    if (outside) {
        adoptRealGeometry();
        // Before the image takes the new size: 32767 pixels square would cost gigabytes.
        holdToDesktop();
    }
    fitImage();
    // The window system's answer to a change of our own that the core has seen already.
    if (outside && devicePixels() == resizedFor_) return;
    if (outside) dispatchResize();
}

void ClockWindow::moveEvent(QMoveEvent*) {
    if (!ownGeometry_ && shown_) adoptRealGeometry();
}

void ClockWindow::stateChanged() {
    if (!shown_ || closing_) return;
    // The window manager changed the state; our own changes arrive here already modelled.
    const int real = isMinimised() ? kMinimised
                     : (isMaximised() || (QWindow::windowStates() & Qt::WindowFullScreen))
                         ? kMaximised
                         : kNormal;
    if (real == state_) return;
    const bool minimisedChanged = (real == kMinimised) != (state_ == kMinimised);
    state_ = real;
    adoptRealGeometry();
    // Minimising or restoring keeps the size, so no resize event tells the core about it.
    if (minimisedChanged) dispatchResize();
}

void ClockWindow::closeEvent(QCloseEvent* e) {
    closing_ = true;
    if (!unloadDone_) {
        unloadDone_ = true;
        if (desk_) desk_->onUnload();
    }
    e->accept();  // unloading is never cancelled
}

void ClockWindow::keyPressEvent(QKeyEvent* e) {
    if (!desk_ || closing_) return;
    desk_->onKeyDown(e->key() == Qt::Key_Escape ? kEscapeKey : e->key());
    flush();
}

void ClockWindow::mouseAt(QMouseEvent* e, double& x, double& y) const {
    if (live() && placesItself()) {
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

void ClockWindow::mousePressEvent(QMouseEvent* e) {
    // The second press of a double click comes flagged, just before the double click itself.
    if (e->flags() & Qt::MouseEventCreatedDoubleClick) {
        swallowed_ = e->button();
        return;
    }
    // A press of its own means that the release of a double click was lost somewhere.
    if (e->button() == swallowed_) swallowed_ = Qt::NoButton;
    const int button = buttonOf(e->button());
    if (!desk_ || closing_ || button == 0) return;
    if (button == kLeftButton) {
        leftHeld_ = true;
        systemMoveStarted_ = false;
        systemResizeStarted_ = false;
    }
    double x = 0, y = 0;
    mouseAt(e, x, y);
    desk_->onMouseDown(button, shiftOf(e->modifiers()), x, y);
    flush();
}

void ClockWindow::mouseMoveEvent(QMouseEvent* e) {
    if (!desk_ || closing_) return;
    double x = 0, y = 0;
    mouseAt(e, x, y);
    // The button of a double click's second press is not held as far as the core knows.
    desk_->onMouseMove(buttonsOf(e->buttons() & ~Qt::MouseButtons(swallowed_)),
                       shiftOf(e->modifiers()), x, y);
    flush();
}

void ClockWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::NoButton && e->button() == swallowed_) {
        swallowed_ = Qt::NoButton;
        return;
    }
    const int button = buttonOf(e->button());
    if (!desk_ || closing_ || button == 0) return;
    double x = 0, y = 0;
    mouseAt(e, x, y);
    if (button == kLeftButton) {
        leftHeld_ = false;
        adoptRealGeometry();  // what the window system made of the drag
    }
    desk_->onMouseUp(button, shiftOf(e->modifiers()), x, y);
    flush();
}

void ClockWindow::leave() {
    // While a button is held the pointer belongs to the window and no leave comes; after a jump
    // out of the window the item it rested on must not stay raised.
    if (!desk_ || closing_ || leftHeld_) return;
    desk_->onMouseLeave();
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
