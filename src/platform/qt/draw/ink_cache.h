// The ink of texts, kept to be written again: large texts as runs of the pixels that Qt drew,
// small ones glyph by glyph, and texts put together from their glyphs where the font allows.
// One cap bounds it all: past kMaxRuns runs everything kept is dropped and the texts are laid out
// afresh, as a clock left on for days sees few new texts. Qt fills a large glyph's outline on
// rows that depend, by a rounding of its own, on the device row the text is drawn at; so large
// ink is kept for the row of the pen it was drawn at, and drawn on rows that are the image's.
#pragma once

#include <QRect>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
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

class InkCache {
public:
    // Qt keeps the glyphs of smaller fonts in a cache of its own and draws them fast; larger
    // glyphs it draws from their outlines every time, and those are the texts kept whole.
    static constexpr int kSmallestKeptFont = 64;
    static constexpr std::size_t kMaxRuns = std::size_t{1} << 19;

    // The ink of `utf8` in `face` with the pen's top at device row `penY`, made on its first
    // print there; it holds for any column.
    const KeptText& text(const Face& face, const std::string& utf8, int penY);
    // Whether the texts of the face are printed glyph by glyph.
    static bool printsGlyphwise(const Face& face);
    // The glyphs of a small text with its pen at column `x`, into `placed`; false when a
    // character cannot be drawn alone.
    bool placeGlyphs(const Face& face, const std::string& utf8, int x,
                     std::vector<PlacedGlyph>& placed);

    // Past the cap: drop() makes room, and every KeptText handed out goes with it.
    bool full() const { return runs_ > kMaxRuns; }
    void drop();

    std::size_t texts() const;
    std::size_t glyphs() const;
    std::size_t runs() const { return runs_; }

    // The ink of `text` as Qt draws it on an image with the pen's top at device row `penY`, or at
    // any row for a text that Qt places as images of its glyphs, and `phase64` 64ths of a pixel
    // past a whole column.
    static KeptText inkOf(const Face& face, const QString& text, std::optional<int> penY,
                          int phase64 = 0);

private:
    struct OfFace {
        // By the pen's row, then by text.
        std::unordered_map<int, std::unordered_map<std::string, KeptText>> texts;
        // By character, and for large glyphs by the 64ths of a pixel that their pen lies past a
        // whole one and by the pen's row.
        std::unordered_map<std::uint64_t, Glyph> glyphs;
    };
    OfFace& of(const Face& face);
    const Glyph& glyphFor(const Face& face, char32_t c, int phase64, std::optional<int> penY);
    // The glyphs of a text into glyphsOfText_; with `penY`, those of a large text, each at the
    // fraction of a pixel its pen falls on; false when a character cannot be drawn alone.
    bool collectGlyphs(const Face& face, const std::string& utf8,
                       std::optional<int> penY = std::nullopt);
    // The runs of a large text put together from its glyphs; false when it has a character that
    // cannot be.
    bool composeText(const Face& face, const std::string& utf8, int penY, KeptText& entry);

    // A deque: growing it keeps what the surface holds pointers to where it is.
    std::deque<OfFace> faces_;
    std::size_t runs_ = 0;
    // Kept to save an allocation per print.
    std::vector<const Glyph*> glyphsOfText_;
};

}  // namespace hoshi
