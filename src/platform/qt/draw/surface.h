// The window's drawing surface on a backing image in device pixels: twips and points in, pixels
// out, and a record of the pixels changed since the window last showed them. It gives the same
// pixels as drawing every call with QPainter at once, and writes and shows far fewer of them.
//
// Words used across the drawing path:
//   kept       the ink of a text or a wide line, drawn once by Qt into a mask and written again
//              from its runs (ink_cache, line_ink).
//   standing   drawn and not touched since: drawing it again in the same colour changes nothing
//              (standing).
//   damage     the few boxes around what touched something standing; it is written again there
//              alone. A line written again inside its damage is mended.
//   uniform    a box known to hold one colour but inside its touched part; a fill over it wipes,
//              writing only where it may differ.
//   held       drawing kept back until the next call shows whether it is needed: a print in the
//              queue, the fill of a pair, the erase of a standing line.
//   queue      prints of large texts held with the fills right after them, which hide part of
//              them (print_queue).
//   pair       a fill and the prints right after it; the same fill and prints again change only
//              what was drawn over them since (pairs).
//   settle     carrying out what is held, before any other drawing and before a look at the
//              pixels.
//   layer      the drawings of one chrome item and the pixels they covered, saved to be written
//              back when the item goes (layers).
//
// The order in which the pieces run, for every call of the Surface interface:
//   1. units turn twips and points into device pixels and pens; while there are layers, a print
//      inside one first saves the pixels it can cover, and a drawing outside them settles what is
//      held and takes away every layer it can touch, to print them again once it is drawn;
//   2. a print of a large kept text joins the queue, and so does a fill while prints wait;
//      anything else draws the queue first, each print leaving out what the fills after it hide;
//   3. what is held is settled, unless this call is what it waits for: the next print of the
//      held pair, or the erased line drawn again in its own colour;
//   4. the drawing itself: a standing text or line is passed over, or written inside its damage;
//      new ink comes from the ink caches, and a fill wipes;
//   5. beforeWrite runs, then the pixel writer writes each row only where it differs;
//   6. what changed joins the dirty region and damages what stands and the pairs it touches;
//   7. a fill and the prints right after it are recorded as a pair once something else comes.
#pragma once

