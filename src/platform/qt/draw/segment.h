// Where a line's pen can set pixels, in whole device pixels: every box here holds every pixel
// that the pen can set, so that what lies outside it is known to be untouched.
#pragma once

#include <QLine>
#include <QRect>
#include <algorithm>
#include <optional>
#include <utility>

namespace hoshi {

// The margin around a segment in which a pen `w` device pixels wide can set pixels.
inline int penMargin(int w) {
    return w / 2 + 2;
}

// The box of every pixel that the pen can set for the line from `a` to `b`. Not
// QRect(a, b).normalized(), which leaves a pixel out at each end of a line drawn leftwards or
// upwards.
inline QRect lineBox(QPoint a, QPoint b, int w) {
    const int m = penMargin(w);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
        .adjusted(-m, -m, m, m);
}

// How far from the segment a pixel that the pen changed can reach: the margin, and one pixel
// more for the extent of the pixel itself.
inline int penReach(int w) {
    return penMargin(w) + 1;
}

// The part of the segment from `a` to `b` that passes within `reach` pixels of `box` on both
// axes: the fractions of the way along it where that part starts and ends; nothing when none is
// left.
std::optional<std::pair<double, double>> clipNear(QPoint a, QPoint b, const QRect& box, int reach);

inline bool passesNear(QPoint a, QPoint b, const QRect& box, int reach) {
    return clipNear(a, b, box, reach).has_value();
}

// Pixels changed inside `box`; with a `path`, all of them within `reach` pixels of that segment,
// so that what lies inside the box but away from the segment was not touched.
struct Change {
    QRect box;
    QLine path;
    int reach = -1;

    // Whether the change can have touched a pixel of `r`.
    bool touches(const QRect& r) const {
        const bool meets = !r.isEmpty() && r.left() <= box.right() && box.left() <= r.right() &&
                           r.top() <= box.bottom() && box.top() <= r.bottom();
        return meets && (reach < 0 || passesNear(path.p1(), path.p2(), r, reach));
    }
};

}  // namespace hoshi
