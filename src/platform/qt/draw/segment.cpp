// A segment clipped to the boxes near it, in the pixels that a pen can reach.
#include "platform/qt/draw/segment.h"

#include <algorithm>

namespace hoshi {

std::optional<std::pair<double, double>> clipNear(QPoint a, QPoint b, const QRect& box, int reach) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double lo = 0, hi = 1;
    // Keeps the part of the segment where p * t <= q.
    auto keep = [&lo, &hi](double p, double q) {
        if (p == 0) return q >= 0;
        if (p < 0)
            lo = std::max(lo, q / p);
        else
            hi = std::min(hi, q / p);
        return lo <= hi;
    };
    if (keep(-dx, a.x() - (box.left() - reach)) && keep(dx, box.right() + 1 + reach - a.x()) &&
        keep(-dy, a.y() - (box.top() - reach)) && keep(dy, box.bottom() + 1 + reach - a.y()))
        return std::make_pair(lo, hi);
    return std::nullopt;
}

}  // namespace hoshi
