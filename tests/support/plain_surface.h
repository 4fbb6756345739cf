// The plainest surface there can be: every call drawn at once by QPainter on an image, with
// nothing kept and nothing held back. The image surface must give the same pixels.
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <string>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt/draw/segment.h"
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
    // A layer keeps a copy of the whole image as it was when it began, and at its end the box of
    // the pixels that it changed: beneath them, inside what its drawings could reach, the copy;
    // elsewhere in the box, what the image holds then.
    void beginLayer(int id) override;
    void endLayer() override;
    bool takeLayer(int id) override;

private:
    struct Layer {
        int id;
        QRect box;
        QImage beneath;  // of the box
    };
    // Before every drawing: the layers that it touches are taken, or the open one notes where it
    // draws.
    void before(const Change& drawing);
    void before(const QRect& reach) { before(Change{reach, QLine(), -1}); }
    // Takes layer `index` once every later layer that lies on it is taken.
    void take(std::size_t index);

    QImage image_;
    Units units_;
    FontTable fonts_;
    QRegion dirty_;
    std::vector<Layer> layers_;
    bool open_ = false;
    int openId_ = 0;
    QImage openStart_;  // the image when the open layer began
    QRegion openReach_;
};

}  // namespace hoshi::test
