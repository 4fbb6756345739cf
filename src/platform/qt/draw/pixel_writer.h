// Writing pixels on a 32-bit image: a row is written only from the first to the last pixel that
// holds another colour, since reading a pixel that holds the colour already costs less than
// writing it again, and only the pixels that changed are reported to be shown again.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace hoshi {

// One horizontal run of ink, from an origin such as a text's pen.
struct Run {
    std::int16_t y;
    std::int16_t x;
    std::int16_t length;
    bool operator==(const Run&) const = default;
};

// A rectangle that grows to take in the pixels added to it.
struct PixelBounds {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    void add(int x0, int x1, int y) {
        left = left < x0 ? left : x0;
        right = right > x1 ? right : x1;
        top = top < y ? top : y;
        bottom = bottom > y ? bottom : y;
    }
    QRect rect() const {
        return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
};

// True when all `n` pixels from `p` hold `value`. Inline: the row scans call it for every
// eight pixels. Blocks of eight without an early exit inside them let the compiler compare
// several pixels at a time.
inline bool allEqual(const QRgb* p, int n, QRgb value) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        QRgb differ = 0;
        for (int k = 0; k < 8; ++k) differ |= p[i + k] ^ value;
        if (differ != 0) return false;
    }
    for (; i < n; ++i)
        if (p[i] != value) return false;
    return true;
}

// Runs once, right before the first pixel is written, and not at all when none differs.
using BeforeWrite = std::function<void()>;

// Sets the pixels of `r` to `value`; returns the box of the pixels that changed.
QRect fillChanged(QImage& image, QRect r, QRgb value, const BeforeWrite& before = {});

// Writes `runs` in `value` with their origin at (x, y), only inside `within` when it is given,
// for runs in rows from the top; returns the box of the pixels that changed.
QRect drawRuns(QImage& image, const std::vector<Run>& runs, int x, int y, QRgb value,
               const QRect& within = QRect(), const BeforeWrite& before = {});

// The box of the pixels of `image` that differ from `before`, a copy of it taken at `at`.
QRect changedSince(const QImage& image, const QImage& before, QPoint at);

}  // namespace hoshi
