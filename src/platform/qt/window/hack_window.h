// The clock as a display hack: a window of ours inside a screen locker's window (or over the
// root window), drawn from the same backing image as the desk clock and sized by the host alone.
//
// Our window is a child of the host's, made by Qt, rather than drawing into the host's window
// with X calls of our own. Qt then handles exposes, the shared-memory upload of the changed
// rectangles and the visual of the window exactly as for the desk clock, so the surface and every
// screen stay as they are, and a tick costs what it costs on the desk: the few rectangles that
// changed. Drawing into the foreign window directly would need a second upload path, written and
// kept by hand for every visual and depth a locker may choose, for no saving.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QRegion>
#include <QSize>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/draw/surface.h"
#include "platform/qt/window/presenter.h"
#include "platform/window_events.h"
#include "platform/window_host.h"

namespace hoshi {

class VisibilityWatch;

class HackWindow : public QWindow, public WindowHost, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The window `id` of another program, which from now on tells this one when it changes size
    // or is destroyed: its size in pixels, or none when the display has no such window. Without
    // an X connection no window can be asked about, and that is said apart.
    struct Host {
        bool noConnection = false;
        std::optional<QSize> pixels;
    };
    static Host watchHost(std::uint32_t id);

    // A window inside `host` (made with QWindow::fromWinId and outliving this one), filling it;
    // with no host, a window over the whole root window, below every other.
    HackWindow(QWindow* host, QSize hostPixels);
    ~HackWindow() override;

    QtSurface& surface() { return surface_; }
    void attach(WindowEvents* core) { core_ = core; }
    // Shows the window; from then on exposes count as Paint and size changes raise Resize.
    void start();
    // Shows what was drawn since the last call, and only that.
    void flush();
    // Runs once when the host's window is destroyed; nothing is drawn after that.
    std::function<void()> onHostGone;

    // WindowHost. The host owns the place and size: the setters change nothing, and the size
    // read back is the host's, but never below the clock's minimum (what does not fit is cut
    // off), so that the grid never shrinks to nothing in a tiny preview.
    double top() const override { return 0; }
    double left() const override { return 0; }
    double width() const override;
    double height() const override;
    void setTop(double) override {}
    void setLeft(double) override {}
    void setWidth(double) override {}
    void setHeight(double) override {}
    // Filling the host is what a maximised window is to the desk clock; no drag moves it.
    int windowState() const override { return kMaximised; }
    void setWindowState(int) override {}
    void setMousePointer(int) override {}  // the pointer belongs to the host
    void unload() override;
    bool detachInputMethod() override { return false; }
    bool attachInputMethod(bool) override { return false; }
    Colour desktopColour() const override;

protected:
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    double logicalDpi() const;
    double toTwips(double logicalPixels) const;
    QSize imagePixels() const;
    // `logical` held to the area of all the screens together.
    QSize heldPixels(QSize logical) const;
    // Gives the image and the backing store the window's size.
    void fitImage();
    void followHost(QSize hostPixels);
    void hostDestroyed();
    void dispatchResize();
    void render(const QRegion& logical);

    WindowEvents* core_ = nullptr;
    QWindow* host_ = nullptr;
    std::uint32_t hostId_ = 0;
    std::uint32_t ownId_ = 0;
    QtSurface surface_;
    std::unique_ptr<Presenter> presenter_;
    bool started_ = false;
    bool gone_ = false;
    QSize laidOut_;  // the size that the core last laid the screen out for
    std::unique_ptr<VisibilityWatch> visibility_;  // tells the core when nobody can see it
};

}  // namespace hoshi
