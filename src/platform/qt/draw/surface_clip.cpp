// Drawing kept inside the clip box: what is held is carried out first, then QPainter draws the
// call at once with the clip set, and only the pixels that changed are shown.
#include <QPainter>
#include <QPen>
#include <QString>
#include <cstdint>

#include "platform/qt/draw/pixel_writer.h"
#include "platform/qt/draw/segment.h"
#include "platform/qt/draw/surface.h"
#include "platform/qt/draw/symbols.h"

namespace hoshi {

void QtSurface::drawClipped(const QRect& reach, const std::function<void(QPainter&)>& draw) {
    const ClipBox& c = state_.clip;
    const QRect work = reach & units_.rect(c.x, c.y, c.width, c.height) & image_.rect();
    Beneath beneath(*this);
    if (!layers_.empty()) beneath.take(work);
    otherDrawing();
    if (work.isEmpty()) return;
    writing();
    // The work box is small next to the image: a copy of it tells what the drawing changed, so
    // that a cell drawn again as it stood shows nothing.
    const QImage before = image_.copy(work);
    {
        QPainter p(&image_);
        p.setClipRect(work);
        draw(p);
    }
    markDirty(changedSince(image_, before, work.topLeft()));
}

void QtSurface::printClipped(const std::string& utf8) {
    const QPoint at(toDevice(state_.penX), toDevice(state_.penY));
    const int pixels = fontPixels(state_.fontSize);
    const QColor fore = toQColor(state_.fore);
    if (state_.fontName == kSymbolFont) {
        drawClipped(symbolsReach(utf8, at, pixels), [&](QPainter& p) {
            for (std::size_t i = 0; i < utf8.size(); ++i)
                drawSymbol(p, utf8[i], at.x() + static_cast<int>(i) * pixels, at.y(), pixels, fore);
        });
        return;
    }
    Face& f = fonts_.face(state_.fontName, pixels, state_.fontBold);
    if (!InkCache::printsGlyphwise(f) && pixels >= InkCache::kSmallestKeptFont) {
        // A large text from its kept ink, written only inside the clip.
        otherDrawing();
        if (ink_.full() || ink_.sweepDue()) {
            // What stands points into the kept ink, and goes with it.
            if (ink_.full())
                ink_.drop();
            else
                ink_.sweep();
            standing_.texts.clear();
        }
        const KeptText& kept = ink_.text(f, utf8, at.x(), at.y());
        if (!kept.direct) {
            const ClipBox& c = state_.clip;
            const QRect work =
                kept.ink.translated(at) & units_.rect(c.x, c.y, c.width, c.height) & image_.rect();
            Beneath beneath(*this);
            if (!layers_.empty()) beneath.take(work);
            if (work.isEmpty()) return;
            writing();
            markDirty(drawRuns(image_, kept.runs, at.x(), at.y(), fore.rgb(), work));
            return;
        }
    }
    drawClipped(printReach(f, utf8, at), [&](QPainter& p) {
        p.setFont(f.font);
        p.setPen(fore);
        p.drawText(QPoint(at.x(), at.y() + f.metrics.ascent()),
                   QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    });
}

void QtSurface::lineClipped(QPoint a, QPoint b, int w, Colour colour) {
    const QRect whole = lineBox(a, b, w);
    if (w > 1 && whole == (whole & image_.rect()) && whole.right() <= INT16_MAX &&
        whole.bottom() <= INT16_MAX) {
        // A wide line from the pixels that Qt gave it the last time, written only inside the
        // clip.
        const ClipBox& c = state_.clip;
        const QRect work = whole & units_.rect(c.x, c.y, c.width, c.height);
        Beneath beneath(*this);
        if (!layers_.empty()) beneath.take(Change{work, QLine(a, b), penReach(w)});
        otherDrawing();
        if (work.isEmpty()) return;
        writing();
        const std::vector<Run>& runs = lineInk_.ink(a, b, w, whole);
        markDirty(Change{drawRuns(image_, runs, 0, 0, toQColor(colour).rgb(), work), QLine(a, b),
                         penReach(w)});
        return;
    }
    const int m = w / 2 + 2;
    drawClipped(QRect(a, b).normalized().adjusted(-m, -m, m, m), [&](QPainter& p) {
        QPen pen(toQColor(colour));
        pen.setWidth(w);
        pen.setCosmetic(w == 1);
        pen.setCapStyle(w == 1 ? Qt::SquareCap : Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(a, b);
    });
}

void QtSurface::boxClipped(const QRect& r, int w, Colour outline) {
    drawClipped(boxReach(r, w), [&](QPainter& p) {
        p.fillRect(r, toQColor(state_.fill));
        QPen pen(toQColor(outline));
        pen.setWidth(w);
        pen.setCosmetic(w == 1);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(r.topLeft(), r.size() - QSize(1, 1)));
    });
}

void QtSurface::fillClipped(const QRect& r, Colour colour) {
    drawClipped(r, [&](QPainter& p) { p.fillRect(r, toQColor(colour)); });
}

}  // namespace hoshi