#include <QFont>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt/draw/ink_cache.h"
#include "platform/qt/draw/layers.h"
#include "platform/qt/draw/line_ink.h"
#include "platform/qt/draw/pairs.h"
#include "platform/qt/draw/print_queue.h"
#include "platform/qt/draw/standing.h"
#include "platform/qt/draw/units.h"
#include "platform/surface.h"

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
    // Carries out what is held back first.
    const QImage& image();
    // Draws on the pixels of `target` from now on: memory that someone else keeps, such as the
    // window's backing store, so that the window and the drawing share one image. What the
    // surface held stays at the top-left, the rest gets the back colour, and all of it counts as
    // changed. Nothing is copied when `target` is the memory drawn on already. The format must
    // be a 32-bit one whose opaque pixels are 0xFFRRGGBB.
    void drawOn(QImage& target);
    // Takes a copy of the image that the surface keeps itself, so that the memory of the target
    // it drew on may go.
    void keepOwnImage();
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
    // Surface: the image, what changed, and the calls that every drawing makes.
    void writing() {
        if (beforeWrite) beforeWrite();
    }
    // Counts the pixels of `change` as changed: the window shows them again, and what they
    // touch of what stands and of the pairs is damaged.
    void markDirty(const Change& change, const StandingLine* mending = nullptr);
    void markDirty(const QRect& r) { markDirty(Change{r, QLine(), -1}); }
    void allChanged();
    // Draws on `next` from now on, with what the surface held at its top-left and the back
    // colour elsewhere.
    void takeOver(QImage next);
    // Any drawing but a fill or a print: what is held is carried out first, and no print that
    // follows is printed right after a fill.
    void otherDrawing() {
        drawQueued();
        settle();
        pairs_.end();
    }

    // Layers (surface_layers.cpp).
    // A drawing of the screen that changes at most what `drawing` says goes beneath the layers:
    // those it can touch are taken before it, with what is held settled first, and printed again
    // over it once the Beneath of the drawing ends.
    std::vector<Layers::Taken> takeTouched(const Change& drawing);
    class Beneath {
    public:
        explicit Beneath(QtSurface& s) : s_(s) {}
        Beneath(const Beneath&) = delete;
        Beneath& operator=(const Beneath&) = delete;
        ~Beneath();
        void take(const Change& drawing) { taken_ = s_.takeTouched(drawing); }
        void take(const QRect& reach) { take(Change{reach, QLine(), -1}); }

    private:
        QtSurface& s_;
        std::vector<Layers::Taken> taken_;
    };
    // Takes layer `id` with nothing held, and prints those that lay on it again.
    void takeNow(int id);
    void printAgain(const std::vector<Layers::Taken>& layers);

    // Fills and pairs (surface_fills.cpp).
    // Fills `r`, or holds the fill back while prints wait in the queue or when a pair has it.
    void fill(QRect r, QRgb value);
    void fillNow(QRect r, QRgb value);
    // The part of `r` that can hold another colour than `value`, set to it.
    void wipe(QRect r, QRgb value);
    // A print about to follow.
    struct NextPrint {
        Face& face;
        const std::string& text;
        QPoint at;
        QRgb fore;
    };
    // Carries out the erase and the fill held back. Where `next` takes the place of a print of
    // the pair held back, and can be printed by changing only what differs, it is printed here,
    // and its ink returned.
    std::optional<QRect> settle(const NextPrint* next);
    void settle() { settle(nullptr); }
    // The same, and the prints in the queue: before the pixels are looked at.
    void settleAll() {
        drawQueued();
        settle();
    }

    // Texts (surface_texts.cpp).
    // Prints as print() does once the text is known, with nothing written inside `hidden`.
    void printNow(Face& f, const std::string& utf8, QPoint at, QRgb colour,
                  const std::vector<QRect>* hidden);
    // Prints `utf8` with its top-left at `at`; the box of every pixel it can write, or nothing
    // when Qt drew it and the surface cannot tell. Inside `hidden`, nothing is written.
    std::optional<QRect> printAt(Face& f, const std::string& utf8, QPoint at, QRgb colour,
                                 const std::vector<QRect>* hidden = nullptr);
    // Prints a small text glyph by glyph; false, with nothing drawn, when it cannot be. With
    // `before`, the glyphs of the text printed there before, those of them that come again at
    // their places and lie outside `wiped` are known to stand and are not drawn.
    bool printGlyphs(Face& f, const std::string& utf8, int x, int y, QRgb colour, QRect& ink,
                     const std::vector<PlacedGlyph>* before = nullptr,
                     const QRect& wiped = QRect());
    // Carries out the prints and fills of the queue, in order.
    void drawQueued();

    // Lines (surface_lines.cpp).
    // Draws the line from `a` to `b` with a pen `w` device pixels wide, and counts it as standing.
    void strokeNow(QPoint a, QPoint b, int w, QRgb value);
    // Draws the pixels of a standing line again where anything touched them since it was drawn.
    void mend(QPoint a, QPoint b, int w);

    QImage image_;
    Units units_;
    QRegion dirty_;
    Layers layers_;
    FontTable fonts_;
    InkCache ink_;
    StandingSet standing_;
    Pairs pairs_;
    PrintQueue queue_;
    LineInkCache lineInk_;
    // The glyphs of the small text being printed, and of the text it replaces.
    std::vector<PlacedGlyph> placedGlyphs_, formerGlyphs_;
    // The dial draws its sixty ticks in the same order every second: the one after the line
    // found last is most often the one drawn next.
    std::size_t lineHint_ = 0;
    // A standing line drawn over in another colour, held back: the same line drawn right after
    // in its own colour again leaves every pixel as it is.
    struct HeldErase {
        QPoint a, b;
        int width;
        QRgb colour;  // the line's own
        QRgb erase;
    };
    std::optional<HeldErase> heldErase_;
};

}  // namespace hoshi
