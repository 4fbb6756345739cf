// The surface's image, its dirty region, and the drawings that are not texts or lines.
#include "platform/qt/draw/surface.h"

#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <algorithm>

#include "platform/qt/draw/pixel_writer.h"

namespace hoshi {

namespace {

// Boxes drawn by Qt of at most this many pixels are compared with what they held, so that a
// drawing over itself does not count as changed; a larger one is shown whole.
constexpr int kCompareLimit = 256 * 256;

}  // namespace

QColor toQColor(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

Colour fromQColor(const QColor& c) {
    return rgbColour(c.red(), c.green(), c.blue());
}

QtSurface::QtSurface(QSize devicePixels, double logicalDpi, double devicePixelRatio)
    : image_(devicePixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32),
      units_{logicalDpi, devicePixelRatio} {
    image_.fill(toQColor(state_.back));
    dirty_ = image_.rect();
}

void QtSurface::setScale(double logicalDpi, double devicePixelRatio) {
    if (logicalDpi > 0) units_.dpi = logicalDpi;
    if (devicePixelRatio > 0) units_.dpr = devicePixelRatio;
}

void QtSurface::resize(QSize devicePixels) {
    devicePixels = devicePixels.expandedTo(QSize(1, 1));
    if (devicePixels == image_.size()) return;
    takeOver(QImage(devicePixels, QImage::Format_RGB32));
}

void QtSurface::drawOn(QImage& target) {
    // A view of the same pixels: a copy of `target` would share its data and copy it all on the
    // first write.
    QImage view(target.bits(), target.width(), target.height(), target.bytesPerLine(),
                target.format());
    if (view.constBits() == image_.constBits() && view.size() == image_.size() &&
        view.bytesPerLine() == image_.bytesPerLine()) {
        image_ = std::move(view);
        return;
    }
    takeOver(std::move(view));
}

void QtSurface::takeOver(QImage next) {
    // What the layers kept no longer lies where it was once the image has another size.
    if (next.size() != image_.size()) layers_.clear();
    writing();
    next.fill(toQColor(state_.back));
    {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
    dirty_ = image_.rect();
}

QRegion QtSurface::takeDirtyRegion() {
    QRegion r = dirty_ & image_.rect();
    dirty_ = QRegion();
    return r;
}

QRegion QtSurface::takeDirtyLogicalRegion() {
    const QRegion dirty = takeDirtyRegion();
    const double dpr = units_.dpr;
    if (dpr == 1) return dirty;
    QRegion logical;
    for (const QRect& r : dirty)
        logical +=
            QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr).toAlignedRect();
    return logical;
}

QRect QtSurface::drawable() const {
    const ClipBox& c = state_.clip;
    if (!c.on) return image_.rect();
    return units_.rect(c.x, c.y, c.width, c.height) & image_.rect();
}

void QtSurface::beginPainting(QPainter& p) {
    p.begin(&image_);
    if (state_.clip.on) p.setClipRect(drawable());
}

void QtSurface::paintCompared(const QRect& reach, const std::function<void(QPainter&)>& draw) {
    const QRect bound = reach & drawable();
    if (bound.isEmpty()) return;
    writing();
    const bool compare = bound.width() * bound.height() <= kCompareLimit;
    const QImage before = compare ? image_.copy(bound) : QImage();
    {
        QPainter p;
        beginPainting(p);
        draw(p);
    }
    markDirty(compare ? changedSince(image_, before, bound.topLeft()) : bound);
}

void QtSurface::clear() {
    layers_.clear();
    writing();
    image_.fill(toQColor(state_.back));
    setPen(0, 0);
    dirty_ = image_.rect();
}

void QtSurface::box(int x, int y, int width, int height, Colour outline) {
    const QRect r = units_.rect(x, y, width, height);
    const int w = units_.pen(state_.penWidth);
    const QRect reach = boxReach(r, w);
    Beneath beneath(*this, reach);
    if (w == 1 && outline == state_.fill) {
        // The masks of the screens: a thin outline in the colour of the fill is one filled
        // rectangle, most of it over pixels that already hold that colour.
        markDirty(fillChanged(image_, r & drawable(), toQColor(outline).rgb(), beforeWrite));
        return;
    }
    paintCompared(reach, [&](QPainter& p) {
        p.fillRect(r, toQColor(state_.fill));
        QPen pen(toQColor(outline));
        pen.setWidth(w);
        pen.setCosmetic(w == 1);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A stroked QRect covers its width plus the pen, which puts the outline on the corners.
        p.drawRect(QRect(r.topLeft(), r.size() - QSize(1, 1)));
    });
}

void QtSurface::filledBox(int x, int y, int width, int height, Colour colour) {
    const QRect r = units_.rect(x, y, width, height);
    Beneath beneath(*this, r);
    markDirty(fillChanged(image_, r & drawable(), toQColor(colour).rgb(), beforeWrite));
}

void QtSurface::setPixel(int x, int y, Colour colour) {
    const QPoint at(toDevice(x), toDevice(y));
    Beneath beneath(*this, QRect(at, QSize(1, 1)));
    if (!drawable().contains(at)) return;
    const QRgb v = toQColor(colour).rgb();
    if (image_.pixel(at) == v) return;
    writing();
    image_.setPixel(at, v);
    markDirty(QRect(at, QSize(1, 1)));
}

Colour QtSurface::pixel(int x, int y) {
    const int px = toDevice(x), py = toDevice(y);
    // Outside the window there is nothing but the background to read.
    if (!image_.valid(px, py)) return state_.back;
    return fromQColor(QColor(image_.pixel(px, py)));
}

bool QtSurface::hasGlyphs(const std::string& utf8) {
    // The font itself, not the fallbacks Qt would borrow a missing glyph from: a borrowed glyph
    // would not match the text around it.
    const Face& f = fonts_.face(state_.fontName, fontPixels(state_.fontSize), state_.fontBold);
    for (const char32_t c : QString::fromStdString(utf8).toUcs4()) {
        if (!f.metrics.inFontUcs4(c)) return false;
    }
    return true;
}

}  // namespace hoshi
