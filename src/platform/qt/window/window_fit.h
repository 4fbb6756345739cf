// Keeping the normal window on the screens: which screen a window opens on, and the bounds that
// put it wholly inside an area without going below the window's minimum size.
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

// The index of the first of `screens` whose area holds the centre of `window`, else `primary`.
std::size_t screenHolding(const Bounds& window, std::span<const Bounds> screens,
                          std::size_t primary);

// The smallest rectangle that holds all of `areas`; empty (all zero) when there are none.
Bounds combinedArea(std::span<const Bounds> areas);

// `window` made no wider or taller than `area` and moved, as little as it takes, to lie wholly
// inside it. The minimum size wins over the area: on an area smaller than the minimum the window
// keeps its minimum and the area's top-left corner. An empty area leaves only the minimum to apply.
Bounds fitToArea(Bounds window, const Bounds& area, int minWidth, int minHeight);

}  // namespace hoshi
