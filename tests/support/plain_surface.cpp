// Each drawing of the plain surface, as the clock's first surface drew it.
#include "support/plain_surface.h"

#include <QPainter>
#include <QPen>
#include <QString>

#include "platform/qt/draw/surface.h"
#include "platform/qt/draw/symbols.h"

namespace hoshi::test {

PlainSurface::PlainSurface(QSize devicePixels, double logicalDpi, double devicePixelRatio)
    : image_(devicePixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32),
      units_{logicalDpi, devicePixelRatio} {
    image_.fill(toQColor(state_.back));
    dirty_ = image_.rect();
}

QRegion PlainSurface::takeDirtyRegion() {
    QRegion r = dirty_ & image_.rect();
    dirty_ = QRegion();
    return r;
}

void PlainSurface::clear() {
    image_.fill(toQColor(state_.back));
    setPen(0, 0);
    dirty_ = image_.rect();
}

void PlainSurface::print(const std::string& utf8) {
    if (utf8.empty()) return;
    const int x = units_.toDevice(state_.penX);
    const int y = units_.toDevice(state_.penY);
    const int pixels = units_.fontPixels(state_.fontSize);
    QPainter p(&image_);
    if (state_.fontName == kSymbolFont) {
        for (std::size_t i = 0; i < utf8.size(); ++i)
            dirty_ += drawSymbol(p, utf8[i], x + static_cast<int>(i) * pixels, y, pixels,
                                 toQColor(state_.fore));
        return;
    }
    const Face& f = fonts_.face(state_.fontName, pixels, state_.fontBold);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    p.setFont(f.font);
    p.setPen(toQColor(state_.fore));
    const int baseline = y + f.metrics.ascent();
    p.drawText(QPoint(x, baseline), text);
    const QRect advance(x, y, f.metrics.horizontalAdvance(text), f.metrics.height());
    dirty_ +=
        (advance | f.metrics.boundingRect(text).translated(x, baseline)).adjusted(-2, -2, 2, 2);
}

void PlainSurface::line(int x1, int y1, int x2, int y2, Colour colour) {
    const QPoint a(units_.toDevice(x1), units_.toDevice(y1));
    const QPoint b(units_.toDevice(x2), units_.toDevice(y2));
    const int w = units_.pen(state_.penWidth);
    QPainter p(&image_);
    QPen pen(toQColor(colour));
    pen.setWidth(w);
    // One device pixel exactly, both ends included, for the thin pen; round ends for the wide
    // pens of the analog hands.
    pen.setCosmetic(w == 1);
    pen.setCapStyle(w == 1 ? Qt::SquareCap : Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(a, b);
    const int m = w / 2 + 2;
    dirty_ += QRect(a, b).normalized().adjusted(-m, -m, m, m);
}

void PlainSurface::box(int x, int y, int width, int height, Colour outline) {
    const QRect r = units_.rect(x, y, width, height);
    const int w = units_.pen(state_.penWidth);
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
    dirty_ += r.adjusted(-m, -m, m, m);
}

void PlainSurface::filledBox(int x, int y, int width, int height, Colour colour) {
    const QRect r = units_.rect(x, y, width, height);
    QPainter p(&image_);
    p.fillRect(r, toQColor(colour));
    dirty_ += r;
}

void PlainSurface::setPixel(int x, int y, Colour colour) {
    const int px = units_.toDevice(x), py = units_.toDevice(y);
    if (!image_.valid(px, py)) return;
    image_.setPixel(px, py, toQColor(colour).rgb());
    dirty_ += QRect(px, py, 1, 1);
}

Colour PlainSurface::pixel(int x, int y) {
    const int px = units_.toDevice(x), py = units_.toDevice(y);
    if (!image_.valid(px, py)) return state_.back;
    const QRgb v = image_.pixel(px, py);
    return rgbColour(qRed(v), qGreen(v), qBlue(v));
}

bool PlainSurface::hasGlyphs(const std::string& utf8) {
    const Face& f =
        fonts_.face(state_.fontName, units_.fontPixels(state_.fontSize), state_.fontBold);
    for (const char32_t c : QString::fromStdString(utf8).toUcs4())
        if (!f.metrics.inFontUcs4(c)) return false;
    return true;
}

}  // namespace hoshi::test
