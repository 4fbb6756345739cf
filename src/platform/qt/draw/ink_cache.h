// The ink of texts, kept to be written again: large texts as runs of the pixels that Qt drew,
// small ones glyph by glyph, and texts put together from their glyphs where the font allows.
// It holds what the screens printed within about a day: once a day the ink that no print used
// since the day before goes, so that the clock keeps the texts it shows again and again and lets
// those of past dates go. One cap bounds it besides: past kMaxRuns runs everything kept is
// dropped and the texts are laid out afresh, which a window dragged through many sizes can reach.
// Qt fills a large glyph's outline with a rounding of its own that depends on the device row and
// column the text is drawn at; so large ink is drawn at the pixels of the image it goes to, and at
// every new place of its pen Qt's fill there is looked at: where Qt draws it alike, the place only
// joins those the ink holds for, and only where it differs is another copy kept. The rounding
// moves the outline by no more than a 64th of a pixel, so it can only turn the pixels whose
// centres lie that close to the outline: those that a pen moved by a 64th of a pixel fills
// otherwise. They are found once per ink, and at a new place only they are looked at. A place
// where the image's edge cuts the text is looked at the same way, against ink made where it lies
// wholly on the image, of which a print there writes what falls on the image.
#pragma once

#include <QRect>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt/draw/pixel_writer.h"

namespace hoshi {

// A text as printed: its runs of ink from the pen's top-left corner.
struct KeptText {
    std::vector<Run> runs;
    QRect ink;            // the box of the runs, from the pen
    bool direct = false;  // too large for runs: drawn by Qt every time
};

// One character of a small text: its ink from the pen, and how far it moves the pen, in 64ths of
// a pixel as Qt lays text out.
struct Glyph {
    std::vector<Run> runs;
    QRect ink;  // the box of the runs, from the pen
    std::int32_t advance64 = 0;
    bool usable = false;  // false: texts with it are laid out by Qt
};

// One glyph of a small text and the device column its pen puts it at.
struct PlacedGlyph {
    const Glyph* glyph;
    int x;
    bool operator==(const PlacedGlyph&) const = default;
};

// The pixels, from the pen, at which Qt's fill of an ink can differ from one place to another:
// those that hold ink in the ink made first, and those that do not. `area` is the mask around
// the pen that they were found in, which holds all of the outline; a look at another place draws
// into one as large, cut only where the image's edge cuts it. Empty when the ink was made where
// the image's edge cut it, or by more than one fill of Qt.
struct Unsure {
    QRect area;
    std::vector<Run> ink, none;
};

// The ink of one text or glyph, with the places of its pen (row and column) at which Qt draws it
// alike: the one it was made at and those checked since. Where Qt draws it otherwise, the places
// lead to the few other inks it has, kept in a deque so that what the surface points to stays
// where it is.
template <typename Ink>
struct ByPlace {
    Ink ink;
    std::uint32_t usedIn = 0;          // the last day of the cache in which a print used it
    std::vector<std::uint64_t> alike;  // sorted
    std::deque<Ink> others;
    std::unordered_map<std::uint64_t, const Ink*> apart;
    // Where the ink was made, and the pixels that another place can turn, found at the second,
    // with the ink they were found on: this one, or one made where the image's edge cuts none
    // of it when this one was cut.
    int madeX = 0, madeY = 0;
    std::optional<Unsure> unsure;
    const Ink* reference = nullptr;
};

class InkCache {
public:
    using Now = std::function<std::chrono::steady_clock::time_point()>;
    // `now` says how much time went by, for the sweep once a day.
    explicit InkCache(Now now = &std::chrono::steady_clock::now);

    // Qt keeps the glyphs of smaller fonts in a cache of its own and draws them fast; larger
    // glyphs it draws from their outlines every time, and those are the texts kept whole.
    static constexpr int kSmallestKeptFont = 64;
    static constexpr std::size_t kMaxRuns = std::size_t{1} << 19;

    // The ink of `utf8` in `face` with the pen's top-left at device pixel (penX, penY), made on
    // its first print there.
    const KeptText& text(const Face& face, const std::string& utf8, int penX, int penY);
    // Whether the texts of the face are printed glyph by glyph.
    static bool printsGlyphwise(const Face& face);
    // The glyphs of a small text with its pen at column `x`, into `placed`; false when a
    // character cannot be drawn alone.
    bool placeGlyphs(const Face& face, const std::string& utf8, int x,
                     std::vector<PlacedGlyph>& placed);

