// Rows written only from the first to the last pixel that differs, for fills and runs alike.
#include "platform/qt/draw/pixel_writer.h"

#include <algorithm>

namespace hoshi {

namespace {

// The first of `n` pixels from `p` that does not hold `value`, or `n`; the same from the end, for
// a row known to hold one.
int firstDiffering(const QRgb* p, int n, QRgb value) {
    int i = 0;
    while (i + 8 <= n && allEqual(p + i, 8, value)) i += 8;
    while (i < n && p[i] == value) ++i;
    return i;
}

int lastDiffering(const QRgb* p, int n, QRgb value) {
    int i = n;
    while (i >= 8 && allEqual(p + i - 8, 8, value)) i -= 8;
    while (p[i - 1] == value) --i;
    return i - 1;
}

// Sets columns [a, b) of image row `y`, which starts at `line`, to `value`, adding what changed
// to `changed`. `before` runs ahead of the first write and is then let go.
void setDiffering(QRgb* line, int a, int b, int y, QRgb value, PixelBounds& changed,
                  const BeforeWrite*& before) {
    QRgb* p = line + a;
    const int n = b - a;
    const int first = firstDiffering(p, n, value);
    if (first == n) return;
    if (before) {
        if (*before) (*before)();
        before = nullptr;
    }
    const int last = lastDiffering(p, n, value);
    std::fill(p + first, p + last + 1, value);
    changed.add(a + first, a + last, y);
}

}  // namespace

QRect fillChanged(QImage& image, QRect r, QRgb value, const BeforeWrite& before) {
    r &= image.rect();
    if (r.isEmpty()) return {};
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    PixelBounds changed;
    const BeforeWrite* pending = &before;
    for (int y = r.top(); y <= r.bottom(); ++y)
        setDiffering(reinterpret_cast<QRgb*>(bits + y * stride), r.left(), r.right() + 1, y, value,
                     changed, pending);
    return changed.rect();
}

QRect drawRuns(QImage& image, const std::vector<Run>& runs, int x, int y, QRgb value,
               const QRect& within, const BeforeWrite& before) {
    PixelBounds changed;
    const BeforeWrite* pending = &before;
    const QRect clip = within.isNull() ? image.rect() : within & image.rect();
    if (clip.isEmpty()) return {};
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int top = clip.top(), bottom = clip.bottom(), left = clip.left(), end = clip.right() + 1;
    const bool inRows = !within.isNull();
    // A text drawn inside a small box, such as a rolling digit's cell, has most of its runs in
    // rows outside it: start at the first row inside and stop after the last.
    auto from = inRows ? std::partition_point(runs.begin(), runs.end(),
                                              [&](const Run& r) { return y + r.y < top; })
                       : runs.begin();
    for (auto it = from; it != runs.end(); ++it) {
        const Run& run = *it;
        const int row = y + run.y;
        if (row > bottom && inRows) break;
        if (row < top || row > bottom) continue;
        const int a = std::max(left, x + run.x), b = std::min(end, x + run.x + run.length);
        if (a >= b) continue;
        // A text printed over itself changes nothing.
        setDiffering(reinterpret_cast<QRgb*>(bits + row * stride), a, b, row, value, changed,
                     pending);
    }
    return changed.rect();
}

QRect changedSince(const QImage& image, const QImage& before, QPoint at) {
    PixelBounds changed;
    for (int y = 0; y < before.height(); ++y) {
        const QRgb* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const QRgb* now = reinterpret_cast<const QRgb*>(image.constScanLine(at.y() + y)) + at.x();
        int a = 0, b = before.width() - 1;
        while (a <= b && was[a] == now[a]) ++a;
        if (a > b) continue;
        while (was[b] == now[b]) --b;
        changed.add(at.x() + a, at.x() + b, at.y() + y);
    }
    return changed.rect();
}

}  // namespace hoshi
