// The surface's image, its dirty region, and the drawings that go straight to QPainter.
#include "platform/qt/draw/surface.h"

#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <algorithm>

#include "platform/qt/draw/pixel_writer.h"

namespace hoshi {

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
    allChanged();
}

void QtSurface::setScale(double logicalDpi, double devicePixelRatio) {
    if (logicalDpi > 0) units_.dpi = logicalDpi;
    if (devicePixelRatio > 0) units_.dpr = devicePixelRatio;
}

void QtSurface::resize(QSize devicePixels) {
    devicePixels = devicePixels.expandedTo(QSize(1, 1));
    otherDrawing();
    if (devicePixels == image_.size()) return;
    takeOver(QImage(devicePixels, QImage::Format_RGB32));
}

void QtSurface::drawOn(QImage& target) {
    otherDrawing();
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
    allChanged();
}

void QtSurface::keepOwnImage() {
    settleAll();
    image_ = image_.copy();
}

const QImage& QtSurface::image() {
    settleAll();
    return image_;
}

QRegion QtSurface::takeDirtyRegion() {
    otherDrawing();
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

void QtSurface::markDirty(const Change& change, const StandingLine* mending) {
    if (change.box.isEmpty()) return;
    dirty_ += change.box;
    standing_.touch(change, mending);
    pairs_.touch(change);
}

void QtSurface::allChanged() {
    dirty_ = image_.rect();
    standing_.clear();
    pairs_.clear();
}

void QtSurface::clear() {
    layers_.clear();
    otherDrawing();
    writing();
    image_.fill(toQColor(state_.back));
    setPen(0, 0);
    allChanged();
    standing_.uniform.push_back({image_.rect(), toQColor(state_.back).rgb(), QRect()});
}

void QtSurface::box(int x, int y, int width, int height, Colour outline) {
    const QRect r = units_.rect(x, y, width, height);
    const int w = units_.pen(state_.penWidth);
    if (state_.clip.on) return boxClipped(r, w, outline);
    Beneath beneath(*this);
    if (!layers_.empty()) beneath.take(boxReach(r, w));
    if (w == 1 && outline == state_.fill) {
        // The masks of the digital clock: a thin outline in the colour of the fill is one
        // filled rectangle, most of it over pixels that already hold that colour.
        fill(r, toQColor(outline).rgb());
        return;
    }
    otherDrawing();
    writing();
    QPainter p(&image_);
    p.fillRect(r, toQColor(state_.fill));
    QPen pen(toQColor(outline));
    pen.setWidth(w);
    pen.setCosmetic(w == 1);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A stroked QRect covers its width plus the pen, which puts the outline on the corners.
    p.drawRect(QRect(r.topLeft(), r.size() - QSize(1, 1)));
    const int m = w / 2 + 1;
    markDirty(r.adjusted(-m, -m, m, m));
}

void QtSurface::filledBox(int x, int y, int width, int height, Colour colour) {
    const QRect r = units_.rect(x, y, width, height);
    if (state_.clip.on) return fillClipped(r, colour);
    Beneath beneath(*this);
    if (!layers_.empty()) beneath.take(r);
    fill(r, toQColor(colour).rgb());
}

void QtSurface::setPixel(int x, int y, Colour colour) {
    const int px = toDevice(x), py = toDevice(y);
    if (state_.clip.on) return fillClipped(QRect(px, py, 1, 1), colour);
    Beneath beneath(*this);
    if (!layers_.empty()) beneath.take(QRect(px, py, 1, 1));
    otherDrawing();
    writing();
    if (!image_.valid(px, py)) return;
    const QRgb v = toQColor(colour).rgb();
    if (image_.pixel(px, py) == v) return;
    image_.setPixel(px, py, v);
    markDirty(QRect(px, py, 1, 1));
}

Colour QtSurface::pixel(int x, int y) {
    settleAll();
    const int px = toDevice(x), py = toDevice(y);
    // Outside the window there is nothing but the background to read.
    if (!image_.valid(px, py)) return state_.back;
    const QRgb v = image_.pixel(px, py);
    return rgbColour(qRed(v), qGreen(v), qBlue(v));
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
