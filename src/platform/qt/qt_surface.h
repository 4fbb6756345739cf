// The window's drawing surface on a backing image in device pixels: twips and points in,
// pixels out, and a record of the region drawn since the window last showed it.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QSize>
#include <map>
#include <string>
#include <tuple>

#include "platform/surface.h"

class QPainter;

namespace hoshi {

QColor toQColor(Colour c);
Colour fromQColor(const QColor& c);

class QtSurface : public Surface {
public:
    // An image of `devicePixels` for a screen of `logicalDpi` dots per logical inch whose logical
    // pixels are `devicePixelRatio` device pixels wide.
    explicit QtSurface(QSize devicePixels = QSize(1, 1), double logicalDpi = 96,
                       double devicePixelRatio = 1);

    // Takes effect for the next drawing; the image keeps its size until resize().
    void setScale(double logicalDpi, double devicePixelRatio);
    double logicalDpi() const { return dpi_; }
    double devicePixelRatio() const { return dpr_; }

    // A new image only when the size changes; the old content stays at the top-left and the
    // new part gets the back colour.
    void resize(QSize devicePixels);
    const QImage& image() const { return image_; }

    // The device-pixel rectangle drawn since the last call, clipped to the image; empty when
    // nothing was drawn.
    QRect takeDirty();

    int toDevice(double twips) const;
    int fontPixels(double points) const;
    std::size_t cachedFonts() const { return fonts_.size(); }

    void clear() override;
    void print(const std::string& utf8) override;
    void line(int x1, int y1, int x2, int y2, Colour colour) override;
    void box(int x, int y, int width, int height, Colour outline) override;
    void filledBox(int x, int y, int width, int height, Colour colour) override;
    void setPixel(int x, int y, Colour colour) override;
    Colour pixel(int x, int y) const override;

private:
    struct FontEntry {
        QFont font;
        QFontMetrics metrics;
    };
    const FontEntry& fontFor(const std::string& name, int pixels, bool bold);
    void drawSymbol(QPainter& p, char glyph, int x, int y, int em, const QColor& colour);
    int devicePen() const;
    QRect deviceRect(int x, int y, int width, int height) const;
    void markDirty(const QRect& r);

    QImage image_;
    double dpi_;
    double dpr_;
    QRect dirty_;
    // The screens print few distinct fonts over and over; building a QFont and its metrics for
    // every text would dominate a tick.
    std::map<std::tuple<std::string, int, bool>, FontEntry> fonts_;
};

}  // namespace hoshi
