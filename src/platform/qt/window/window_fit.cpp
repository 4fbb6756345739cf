// Fitting the windows to the screens, one axis at a time, and choosing a window's screen.
#include "platform/qt/window/window_fit.h"

#include <algorithm>

namespace hoshi {

namespace {

// Whether the doubled centre c2 (start * 2 + size, kept doubled so that no half is lost) lies in
// [start, start + size) of an area.
bool holds(long long c2, int start, int size) {
    return c2 >= 2LL * start && c2 < 2LL * start + 2LL * size;
}

// How far two spans of one axis overlap (positive) or how wide the gap between them is
// (negative).
long long overlap(int aStart, int aSize, int bStart, int bSize) {
    const long long start = std::max<long long>(aStart, bStart);
    const long long end = std::min<long long>(static_cast<long long>(aStart) + aSize,
                                              static_cast<long long>(bStart) + bSize);
    return end - start;
}

// One axis of fitToArea: the size first, then the position.
void fitAxis(int& start, int& size, int areaStart, int areaSize, int minSize) {
    if (areaSize > 0) size = std::min(size, areaSize);
    size = std::max(size, minSize);
    if (areaSize <= 0) return;
    const long long areaEnd = static_cast<long long>(areaStart) + areaSize;
    if (static_cast<long long>(start) + size > areaEnd) start = static_cast<int>(areaEnd - size);
    start = std::max(start, areaStart);
}

}  // namespace

std::size_t screenOf(const Bounds& window, std::span<const Bounds> screens, std::size_t primary) {
    if (screens.empty()) return primary;
    const long long cx2 = 2LL * window.left + window.width;
    const long long cy2 = 2LL * window.top + window.height;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const Bounds& s = screens[i];
        if (holds(cx2, s.left, s.width) && holds(cy2, s.top, s.height)) return i;
    }
    // The primary is looked at first, so that it wins every tie.
    const std::size_t first = primary < screens.size() ? primary : 0;
    std::size_t best = first;
    long long bestArea = -1, bestGap = -1;
    for (std::size_t n = 0; n < screens.size(); ++n) {
        const std::size_t i = n == 0 ? first : (n <= first ? n - 1 : n);
        const Bounds& s = screens[i];
        const long long x = overlap(window.left, window.width, s.left, s.width);
        const long long y = overlap(window.top, window.height, s.top, s.height);
        if (x > 0 && y > 0) {
            if (x * y > bestArea) bestArea = x * y, best = i;
        } else if (bestArea < 0) {
            // A gap along an axis counts; an overlap along it counts as no gap.
            const long long gx = std::max(0LL, -x), gy = std::max(0LL, -y);
            const long long gap = gx * gx + gy * gy;
            if (bestGap < 0 || gap < bestGap) bestGap = gap, best = i;
        }
    }
    return best;
}

Bounds combinedArea(std::span<const Bounds> areas) {
    if (areas.empty()) return {};
    long long left = areas[0].left, top = areas[0].top;
    long long right = left + areas[0].width, bottom = top + areas[0].height;
    for (const Bounds& a : areas.subspan(1)) {
        left = std::min<long long>(left, a.left);
        top = std::min<long long>(top, a.top);
        right = std::max<long long>(right, static_cast<long long>(a.left) + a.width);
        bottom = std::max<long long>(bottom, static_cast<long long>(a.top) + a.height);
    }
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

Bounds fitToArea(Bounds window, const Bounds& area, int minWidth, int minHeight) {
    fitAxis(window.left, window.width, area.left, area.width, minWidth);
    fitAxis(window.top, window.height, area.top, area.height, minHeight);
    return window;
}

Bounds movedOnto(const Bounds& window, const Bounds& from, const Bounds& to) {
    return {window.left - from.left + to.left, window.top - from.top + to.top, window.width,
            window.height};
}

Extent heldExtent(int width, int height, const Bounds& area) {
    const bool known = area.width > 0 && area.height > 0;
    const int maxW = known ? area.width : kAreaWithoutScreens.width;
    const int maxH = known ? area.height : kAreaWithoutScreens.height;
    return {std::clamp(width, 1, maxW), std::clamp(height, 1, maxH)};
}

}  // namespace hoshi
