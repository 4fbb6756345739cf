// The plainest surface there can be: every call drawn at once by QPainter on an image, with
// nothing kept and nothing held back. The image surface must give the same pixels.
#pragma once

#include <QImage>
#include <QPainter>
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
    // As the window's image does: the old content stays at the top-left, the new part gets the
    // back colour, and all of it counts as drawn on.
    void resize(QSize devicePixels);

    void clear() override;
    void print(const std::string& utf8) override;
    void line(int x1, int y1, int x2, int y2, Colour colour) override;
    void box(int x, int y, int width, int height, Colour outline) override;
    void filledBox(int x, int y, int width, int height, Colour colour) override;
    void setPixel(int x, int y, Colour colour) override;
    Colour pixel(int x, int y) override;
    bool hasGlyphs(const std::string& utf8) override;
    // A layer keeps a copy of the whole image as it was when it began, its prints, and at its
    // end the box of the pixels that it changed: beneath them, inside what its prints could
    // reach, the copy; elsewhere in the box, what the image holds then.
    void beginLayer(int id) override;
    void endLayer() override;
    bool takeLayer(int id) override;

private:
    struct Print {
        DrawState state;
        std::string text;
    };
    struct Layer {
        int id;
        QRect box;
        QImage beneath;  // of the box
        std::vector<Print> prints;
        int order;  // of drawing
    };
    // Before every drawing of the screen: the layers that it touches are taken, and returned to
    // be printed again over it.
    std::vector<Layer> before(const Change& drawing);
    std::vector<Layer> before(const QRect& reach) { return before(Change{reach, QLine(), -1}); }
    // The device pixels that drawing may change: the clip box's, or the whole image's.
    QRect clipRect() const;
    void clipPainter(QPainter& p) const;
    // Takes layer `index` once every later layer that lies on it is taken; all of them go to
    // `taken`, bottom first.
    void take(std::size_t index, std::vector<Layer>& taken);
    void printAgain(std::vector<Layer> layers);

    QImage image_;
    Units units_;
    FontTable fonts_;
    QRegion dirty_;
    std::vector<Layer> layers_;
    bool open_ = false;
    int openId_ = 0;
    QImage openStart_;  // the image when the open layer began
    QRegion openReach_;
    std::vector<Print> openPrints_;
    int nextOrder_ = 0;
};

}  // namespace hoshi::test
