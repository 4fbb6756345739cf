// Lines on the surface: a line wholly on the image is written from the runs that Qt gave it the
// first time; one that leaves the image is Qt's own.
#include <QPainter>

#include "platform/qt/draw/pixel_writer.h"
#include "platform/qt/draw/segment.h"
#include "platform/qt/draw/surface.h"

namespace hoshi {

void QtSurface::line(int x1, int y1, int x2, int y2, Colour colour) {
    const QPoint a(toDevice(x1), toDevice(y1)), b(toDevice(x2), toDevice(y2));
    const int w = units_.pen(state_.penWidth);
    const QRgb value = toQColor(colour).rgb();
    const QRect whole = lineBox(a, b, w);
    Beneath beneath(*this, Change{whole, QLine(a, b), penReach(w)});
    const QRect bound = whole & image_.rect();
    if (bound.isEmpty() || (state_.clip.on && drawable().isEmpty())) return;
    if (whole == bound && bound.right() <= INT16_MAX && bound.bottom() <= INT16_MAX) {
        // Qt strokes a line, a wide one with round ends above all, at many times the cost of
        // writing its pixels, and the analog clock draws the same lines again and again.
        const std::vector<Run>& runs = lineInk_.ink(a, b, w, bound);
        markDirty(drawRuns(image_, runs, 0, 0, value, state_.clip.on ? drawable() : QRect(),
                           beforeWrite));
        return;
    }
    paintCompared(whole, [&](QPainter& p) { strokeLine(p, a, b, w, QColor::fromRgb(value)); });
}

}  // namespace hoshi
