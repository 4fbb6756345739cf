// Fills on the surface, and the pair whose fill is held back, settled: a fill is written only
// where pixels may differ from its colour, and a pair's fill only where its prints changed.
#include <utility>

#include "platform/qt/draw/pixel_writer.h"
#include "platform/qt/draw/surface.h"

namespace hoshi {

void QtSurface::fill(QRect r, QRgb value) {
    if (!queue_.empty()) {
        if (queue_.holdFill(r, value)) return;
        drawQueued();
    }
    r &= image_.rect();
    settle();
    pairs_.end();
    if (r.isEmpty()) return;
    // The same box filled again while the texts printed over it since still stand: whether the
    // fill changes anything depends on what comes next. If that is the same prints again, they
    // leave every pixel as it is.
    if (pairs_.hold(r, value)) return;
    fillNow(r, value);
}

void QtSurface::wipe(QRect r, QRgb value) {
    const QRect work = standing_.mayDiffer(r, value);
    if (!work.isEmpty()) markDirty(fillChanged(image_, work, value));
}

void QtSurface::fillNow(QRect r, QRgb value) {
    writing();
    pairs_.recordFill(r, value);
    wipe(r, value);
    standing_.filled(r, value);
}

std::optional<QRect> QtSurface::settle(const NextPrint* next) {
    if (heldErase_) {
        const HeldErase held = *heldErase_;
        heldErase_.reset();
        strokeNow(held.a, held.b, held.width, held.erase);
    }
    std::optional<Pairs::Held> held = pairs_.takeHeld();
    if (!held) return std::nullopt;
    Pair pair = std::move(held->pair);
    const std::size_t k = held->matched;
    // The pixels hold the fill and all the prints of the pair, but where something touched them
    // since; the first k prints came again. Only what the others wrote, and what touched them,
    // differs from the fill and those k: wipe it, and print again whichever of the k has ink
    // there, or on what one printed again covers.
    QRect changed = pair.damage;
    std::size_t gone = k;
    // The next print in place of the first that did not come again, at its place and in its
    // colour, glyph by glyph: of that one, only the glyphs that differ need wiping. The time's
    // line of the analog clock changes its last digit alone most seconds.
    bool glyphwise = false;
    if (next && k < pair.prints.size()) {
        const Printed& was = pair.prints[k];
        glyphwise = was.face == &next->face && was.at == next->at && was.fore == next->fore &&
                    InkCache::printsGlyphwise(next->face) &&
                    ink_.placeGlyphs(next->face, was.text, was.at.x(), formerGlyphs_) &&
                    ink_.placeGlyphs(next->face, next->text, next->at.x(), placedGlyphs_);
        if (glyphwise) {
            gone = k + 1;
            for (std::size_t i = 0; i < formerGlyphs_.size(); ++i) {
                const PlacedGlyph& g = formerGlyphs_[i];
                if (i >= placedGlyphs_.size() || !(placedGlyphs_[i] == g))
                    changed |= g.glyph->ink.translated(g.x, was.at.y());
            }
        }
    }
    for (std::size_t i = gone; i < pair.prints.size(); ++i) changed |= pair.prints[i].ink;
    if (!changed.isEmpty()) {
        writing();
        wipe(changed & pair.fill, pair.back);
        for (std::size_t i = 0; i < k; ++i) {
            const Printed& p = pair.prints[i];
            if (!p.ink.intersects(changed)) continue;
            printAt(*p.face, p.text, p.at, p.fore);
            changed |= p.ink;
        }
    }
    std::optional<QRect> printed;
    if (glyphwise) {
        QRect ink;
        printGlyphs(next->face, next->text, next->at.x(), next->at.y(), next->fore, ink,
                    &formerGlyphs_, changed);
        printed = ink;
    }
    pair.prints.resize(k);
    pair.damage = QRect();
    pair.reach = pair.fill;
    for (const Printed& p : pair.prints) pair.reach |= p.ink;
    pairs_.resume(std::move(pair));
    return printed;
}

}  // namespace hoshi
