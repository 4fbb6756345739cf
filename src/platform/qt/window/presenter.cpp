// Straight drawing with the fence, or a copy inside beginPaint(): which of the two, and when the
// first has to give way to the second; and which flushes go to the X server as copies.
#include "platform/qt/window/presenter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRectF>
#include <QWindow>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace hoshi {

namespace {

// Whether the memory at p is mapped shared with another process. Qt's X11 store hands out an
// image in memory that the X server shares where it can, and one of the program's own heap where
// it cannot (a server on another machine, or QT_XCB_NO_MITSHM); Qt then sends only what
// beginPaint() marked, so the clock must draw through it.
bool inSharedMemory(const void* p) {
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &from, &to, perms) != 3)
            continue;
        if (at >= from && at < to) return perms[3] == 's';
    }
    return false;
}

}  // namespace

Presenter::Presenter(QWindow* window, QtSurface& surface) : surface_(surface), store_(window) {}

void Presenter::drawDirectWherePossible() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen")) {
        direct_ = true;
    } else if (platform == QLatin1String("xcb") && fence_.active()) {
        direct_ = true;
        copy_ = std::make_unique<X11Copy>(static_cast<std::uint32_t>(store_.window()->winId()));
        // The X server reads the shared image after the program has sent it; the next drawing
        // must not write into it before the server is done.
        surface_.beforeWrite = [this] { fence_.wait(); };
    }
}

void Presenter::stopDrawingDirect() {
    direct_ = false;
    copy_.reset();
    drawnOn_ = nullptr;
    surface_.beforeWrite = nullptr;
    surface_.keepOwnImage();
}

void Presenter::fit(QSize logical, QSize devicePixels) {
    size_ = logical;
    if (!direct_) return;
    if (store_.size() != size_) {
        // The backing store lets go of its memory when it takes a new size: the surface keeps a
        // copy of what it showed until it can draw on the new one.
        surface_.keepOwnImage();
        fence_.wait();
        store_.resize(size_);
    }
    QPaintDevice* device = store_.paintDevice();
    auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const bool usable = image && image->size() == devicePixels &&
                        (image->format() == QImage::Format_RGB32 ||
                         image->format() == QImage::Format_ARGB32_Premultiplied);
    if (!usable || (copy_ && !inSharedMemory(image->constBits()))) {
        // Not an image of the kind the surface draws on, or one that the X server does not read
        // straight: the surface keeps one of its own from now on.
        stopDrawingDirect();
        surface_.resize(devicePixels);
        return;
    }
    surface_.drawOn(*image);
    drawnOn_ = image->constBits();
}

void Presenter::copyIn(const QRegion& area) {
    // The surface's own image goes into the backing store one rectangle at a time, which Qt
    // copies straight across.
    if (store_.size() != size_) store_.resize(size_);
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

bool Presenter::sendByCopy(const QRegion& area) {
    if (!copy_ || !copy_->active()) return false;
    QPaintDevice* device = store_.paintDevice();
    const auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (!image || image->constBits() != drawnOn_) return false;
    // Every device pixel that a logical rectangle touches, as Qt's own flush would send them.
    const double dpr = surface_.devicePixelRatio();
    QRegion pixels;
    for (const QRect& r : area)
        pixels +=
            QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect();
    return copy_->send(*image, pixels);
}

void Presenter::present(const QRegion& logical) {
    const QRegion area = logical & QRect(QPoint(), size_);
    if (!direct_) copyIn(area);
    lastSent_ = area;
    // A small change goes in the requests themselves: the server then never reads the image
    // for it, and the fence has nothing new to wait for.
    if (direct_ && sendByCopy(area)) return;
    // Sent without Qt's beginPaint when drawing straight, which would first wait for the X
    // server to finish with the last image; the fence lets the next drawing wait for that
    // instead, if it must.
    store_.flush(area);
    if (!direct_) return;
    fence_.mark();
    // Straight drawing rests on the store keeping the one image between flushes. Should a Qt
    // hand out another one here, the surface goes back to an image of its own and beginPaint().
    QPaintDevice* device = store_.paintDevice();
    const auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (!image || image->constBits() != drawnOn_) stopDrawingDirect();
}

}  // namespace hoshi
