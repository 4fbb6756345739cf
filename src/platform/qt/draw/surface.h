// The window's drawing surface on a backing image in device pixels: twips and points in, pixels
// out, and a record of the pixels changed since the window last showed them. Every call is drawn
// when it is made, with the same pixels as drawing it with QPainter at once, but it writes only
// the pixels that change and reports only those as changed.
//
// How a call reaches the image:
//   1. units turn twips and points into device pixels and pens, and the clip box into the box
//      of device pixels that drawing stays inside;
//   2. while there are layers, a print inside one first saves the pixels it can cover, and a
//      drawing outside them takes away every layer it can touch, to print them again after it;
//   3. the ink comes from the ink caches (a text, a glyph, a line drawn once by Qt into a mask
//      and written again from its runs), or from Qt itself for the rest;
//   4. beforeWrite runs, then the pixel writer writes each row only where it differs;
//   5. what changed joins the dirty region.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt/draw/ink_cache.h"
#include "platform/qt/draw/layers.h"
#include "platform/qt/draw/line_ink.h"
#include "platform/qt/draw/units.h"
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
    double logicalDpi() const { return units_.dpi; }
    double devicePixelRatio() const { return units_.dpr; }

    // A new image only when the size changes; the old content stays at the top-left and the
    // new part gets the back colour.
    void resize(QSize devicePixels);
    const QImage& image() const { return image_; }
    // Draws on the pixels of `target` from now on: memory that someone else keeps, such as the
    // window's backing store, so that the window and the drawing share one image. What the
    // surface held stays at the top-left, the rest gets the back colour, and all of it counts as
    // changed. Nothing is copied when `target` is the memory drawn on already. The format must
    // be a 32-bit one whose opaque pixels are 0xFFRRGGBB.
    void drawOn(QImage& target);
    // Takes a copy of the image that the surface keeps itself, so that the memory of the target
    // it drew on may go.
    void keepOwnImage() { image_ = image_.copy(); }
    // Runs before anything is written to the image: the window lets the X server finish reading
    // what it was last sent from there.
    std::function<void()> beforeWrite;

    // The device pixels changed since the last call, clipped to the image: a few rectangles, or
    // an empty region when every drawing left the pixels as they were.
    QRegion takeDirtyRegion();
    // The same as one rectangle that covers them all.
    QRect takeDirty() { return takeDirtyRegion().boundingRect(); }
    // The same in logical pixels: the smallest window rectangles that cover the pixels changed.
    QRegion takeDirtyLogicalRegion();

    int toDevice(double twips) const { return units_.toDevice(twips); }
    int fontPixels(double points) const { return units_.fontPixels(points); }
    // The font that texts of this name, pixel size and weight are printed in.
    QFont font(const std::string& name, int pixels, bool bold) {
        return fonts_.face(name, pixels, bold).font;
    }
    std::size_t cachedFonts() const { return fonts_.size(); }
    // Texts whose pixels are kept for printing again, and the runs of ink that they hold.
    std::size_t cachedTexts() const { return ink_.texts(); }
    std::size_t cachedRuns() const { return ink_.runs(); }
    std::size_t cachedInkBytes() const { return ink_.bytes(); }
    const InkCache& inkCache() const { return ink_; }
    // The characters kept for printing small texts glyph by glyph.
    std::size_t cachedGlyphs() const { return ink_.glyphs(); }
    // At most about this many runs are kept; past it the texts are laid out afresh.
    static constexpr std::size_t kMaxCachedRuns = InkCache::kMaxRuns;

    void clear() override;
    void print(const std::string& utf8) override;
    void line(int x1, int y1, int x2, int y2, Colour colour) override;
    void box(int x, int y, int width, int height, Colour outline) override;
    void filledBox(int x, int y, int width, int height, Colour colour) override;
    void setPixel(int x, int y, Colour colour) override;
    Colour pixel(int x, int y) override;
    bool hasGlyphs(const std::string& utf8) override;
    void beginLayer(int id) override;
    void endLayer() override;
    bool takeLayer(int id) override;

private:
    void writing() {
        if (beforeWrite) beforeWrite();
    }
    void markDirty(const QRect& r) {
        if (!r.isEmpty()) dirty_ += r;
    }
    // Draws on `next` from now on, with what the surface held at its top-left and the back
    // colour elsewhere.
    void takeOver(QImage next);
    // The device pixels that drawing may change: the image, or the part of it inside the clip
    // box while that is on. Empty when the clip box lies off the image.
    QRect drawable() const;
    // A QPainter on the image, kept inside drawable().
    void beginPainting(QPainter& p);
    // Draws with Qt inside `reach` and counts what changed there. A box of up to kCompareLimit
    // pixels is compared with what it held before; a larger one counts as changed whole.
    void paintCompared(const QRect& reach, const std::function<void(QPainter&)>& draw);

    // Texts (surface_texts.cpp): a small text glyph by glyph, false when it cannot be; a large
    // one from its kept runs; the rest drawn by Qt.
    bool printGlyphs(Face& f, const std::string& utf8, QPoint at, QRgb colour, const QRect& within);
    void printText(Face& f, const std::string& utf8, QPoint at, QRgb colour);

    // Layers (surface_layers.cpp). A drawing of the screen that can change at most what
    // `drawing` says goes beneath the layers: those it can touch are taken before it and printed
    // again over it once the Beneath of the drawing ends.
    class Beneath {
    public:
        Beneath(QtSurface& s, const Change& drawing);
        Beneath(QtSurface& s, const QRect& reach) : Beneath(s, Change{reach, QLine(), -1}) {}
        Beneath(const Beneath&) = delete;
        Beneath& operator=(const Beneath&) = delete;
        ~Beneath() { s_.printAgain(taken_); }

    private:
        QtSurface& s_;
        std::vector<Layers::Taken> taken_;
    };
    // Takes layer `id`, and prints those that lay on it again.
    void takeNow(int id);
    void printAgain(const std::vector<Layers::Taken>& layers);

    QImage image_;
    Units units_;
    QRegion dirty_;
    Layers layers_;
    FontTable fonts_;
    InkCache ink_;
    LineInkCache lineInk_;
    // The glyphs of the small text being printed, kept to save an allocation per print.
    std::vector<PlacedGlyph> placedGlyphs_;
};

}  // namespace hoshi
