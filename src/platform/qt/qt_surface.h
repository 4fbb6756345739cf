// The window's drawing surface on a backing image in device pixels: twips and points in,
// pixels out, and a record of the pixels changed since the window last showed them.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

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

    int toDevice(double twips) const;
    int fontPixels(double points) const;
    // The font that texts of this name, pixel size and weight are printed in.
    QFont font(const std::string& name, int pixels, bool bold) {
        return fontFor(name, pixels, bold).font;
    }
    std::size_t cachedFonts() const { return fonts_.size(); }
    // Texts whose pixels are kept for printing again, and the runs of ink that they hold.
    std::size_t cachedTexts() const;
    std::size_t cachedRuns() const { return cachedRuns_; }
    // The characters kept for printing small texts glyph by glyph.
    std::size_t cachedGlyphs() const;
    // At most this many runs are kept; past it the texts are laid out afresh.
    static constexpr std::size_t kMaxCachedRuns = std::size_t{1} << 19;

    void clear() override;
    void print(const std::string& utf8) override;
    void line(int x1, int y1, int x2, int y2, Colour colour) override;
    void box(int x, int y, int width, int height, Colour outline) override;
    void filledBox(int x, int y, int width, int height, Colour colour) override;
    void setPixel(int x, int y, Colour colour) override;
    Colour pixel(int x, int y) override;
    bool hasGlyphs(const std::string& utf8) override;

