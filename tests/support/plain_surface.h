// The plainest surface there can be: every call drawn at once by QPainter on an image, with
// nothing kept and nothing held back. The image surface must give the same pixels.
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <string>

#include "platform/qt/draw/fonts.h"
#include "platform/qt/draw/units.h"
#include "platform/surface.h"

namespace hoshi::test {

class PlainSurface : public Surface {
public:
    explicit PlainSurface(QSize devicePixels, double logicalDpi = 96, double devicePixelRatio = 1);

    const QImage& image() const { return image_; }
    // The device pixels drawn on since the last call, clipped to the image.
    QRegion takeDirtyRegion();

    void clear() override;
    void print(const std::string& utf8) override;
    void line(int x1, int y1, int x2, int y2, Colour colour) override;
    void box(int x, int y, int width, int height, Colour outline) override;
    void filledBox(int x, int y, int width, int height, Colour colour) override;
    void setPixel(int x, int y, Colour colour) override;
    Colour pixel(int x, int y) override;
    bool hasGlyphs(const std::string& utf8) override;

private:
    QImage image_;
    Units units_;
    FontTable fonts_;
    QRegion dirty_;
};

}  // namespace hoshi::test
