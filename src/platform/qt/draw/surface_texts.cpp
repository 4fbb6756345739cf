// Texts on the surface: a small one glyph by glyph, a large one from its kept runs, the chrome's
// symbols and the rest drawn by Qt.
#include <QPainter>
#include <QString>
#include <optional>

#include "platform/qt/draw/pixel_writer.h"
#include "platform/qt/draw/surface.h"
#include "platform/qt/draw/symbols.h"

namespace hoshi {

void QtSurface::print(const std::string& utf8) {
    if (utf8.empty()) return;
    const QPoint at(toDevice(state_.penX), toDevice(state_.penY));
    const int pixels = fontPixels(state_.fontSize);
    const bool symbols = state_.fontName == kSymbolFont;
    Face& f = fonts_.face(state_.fontName, pixels, state_.fontBold);
    // A print inside the open layer saves what it covers; any other goes beneath the layers. The
    // reach lays the text out, which only layers need.
    std::optional<Beneath> under;
    if (!layers_.empty()) {
        const QRect reach = symbols ? symbolsReach(utf8, at, pixels) : printReach(f, utf8, at);
        if (layers_.isOpen())
            layers_.save(image_, reach, state_, utf8);
        else
            under.emplace(*this, reach);
    }
    if (symbols) {
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const int x = at.x() + static_cast<int>(i) * pixels;
            paintCompared(symbolBox(x, at.y(), pixels), [&](QPainter& p) {
                drawSymbol(p, utf8[i], x, at.y(), pixels, toQColor(state_.fore));
            });
        }
        return;
    }
    if (ink_.full())
        ink_.drop();
    else if (ink_.sweepDue())
        ink_.sweep();
    printText(f, utf8, at, toQColor(state_.fore).rgb());
}

void QtSurface::printText(Face& f, const std::string& utf8, QPoint at, QRgb colour) {
    // Runs are written inside the clip box alone; without one, anywhere on the image.
    const QRect within = state_.clip.on ? drawable() : QRect();
    if (state_.clip.on && within.isEmpty()) return;
    if (InkCache::printsGlyphwise(f) && printGlyphs(f, utf8, at, colour, within)) return;
    if (f.font.pixelSize() >= InkCache::kSmallestKeptFont) {
        const KeptText& kept = ink_.text(f, utf8, at.x(), at.y());
        if (!kept.direct) {
            markDirty(drawRuns(image_, kept.runs, at.x(), at.y(), colour, within, beforeWrite));
            return;
        }
    }
    paintCompared(printReach(f, utf8, at), [&](QPainter& p) {
        p.setFont(f.font);
        p.setPen(QColor::fromRgb(colour));
        p.drawText(QPoint(at.x(), at.y() + f.metrics.ascent()),
                   QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    });
}

bool QtSurface::printGlyphs(Face& f, const std::string& utf8, QPoint at, QRgb colour,
                            const QRect& within) {
    if (!ink_.placeGlyphs(f, utf8, at.x(), placedGlyphs_)) return false;
    QRect changed;
    for (const PlacedGlyph& p : placedGlyphs_)
        changed |= drawRuns(image_, p.glyph->runs, p.x, at.y(), colour, within, beforeWrite);
    markDirty(changed);
    return true;
}

}  // namespace hoshi
