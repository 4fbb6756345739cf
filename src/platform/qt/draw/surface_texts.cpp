// Texts on the surface: a large text's print waits in the queue, a standing one is passed over
// or written inside its damage, a small one goes glyph by glyph, and the rest is drawn by Qt.
#include <QPainter>
#include <QString>
#include <algorithm>

#include "platform/qt/draw/pixel_writer.h"
#include "platform/qt/draw/surface.h"
#include "platform/qt/draw/symbols.h"

namespace hoshi {

void QtSurface::print(const std::string& utf8) {
    if (utf8.empty()) return;
    if (state_.clip.on) return printClipped(utf8);
    const int x = toDevice(state_.penX);
    const int y = toDevice(state_.penY);
    const int pixels = fontPixels(state_.fontSize);
    Beneath beneath(*this);
    if (!layers_.empty()) {
        const QRect reach = state_.fontName == kSymbolFont
                                ? symbolsReach(utf8, QPoint(x, y), pixels)
                                : printReach(fonts_.face(state_.fontName, pixels, state_.fontBold),
                                             utf8, QPoint(x, y));
        // Nothing is held from before the layer began. A print of the layer still in the queue
        // writes only where the layer has saved the pixels already, which is left out here.
        if (layers_.isOpen())
            layers_.save(image_, reach, state_, utf8);
        else
            beneath.take(reach);
    }
    if (state_.fontName == kSymbolFont) {
        otherDrawing();
        writing();
        QPainter p(&image_);
        for (std::size_t i = 0; i < utf8.size(); ++i)
            markDirty(drawSymbol(p, utf8[i], x + static_cast<int>(i) * pixels, y, pixels,
                                 toQColor(state_.fore)));
        return;
    }
    if (ink_.full() || ink_.sweepDue()) {
        // What stands points into the kept ink, and goes with it.
        drawQueued();
        if (ink_.full())
            ink_.drop();
        else
            ink_.sweep();
        standing_.texts.clear();
    }
    Face& f = fonts_.face(state_.fontName, pixels, state_.fontBold);
    const QRgb colour = toQColor(state_.fore).rgb();
    const QPoint at(x, y);
    if (!InkCache::printsGlyphwise(f) && pixels >= InkCache::kSmallestKeptFont &&
        !ink_.text(f, utf8, x, y).direct) {
        // A box filled over part of it right after hides that part, which then need not be
        // printed.
        if (!queue_.takesPrints()) drawQueued();
        queue_.hold({&f, utf8, at, colour});
        return;
    }
    drawQueued();
    printNow(f, utf8, at, colour, nullptr);
}

void QtSurface::printNow(Face& f, const std::string& utf8, QPoint at, QRgb colour,
                         const std::vector<QRect>* hidden) {
    // The fill held back, and its prints coming again one by one, still change nothing.
    if (pairs_.comesAgain(&f, utf8, at, colour)) return;
    const NextPrint next{f, utf8, at, colour};
    std::optional<QRect> ink = settle(&next);
    if (!ink) ink = printAt(f, utf8, at, colour, hidden);
    if (!pairs_.recording()) return;
    if (!ink) {
        // Drawn by Qt: what it wrote is not known well enough to undo.
        pairs_.dropRecording();
        return;
    }
    pairs_.recordPrint({&f, utf8, at, colour, *ink}, hidden);
}

void QtSurface::drawQueued() {
    if (queue_.empty()) return;
    queue_.take(image_.rect());
    for (const QueuedPrint& p : queue_.prints())
        printNow(*p.face, p.text, p.at, p.colour, queue_.hidden());
    for (const auto& [r, value] : queue_.fills()) fill(r, value);
    queue_.drawn();
}

std::optional<QRect> QtSurface::printAt(Face& f, const std::string& utf8, QPoint at, QRgb colour,
                                        const std::vector<QRect>* hidden) {
    const int x = at.x(), y = at.y();
    QRect ink;
    if (InkCache::printsGlyphwise(f) && printGlyphs(f, utf8, x, y, colour, ink)) return ink;
    if (f.font.pixelSize() >= InkCache::kSmallestKeptFont) {
        const KeptText& kept = ink_.text(f, utf8, x, y);
        if (!kept.direct) {
            ink = kept.ink.translated(at);
            auto& texts = standing_.texts;
            const auto stood = std::find_if(texts.begin(), texts.end(), [&](const StandingText& s) {
                return s.text == &kept && s.at == at && s.colour == colour;
            });
            if (stood != texts.end() && stood->damage.empty()) {
                // Printed again: the last of them to make way for another.
                std::rotate(stood, stood + 1, texts.end());
                return ink;
            }
            writing();
            if (stood != texts.end()) {
                // Outside what touched it since, every pixel holds what this print writes.
                const Damage damage = stood->damage;
                texts.erase(stood);
                for (int i = 0; i < damage.count; ++i)
                    markDirty(drawRuns(image_, kept.runs, x, y, colour, damage.boxes[i], hidden));
            } else {
                markDirty(drawRuns(image_, kept.runs, x, y, colour, QRect(), hidden));
            }
            const QRect stands = ink & image_.rect();
            if (stands.isEmpty()) return ink;
            StandingText printed{&kept, at, colour, stands};
            // The boxes filled after it hide what was not printed.
            if (hidden)
                for (const QRect& h : *hidden) printed.damage.add(h & stands);
            standing_.keep(printed);
            return ink;
        }
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    writing();
    QPainter p(&image_);
    p.setFont(f.font);
    p.setPen(QColor::fromRgb(colour));
    const int baseline = y + f.metrics.ascent();
    p.drawText(QPoint(x, baseline), text);
    markDirty(printReach(f, utf8, at));
    return std::nullopt;
}

bool QtSurface::printGlyphs(Face& f, const std::string& utf8, int x, int y, QRgb colour, QRect& ink,
                            const std::vector<PlacedGlyph>* before, const QRect& wiped) {
    if (!ink_.placeGlyphs(f, utf8, x, placedGlyphs_)) return false;
    QRect area;
    for (const PlacedGlyph& p : placedGlyphs_) area |= p.glyph->ink.translated(p.x, y);
    ink |= area;
    writing();
    QRect changed;
    for (std::size_t i = 0; i < placedGlyphs_.size(); ++i) {
        const PlacedGlyph& p = placedGlyphs_[i];
        const QRect box = p.glyph->ink.translated(p.x, y);
        // The same glyph where the text printed there before had it, in the same colour, still
        // holds its pixels, unless they were wiped since.
        if (before && i < before->size() && (*before)[i] == p && !box.intersects(wiped)) continue;
        changed |= drawRuns(image_, p.glyph->runs, p.x, y, colour);
    }
    markDirty(changed);
    return true;
}

}  // namespace hoshi
