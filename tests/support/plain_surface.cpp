// Each drawing of the plain surface, as the clock's first surface drew it.
#include "support/plain_surface.h"

#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>

#include "platform/qt/draw/layers.h"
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

QRect PlainSurface::clipRect() const {
    const ClipBox& c = state_.clip;
    return c.on ? units_.rect(c.x, c.y, c.width, c.height) & image_.rect() : image_.rect();
}

void PlainSurface::clipPainter(QPainter& p) const {
    if (state_.clip.on) p.setClipRect(clipRect());
}

void PlainSurface::resize(QSize devicePixels) {
    devicePixels = devicePixels.expandedTo(QSize(1, 1));
    if (devicePixels == image_.size()) return;
    layers_.clear();
    open_ = false;
    QImage next(devicePixels, QImage::Format_RGB32);
    next.fill(toQColor(state_.back));
    {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
    dirty_ = image_.rect();
}

void PlainSurface::clear() {
    layers_.clear();
    open_ = false;
    image_.fill(toQColor(state_.back));
    setPen(0, 0);
    dirty_ = image_.rect();
}

void PlainSurface::print(const std::string& utf8) {
    if (utf8.empty()) return;
    const int x = units_.toDevice(state_.penX);
    const int y = units_.toDevice(state_.penY);
    const int pixels = units_.fontPixels(state_.fontSize);
    const Face& f = fonts_.face(state_.fontName, pixels, state_.fontBold);
    const QRect reach = state_.fontName == kSymbolFont ? symbolsReach(utf8, QPoint(x, y), pixels)
                                                       : printReach(f, utf8, QPoint(x, y));
    const QRect clip = clipRect();
    std::vector<Layer> under;
    if (open_) {
        openReach_ += reach & clip;
        openPrints_.push_back({state_, utf8});
    } else {
        under = before(reach & clip);
    }
    {
        QPainter p(&image_);
        clipPainter(p);
        if (state_.fontName == kSymbolFont) {
            for (std::size_t i = 0; i < utf8.size(); ++i)
                dirty_ += drawSymbol(p, utf8[i], x + static_cast<int>(i) * pixels, y, pixels,
                                     toQColor(state_.fore)) &
                          clip;
        } else {
            p.setFont(f.font);
            p.setPen(toQColor(state_.fore));
            p.drawText(QPoint(x, y + f.metrics.ascent()),
                       QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
            dirty_ += printReach(f, utf8, QPoint(x, y)) & clip;
        }
    }
    printAgain(std::move(under));
}

void PlainSurface::line(int x1, int y1, int x2, int y2, Colour colour) {
    const QPoint a(units_.toDevice(x1), units_.toDevice(y1));
    const QPoint b(units_.toDevice(x2), units_.toDevice(y2));
    const int w = units_.pen(state_.penWidth);
    const QRect clip = clipRect();
    std::vector<Layer> under = before(Change{lineBox(a, b, w) & clip, QLine(a, b), penReach(w)});
    QPainter p(&image_);
    clipPainter(p);
    QPen pen(toQColor(colour));
    pen.setWidth(w);
    // One device pixel exactly, both ends included, for the thin pen; round ends for the wide
    // pens of the analog hands.
    pen.setCosmetic(w == 1);
    pen.setCapStyle(w == 1 ? Qt::SquareCap : Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(a, b);
    const int m = w / 2 + 2;
    dirty_ += QRect(a, b).normalized().adjusted(-m, -m, m, m) & clip;
    p.end();
    printAgain(std::move(under));
}

void PlainSurface::box(int x, int y, int width, int height, Colour outline) {
    const QRect r = units_.rect(x, y, width, height);
    const int w = units_.pen(state_.penWidth);
    const QRect clip = clipRect();
    std::vector<Layer> under = before(boxReach(r, w) & clip);
    QPainter p(&image_);
    clipPainter(p);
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
    dirty_ += r.adjusted(-m, -m, m, m) & clip;
    p.end();
    printAgain(std::move(under));
}

void PlainSurface::filledBox(int x, int y, int width, int height, Colour colour) {
    const QRect r = units_.rect(x, y, width, height) & clipRect();
    std::vector<Layer> under = before(r);
    QPainter(&image_).fillRect(r, toQColor(colour));
    dirty_ += r;
    printAgain(std::move(under));
}

void PlainSurface::setPixel(int x, int y, Colour colour) {
    const int px = units_.toDevice(x), py = units_.toDevice(y);
    std::vector<Layer> under = before(QRect(px, py, 1, 1));
    if (clipRect().contains(px, py)) {
        image_.setPixel(px, py, toQColor(colour).rgb());
        dirty_ += QRect(px, py, 1, 1);
    }
    printAgain(std::move(under));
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

void PlainSurface::beginLayer(int id) {
    endLayer();
    std::vector<Layer> above;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].id != id) continue;
        take(i, above);
        above.erase(above.begin());
        break;
    }
    printAgain(std::move(above));
    open_ = true;
    openId_ = id;
    openStart_ = image_.copy();
    openReach_ = QRegion();
    openPrints_.clear();
}

void PlainSurface::endLayer() {
    if (!open_) return;
    open_ = false;
    QRect box;
    for (const QRect& r : openReach_)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image_.pixel(x, y) != openStart_.pixel(x, y)) box |= QRect(x, y, 1, 1);
    if (box.isEmpty()) return;
    QImage beneath = image_.copy(box);
    {
        QPainter p(&beneath);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setClipRegion(openReach_.translated(-box.topLeft()));
        p.drawImage(QPoint(0, 0), openStart_, box);
    }
    layers_.push_back({openId_, box, std::move(beneath), std::move(openPrints_), nextOrder_++});
    openPrints_.clear();
}

bool PlainSurface::takeLayer(int id) {
    endLayer();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].id != id) continue;
        std::vector<Layer> taken;
        take(i, taken);
        taken.erase(taken.begin());
        printAgain(std::move(taken));
        return true;
    }
    return false;
}

std::vector<PlainSurface::Layer> PlainSurface::before(const Change& drawing) {
    endLayer();
    std::vector<Layer> taken;
    for (std::size_t i = 0; i < layers_.size();) {
        if (drawing.touches(layers_[i].box)) {
            take(i, taken);
        } else {
            ++i;
        }
    }
    return taken;
}

void PlainSurface::take(std::size_t index, std::vector<Layer>& taken) {
    std::vector<Layer> above;
    for (std::size_t j = layers_.size(); j-- > index + 1;)
        if (layers_[j].box.intersects(layers_[index].box)) take(j, above);
    Layer l = std::move(layers_[index]);
    layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(index));
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(l.box.topLeft(), l.beneath);
    dirty_ += l.box;
    taken.push_back(std::move(l));
    for (Layer& a : above) taken.push_back(std::move(a));
}

void PlainSurface::printAgain(std::vector<Layer> layers) {
    // In the order they were drawn, bottom first.
    std::sort(layers.begin(), layers.end(),
              [](const Layer& a, const Layer& b) { return a.order < b.order; });
    const DrawState state = state_;
    for (const Layer& l : layers) {
        beginLayer(l.id);
        for (const Print& p : l.prints) {
            state_ = p.state;
            print(p.text);
        }
        endLayer();
    }
    state_ = state;
}

}  // namespace hoshi::test
