// Keeping the windows on the screens: which screen a window belongs to, the bounds that put it
// wholly inside an area without going below the window's minimum size, and the largest size any
// image of a window may take.
#pragma once

#include <cstddef>
#include <span>

namespace hoshi {

// A rectangle in whole units (the caller's: pixels or twips), from its top-left corner.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Bounds&) const = default;
};

struct Extent {
    int width = 0;
    int height = 0;

    bool operator==(const Extent&) const = default;
};

// The index of the screen that `window` belongs to: the first whose area holds the window's
// centre; else the one it overlaps most; else the nearest one (by the gap between the two
// rectangles). Ties go to `primary`, then to the earlier screen; with no screens, `primary`.
std::size_t screenOf(const Bounds& window, std::span<const Bounds> screens, std::size_t primary);

// The smallest rectangle that holds all of `areas`; empty (all zero) when there are none.
Bounds combinedArea(std::span<const Bounds> areas);

// `window` made no wider or taller than `area` and moved, as little as it takes, to lie wholly
// inside it. The minimum size wins over the area: on an area smaller than the minimum the window
// keeps its minimum and the area's top-left corner. An empty area leaves only the minimum to apply.
Bounds fitToArea(Bounds window, const Bounds& area, int minWidth, int minHeight);

// `window`, placed by default relative to the screen `from`, at the same place relative to `to`.
Bounds movedOnto(const Bounds& window, const Bounds& from, const Bounds& to);

// The largest screen area assumed when none is known: an 8K screen.
inline constexpr Extent kAreaWithoutScreens{7680, 4320};

// The size that an image (or backing store) of a window of `width` x `height` takes: no larger
// than `area`, the combined area of the screens (kAreaWithoutScreens when it is empty), and at
// least 1 x 1. Whatever the window system reports, nothing larger than the screens is drawn.
Extent heldExtent(int width, int height, const Bounds& area);

}  // namespace hoshi
