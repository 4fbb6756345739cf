// Fitting the normal window to a screen's free area, one axis at a time.
#include "platform/qt/window/window_fit.h"

#include <algorithm>

namespace hoshi {

namespace {

// Whether the doubled centre c2 (start * 2 + size, kept doubled so that no half is lost) lies in
// [start, start + size) of an area.
bool holds(long long c2, int start, int size) {
    return c2 >= 2LL * start && c2 < 2LL * start + 2LL * size;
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

std::size_t screenHolding(const Bounds& window, std::span<const Bounds> screens,
                          std::size_t primary) {
    const long long cx2 = 2LL * window.left + window.width;
    const long long cy2 = 2LL * window.top + window.height;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const Bounds& s = screens[i];
        if (holds(cx2, s.left, s.width) && holds(cy2, s.top, s.height)) return i;
    }
    return primary;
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

}  // namespace hoshi
