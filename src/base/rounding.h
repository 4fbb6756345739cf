// The one real-to-whole conversion of the clock: nearest whole number, a tie going to the even one.
#pragma once

#include <cmath>
#include <cstdint>

namespace hoshi {

// std::nearbyint follows the current rounding mode, which is round-to-nearest-even unless someone
// changed it; rint-family calls are the cheap way to get banker's rounding without a branch.
inline double roundEvenReal(double v) {
    return std::nearbyint(v);
}

// 2.5 -> 2, 3.5 -> 4, -0.5 -> 0.
inline int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace hoshi