private:
    // One horizontal run of ink of a printed text, from the pen's top-left corner.
    struct Run {
        std::int16_t y;
        std::int16_t x;
        std::int16_t length;
    };
    struct TextEntry {
        std::vector<Run> runs;
        QRect ink;            // the box of the runs, from the pen
        bool direct = false;  // too large for runs: drawn by Qt every time
    };
    // A few boxes around what touched a standing line or text since it was drawn: the second hand
    // crosses the other hands at the centre, and the date block cuts one under it, far from there;
    // the boxes of a rolling digit cut the edge of the text beside it.
    struct Damage {
        std::array<QRect, 3> boxes{};
        int count = 0;
        bool empty() const { return count == 0; }
        bool covers(const QRect& r) const {
            return std::any_of(boxes.begin(), boxes.begin() + count,
                               [&r](const QRect& b) { return b.contains(r); });
        }
        void add(const QRect& r) {
            if (r.isEmpty()) return;
            for (int i = 0; i < count; ++i) {
                if (boxes[i].intersects(r)) {
                    boxes[i] |= r;
                    return;
                }
            }
            if (count < static_cast<int>(boxes.size()))
                boxes[count++] = r;
            else
                boxes[count - 1] |= r;
        }
        void remove(const QRect& r) {
            for (int i = 0; i < count; ++i) {
                if (boxes[i] == r) {
                    boxes[i] = boxes[--count];
                    return;
                }
            }
        }
    };
    // A kept text that stands on the image as printed: no pixel of its ink has changed since,
    // but inside `damage`.
    struct Standing {
        const TextEntry* text;
        QPoint at;
        QRgb colour;
        QRect ink;
        Damage damage{};
    };
    // One character of a small text: its ink from the pen, and how far it moves the pen, in
    // 64ths of a pixel as Qt lays text out.
    struct Glyph {
        std::vector<Run> runs;
        QRect ink;  // the box of the runs, from the pen
        std::int32_t advance64 = 0;
        bool usable = false;  // false: texts with it are laid out by Qt
    };
    struct FontEntry {
        QFont font;
        QFontMetrics metrics;
        std::unordered_map<std::string, TextEntry> texts;
        // A text in a font that neither kerns nor joins characters is its characters side by
        // side, and those few are kept instead of laying every text out again.
        bool composes = false;
        // By character, and for large glyphs by the 64ths of a pixel that their pen lies past a
        // whole one.
        std::unordered_map<std::uint32_t, Glyph> glyphs;
    };
    FontEntry& fontFor(const std::string& name, int pixels, bool bold);
    const TextEntry& textFor(FontEntry& f, const std::string& utf8);
    // Columns [begin, end) of one row of a mask.
    struct Span {
        int begin, end;
    };
    // Appends the runs of ink of `mask`, whose top-left pixel is `origin`, within `band` for each
    // row when it is given; true when any of them touches the mask's edge.
    static bool runsOf(const QImage& mask, QPoint origin, std::vector<Run>& runs,
                       const std::vector<Span>* band = nullptr);
    // The ink of `text` as Qt draws it, as runs from the pen.
    static TextEntry inkOf(const FontEntry& f, const QString& text, int phase64 = 0);
    const Glyph& glyphFor(FontEntry& f, char32_t c, int phase64);
    // The runs of a large text put together from its glyphs; false when it has a character that
    // cannot be.
    bool composeText(FontEntry& f, const std::string& utf8, TextEntry& entry);
    // The glyphs of a text into glyphsOfText_, each at the fraction of a pixel its pen falls on
    // when `fractions`; false when a character cannot be drawn alone.
    bool collectGlyphs(FontEntry& f, const std::string& utf8, bool fractions);
    // Whether the texts of the font are printed glyph by glyph.
    static bool printsGlyphwise(const FontEntry& f);
    // One glyph of a small text and the device column its pen puts it at.
    struct PlacedGlyph {
        const Glyph* glyph;
        int x;
        bool operator==(const PlacedGlyph&) const = default;
    };
    // The glyphs of a small text with its pen at column `x`, into `placed`; false when a
    // character cannot be drawn alone.
    bool placeGlyphs(FontEntry& f, const std::string& utf8, int x,
                     std::vector<PlacedGlyph>& placed);
    // Prints a small text glyph by glyph; false, with nothing drawn, when it cannot be. With
    // `before`, the glyphs of the text printed there before, those of them that come again at
    // their places and lie outside `wiped` are known to stand and are not drawn.
    bool printGlyphs(FontEntry& f, const std::string& utf8, int x, int y, QRgb colour, QRect& ink,
                     const std::vector<PlacedGlyph>* before = nullptr,
                     const QRect& wiped = QRect());
    void dropKeptTexts();
    void drawSymbol(QPainter& p, char glyph, int x, int y, int em, const QColor& colour);
    int devicePen() const;
    QRect deviceRect(int x, int y, int width, int height) const;
    // Counts the pixels of `r` as changed: the window shows them again, and no text or line that
    // they touch stands any longer. With a `path`, every pixel changed lies within `reach` pixels
    // of that segment, and what stands in `r` away from it stands on.
    void markDirty(const QRect& r, const QLine& path = QLine(), int reach = -1);
    void allChanged();
    // Before any pixel is written.
    void writing() {
        if (beforeWrite) beforeWrite();
    }
    // Sets the pixels of `r` to `value`; returns the box of the pixels that changed.
    QRect fillChanged(QRect r, QRgb value);
    // The same, counting what changed as drawn, and passing over what is known to hold `value`;
    // fill() may hold the fill back until the next drawing shows whether it changes anything.
    void fill(QRect r, QRgb value);
    void fillNow(QRect r, QRgb value);
    // Carries out a fill or an erase held back. Every drawing, and every look at the pixels, comes
    // after it.
    void settle();
    // The same, and the prints held back too: before the pixels are looked at.
    void settleAll();
    // A print about to follow.
    struct NextPrint {
        FontEntry& font;
        const std::string& text;
        QPoint at;
        QRgb fore;
    };
    // The same; where `next` takes the place of a print of the pair held back, and can be
    // printed by changing only what differs, it is printed here, and its ink returned.
    std::optional<QRect> settle(const NextPrint* next);
    // Any drawing but a fill or a print: a fill held back is carried out first, and no print
    // that follows is printed right after a fill.
    void otherDrawing() {
        drawQueued();
        settle();
        endPair();
    }
    // Draws on `next` from now on, with what the surface held at its top-left and the back
    // colour elsewhere.
    void takeOver(QImage next);
    // The part of `r` that can hold another colour than `value`, set to it.
    void wipe(QRect r, QRgb value);
    // Prints `utf8` with its top-left at `at`; the box of every pixel it can write, or nothing
    // when Qt drew it and the surface cannot tell.
    // Inside `hidden`, when given, nothing is written.
    std::optional<QRect> printAt(FontEntry& f, const std::string& utf8, QPoint at, QRgb colour,
                                 const std::vector<QRect>* hidden = nullptr);
    // Prints as print() does once the text is known, with nothing written inside `hidden`.
    void printNow(FontEntry& f, const std::string& utf8, QPoint at, QRgb colour,
                  const std::vector<QRect>* hidden);
    // Carries out the prints and fills held back, in order; each print leaves out what the fills
    // after it cover.
    void drawQueued();
    // The texts printed right after a fill, kept while nothing else is drawn, as a pair.
    void endPair();
    // Prints a cached text with its top-left at device pixel (x, y), only inside `within` when it
    // is given, for runs in rows from the top as runsOf() gives them, and nowhere inside `hidden`;
    // returns the rectangle of the pixels that changed.
    QRect drawRuns(const std::vector<Run>& runs, int x, int y, QRgb value,
                   const QRect& within = QRect(), const std::vector<QRect>* hidden = nullptr);
    // The rectangle of the pixels that differ from `before`, a copy of the image taken at `at`.
    QRect changedSince(const QImage& before, QPoint at) const;

    QImage image_;
    double dpi_;
    double dpr_;
    QRegion dirty_;
    // The screens print few distinct fonts over and over; building a QFont and its metrics for
    // every text would dominate a tick.
    std::map<std::tuple<std::string, int, bool>, FontEntry> fonts_;
    // And they print the same few texts over and over: the large digits are drawn from outlines
    // by Qt, every time, at many times the cost of copying the runs of ink that they leave.
    std::size_t cachedRuns_ = 0;
    // The screens print the same texts over themselves every second; a text that still stands
    // where it is printed again needs no pixel read or written.
    std::vector<Standing> standing_;
    // Boxes known to hold one colour but where something was drawn since (`touched`, a box
    // around all of it): the screens fill the same boxes with the background colour again and
    // again, most of them over pixels that already hold it.
    struct Uniform {
        QRect area;
        QRgb colour;
        QRect touched;
    };
    std::vector<Uniform> uniform_;
    // A roll at midnight fills two dozen boxes a step, besides those of the rest of the screen.
    static constexpr std::size_t kMaxUniform = 64;
    // A box filled and the texts printed over it right after: the screens wipe and print their
    // texts again every second, most of them the same as before, and the same fill and prints
    // again leave every pixel as it is but where something else was drawn over them since.
    struct Printed {
        FontEntry* font;
        std::string text;
        QPoint at;
        QRgb fore;
        QRect ink;
        bool is(const FontEntry* f, const std::string& t, QPoint p, QRgb c) const {
            return font == f && at == p && fore == c && text == t;
        }
    };
    struct Pair {
        QRect fill;
        QRgb back;
        std::vector<Printed> prints;
        QRect reach;   // every pixel they can write
        QRect damage;  // a box around what else was drawn there since
    };
    std::vector<Pair> pairs_;
    static constexpr std::size_t kMaxPairs = 16;
    // The pair whose fill is held back, or -1, and how many of its prints came again since.
    int pending_ = -1;
    std::size_t matched_ = 0;
    // The fill that the last drawings were, and the prints after it, if they were.
    std::optional<Pair> recording_;
    // The glyphs of the small text being printed, kept to save an allocation per print, and
    // those of the text it replaces.
    std::vector<const Glyph*> glyphsOfText_;
    std::vector<PlacedGlyph> placedGlyphs_, formerGlyphs_;
    static constexpr std::size_t kMaxStanding = 64;
    // Prints of kept texts held back, and the fills right after them: the digital clock's roll
    // prints each text where it slides to and then fills the boxes that hide the part of it
    // outside its place, so that part of the print is never seen.
    struct QueuedPrint {
        FontEntry* font;
        std::string text;
        QPoint at;
        QRgb colour;
    };
    std::vector<QueuedPrint> queuedPrints_, drawingPrints_;
    std::vector<std::pair<QRect, QRgb>> queuedFills_, drawingFills_;
    std::vector<QRect> hidden_;
    static constexpr std::size_t kMaxQueued = 8;

    // A line that stands on the image as drawn: no pixel of the box that its pen can touch has
    // changed since. Lines are drawn without antialiasing in an opaque colour, so drawing it again
    // would write the values that its pixels hold already.
    struct StandingLine {
        QPoint a, b;  // the end points in device pixels, in the order drawn
        int width;    // the pen in device pixels
        QRgb colour;
        QRect box;
        // Drawn from its runs: what touched it since can be mended alone, inside `damage`.
        bool repairable;
        Damage damage;
        bool is(QPoint pa, QPoint pb, int w) const { return a == pa && b == pb && width == w; }
    };
    // The analog dial draws its sixty ticks over themselves every second.
    std::vector<StandingLine> standingLines_;
    std::size_t lineHint_ = 0;
    // The pixels of the lines drawn last, as runs on the image.
    struct LineInk {
        QPoint a, b;
        int width;
        std::vector<Run> runs;
    };
    std::vector<LineInk> lineInks_;
    // The part of each row of a line's mask that its pen can reach, kept for the next line.
    std::vector<Span> band_;
    static constexpr std::size_t kMaxLineInks = 16;
    const std::vector<Run>& lineInkFor(QPoint a, QPoint b, int width, const QRect& bound);
    static void strokeLine(QPainter& p, QPoint a, QPoint b, int width, const QColor& colour);
    // Draws the line from `a` to `b` with a pen `w` device pixels wide, and counts it as standing.
    void strokeNow(QPoint a, QPoint b, int w, QRgb value);
    // Counts `line` as standing, in place of whatever stood for the same line before.
    void stands(const StandingLine& line);
    // Draws the pixels of a standing line again where anything touched them since it was drawn.
    void mend(QPoint a, QPoint b, int w);
    // A mend of the line from `a` to `b` inside `within`; `box` is the line's.
    struct Mend {
        QPoint a, b;
        int width;
        QRgb colour;
        QRect box, within;
    };
    void mendNow(const Mend& mend);
    // The mend being drawn, whose own pixels do not damage its line.
    const Mend* mending_ = nullptr;
    // A standing line drawn over in another colour, held back: the same line drawn right after
    // in its own colour again leaves every pixel as it is.
    struct HeldErase {
        QPoint a, b;
        int width;
        QRgb colour;  // the line's own
        QRgb erase;
    };
    std::optional<HeldErase> heldErase_;
    static constexpr std::size_t kMaxStandingLines = 128;
};

}  // namespace hoshi