    // Past the cap: drop() makes room, and every KeptText handed out goes with it.
    bool full() const { return runs_ > kMaxRuns; }
    void drop();
    // A day after the last sweep, once new ink came since the last look (only new ink can make
    // the cache hold more than a day needs, and every print asks): sweep() lets go of the texts
    // and large glyphs that no print used since the last sweep, and a KeptText handed out may go
    // with them.
    bool sweepDue() {
        if (!grew_) return false;
        grew_ = false;
        return now_() - daySince_ >= kDay;
    }
    void sweep();
    static constexpr std::chrono::hours kDay{24};

    std::size_t texts() const;
    std::size_t glyphs() const;
    std::size_t runs() const { return runs_; }
    // The memory that the kept ink takes, about: its runs, texts, columns and the maps' nodes.
    std::size_t bytes() const;

    // A pen's place on the image, in device pixels: the top-left corner of the text, and for a
    // glyph of a composed text the 64ths of a pixel past the whole column where its pen lies.
    struct Pen {
        int x = 0, y = 0;
        int phase64 = 0;
    };
    // The ink of `text` as Qt draws it on the image with its pen at `pen`, or anywhere for a text
    // that Qt places as images of its glyphs.
    static KeptText inkOf(const Face& face, const QString& text, std::optional<Pen> pen);
    // The pixels of `ink`, the runs that inkOf made with its pen at `pen` and their box, that Qt
    // fills otherwise with the pen a 64th of a pixel to any side; empty when the image's edge
    // cuts the ink there.
    static Unsure unsureOf(const Face& face, const QString& text, Pen pen,
                           const std::vector<Run>& ink, const QRect& inkBox);
    // Whether Qt fills `text` with its pen at `pen` as it filled the ink that `unsure` was found
    // for: one fill of Qt that reads only the unsure pixels. False where it cannot tell.
    static bool fillsAlike(const Face& face, const QString& text, Pen pen, const Unsure& unsure);
    // The fills of Qt made for ink so far: whole ones, and looks at the unsure pixels of a new
    // place.
    std::size_t wholeFills() const { return wholeFills_; }
    std::size_t looks() const { return looks_; }

private:
    struct OfFace {
        std::unordered_map<std::string, ByPlace<KeptText>> texts;
        // By character, and for large glyphs by the 64ths of a pixel that their pen lies past a
        // whole one.
        std::unordered_map<std::uint64_t, ByPlace<Glyph>> glyphs;
    };
    OfFace& of(const Face& face);
    // With `pen`, a large glyph at the place it is drawn at; else a small one, for anywhere.
    const Glyph& glyphFor(const Face& face, char32_t c, std::optional<Pen> pen);
    Glyph makeGlyph(const Face& face, char32_t c, std::optional<Pen> pen);
    // The ink of `entry`, made by one fill of `text`, that Qt fills alike with its pen at `pen`,
    // or none when it cannot tell: found from the unsure pixels alone, which the first such
    // question finds. `make` makes the ink at a pen.
    template <typename Ink, typename Make>
    const Ink* fillsAlikeAt(ByPlace<Ink>& entry, const Face& face, const QString& text, Pen pen,
                            Make make);
    // The glyphs of a text into glyphsOfText_; with `pen`, those of a large text, each where it
    // falls on the image; false when a character cannot be drawn alone.
    bool collectGlyphs(const Face& face, const std::string& utf8,
                       std::optional<Pen> pen = std::nullopt);
    // The ink of a large text with its pen at (penX, penY), put together from its glyphs where
    // the face allows it, else drawn whole.
    KeptText makeText(const Face& face, const std::string& utf8, int penX, int penY);
    // Whether every character of the text is drawn alone, as a glyph of the face itself.
    static bool composes(const Face& face, const std::string& utf8);
    static bool drawsAlone(const Face& face, char32_t c);
    // The entry of an ink asked for first with its pen at `pen`, made by `make` there; `whole`
    // when that is one fill of Qt, which later places are looked at against.
    template <typename Ink, typename Make>
    ByPlace<Ink> firstInk(Pen pen, bool whole, Make make);
    // The runs of a large text put together from its glyphs; false when it has a character that
    // cannot be.
    bool composeText(const Face& face, const std::string& utf8, int penX, int penY,
                     KeptText& entry);

    // A deque: growing it keeps what the surface holds pointers to where it is.
    std::deque<OfFace> faces_;
    std::size_t runs_ = 0;
    Now now_;
    std::chrono::steady_clock::time_point daySince_;
    std::uint32_t day_ = 0;
    bool grew_ = false;
    std::size_t wholeFills_ = 0, looks_ = 0;
    // Kept to save an allocation per print.
    std::vector<const Glyph*> glyphsOfText_;
};

}  // namespace hoshi
