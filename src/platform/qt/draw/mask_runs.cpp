// Runs of ink read from a mask, row by row from the top.
#include "platform/qt/draw/mask_runs.h"

namespace hoshi {

bool runsOf(const QImage& mask, QPoint origin, std::vector<Run>& runs,
            const std::vector<Span>* band) {
    bool onEdge = false;
    const int w = mask.width(), h = mask.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        const int end = band ? (*band)[static_cast<std::size_t>(y)].end : w;
        for (int x = band ? (*band)[static_cast<std::size_t>(y)].begin : 0; x < end;) {
            // Most of a mask is empty: step over it eight pixels at a time.
            if (x + 8 <= end && allEqual(row + x, 8, kMaskEmpty)) {
                x += 8;
                continue;
            }
            if (row[x] == kMaskEmpty) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < end && row[x] != kMaskEmpty) ++x;
            onEdge = onEdge || start == 0 || x == w || y == 0 || y == h - 1;
            runs.push_back({static_cast<std::int16_t>(y + origin.y()),
                            static_cast<std::int16_t>(start + origin.x()),
                            static_cast<std::int16_t>(x - start)});
        }
    }
    return onEdge;
}

}  // namespace hoshi
