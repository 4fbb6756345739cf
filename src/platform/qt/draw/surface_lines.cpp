// Lines on the surface: a standing line drawn again is passed over or mended inside its damage,
// an erase of one is held for the line drawn right after, and a wide line comes from its kept
// runs; thin lines are Qt's own.
#include <QPainter>
#include <algorithm>

#include "platform/qt/draw/pixel_writer.h"
#include "platform/qt/draw/segment.h"
#include "platform/qt/draw/surface.h"

namespace hoshi {

namespace {

// Lines whose box is at most this many pixels are compared with what they covered, so that a
// dial redrawn over itself does not count as changed; the long hands change what they cross.
constexpr int kCompareLimit = 64 * 64;

}  // namespace

void QtSurface::line(int x1, int y1, int x2, int y2, Colour colour) {
    // Everything here is in device pixels, so a change of scale that moves the line or widens the
    // pen makes it another line.
    const QPoint a(toDevice(x1), toDevice(y1)), b(toDevice(x2), toDevice(y2));
    const int w = units_.pen(state_.penWidth);
    if (state_.clip.on) return lineClipped(a, b, w, colour);
    const QRgb value = toQColor(colour).rgb();
    Beneath beneath(*this);
    if (!layers_.empty()) beneath.take(Change{lineBox(a, b, w), QLine(a, b), penReach(w)});
    // A print held back comes before the line, and before a line erased just before it counts as
    // drawn again.
    drawQueued();
    // The line erased just before, drawn again where it stood: the two leave every pixel as it is.
    // Where something touched it since, the line is mended there.
    if (heldErase_ && heldErase_->a == a && heldErase_->b == b && heldErase_->width == w &&
        heldErase_->colour == value) {
        heldErase_.reset();
        pairs_.end();
        mend(a, b, w);
        return;
    }
    otherDrawing();
    if (!lineBox(a, b, w).intersects(image_.rect())) return;
    auto& lines = standing_.lines;
    auto same = [&](const StandingLine& s) { return s.is(a, b, w); };
    std::size_t i = lineHint_;
    if (i >= lines.size() || !same(lines[i]))
        i = static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(), same) -
                                     lines.begin());
    if (i < lines.size()) {
        lineHint_ = i + 1;
        const StandingLine& s = lines[i];
        if (s.colour == value) {
            // The dial's ticks, drawn over themselves every second, untouched most of the time.
            if (!s.damage.empty()) mend(a, b, w);
            return;
        }
        // The analog clock erases each hand and draws it again every second, most of the time
        // where it was: whether the erase changes anything depends on what comes next.
        heldErase_ = HeldErase{a, b, w, s.colour, value};
        return;
    }
    strokeNow(a, b, w, value);
}

void QtSurface::strokeNow(QPoint a, QPoint b, int w, QRgb value) {
    const QRect whole = lineBox(a, b, w);
    const QRect bound = whole & image_.rect();
    const Change change{QRect(), QLine(a, b), penReach(w)};
    auto changed = [&change](const QRect& r) { return Change{r, change.path, change.reach}; };
    if (w > 1 && whole == bound && bound.right() <= INT16_MAX && bound.bottom() <= INT16_MAX) {
        // A wide line wholly on the image is drawn from the pixels that Qt gave it the last time.
        // Only pixels that change count as drawn.
        writing();
        const std::vector<Run>& runs = lineInk_.ink(a, b, w, bound);
        markDirty(changed(drawRuns(image_, runs, 0, 0, value)));
        standing_.keep(StandingLine{a, b, w, value, bound, true, {}});
        return;
    }
    writing();
    const bool compare = bound.width() * bound.height() <= kCompareLimit;
    const QImage before = compare ? image_.copy(bound) : QImage();
    {
        QPainter p(&image_);
        strokeLine(p, a, b, w, QColor::fromRgb(value));
    }
    // A long hand's box holds much of the dial that its pen never comes near.
    markDirty(changed(compare ? changedSince(image_, before, bound.topLeft()) : bound));
    standing_.keep(StandingLine{a, b, w, value, bound, false, {}});
}

void QtSurface::mend(QPoint a, QPoint b, int w) {
    auto& lines = standing_.lines;
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const StandingLine& s) { return s.is(a, b, w); });
    if (it == lines.end() || it->damage.empty()) return;
    const StandingLine line = *it;
    for (int i = 0; i < line.damage.count; ++i) {
        const QRect within = line.damage.boxes[i];
        writing();
        const std::vector<Run>& runs = lineInk_.ink(a, b, w, line.box);
        // Its own pixels, written again as drawn, do not damage it, and stand there again.
        markDirty(
            Change{drawRuns(image_, runs, 0, 0, line.colour, within), QLine(a, b), penReach(w)},
            &line);
        for (StandingLine& s : lines)
            if (s.is(a, b, w)) s.damage.remove(within);
    }
}

}  // namespace hoshi
