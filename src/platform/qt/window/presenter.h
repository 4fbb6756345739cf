// The one way that what the surface drew reaches the screen, for the desk and the hack window: the
// window's backing store, drawn on straight where it stays valid between paints, else filled from
// the surface's own image inside beginPaint(), and flushed a region at a time; on X11 a small
// region goes to the server as a copy inside the requests instead.
#pragma once

#include <QBackingStore>
#include <QRegion>
#include <QSize>
#include <memory>

#include "platform/qt/draw/surface.h"
#include "platform/qt/window/x11_copy.h"
#include "platform/qt/window/x11_fence.h"

class QWindow;

namespace hoshi {

class Presenter {
public:
    Presenter(QWindow* window, QtSurface& surface);
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Lets the surface draw straight into the backing store: on X11, where the store's image is
    // shared with the server and the fence tells when the server is done reading it, and on the
    // offscreen platform, whose store is a plain image. Elsewhere, and on X11 without the fence,
    // the surface keeps its own image.
    void drawDirectWherePossible();
    bool direct() const { return direct_; }

    // Gives the backing store the size `logical` (the window's, held to the screens by the
    // caller) and, when drawing straight into it, makes its image of `devicePixels` the surface's;
    // a store whose image is not of that kind ends the straight drawing. The surface's own image
    // is the caller's to size.
    void fit(QSize logical, QSize devicePixels);
    // Sends the part of `logical` (logical pixels) that lies in the backing store to the screen.
    void present(const QRegion& logical);

    // The region that the last present() sent, in logical pixels.
    const QRegion& lastSent() const { return lastSent_; }

private:
    void copyIn(const QRegion& area);
    bool sendByCopy(const QRegion& area);
    void stopDrawingDirect();

    QtSurface& surface_;
    QBackingStore store_;
    X11Fence fence_;
    std::unique_ptr<X11Copy> copy_;  // on X11, while drawing straight
    bool direct_ = false;
    const uchar* drawnOn_ = nullptr;  // the store's image that the surface draws on
    // The size the store is given, in logical pixels. It is never taken from the window itself,
    // whose size the window system may report far larger than any screen.
    QSize size_;
    QRegion lastSent_;
};

}  // namespace hoshi
