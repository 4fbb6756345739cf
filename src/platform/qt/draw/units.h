// Twips and points to device pixels: every length the screens give reaches the image through
// here, rounded by the one rounding helper, so that a change of scale moves everything at once.
#pragma once

#include <QRect>

namespace hoshi {

// The screens measure in twips, 1440 to the inch.
inline constexpr double kTwipsPerInch = 1440;
inline constexpr double kPointsPerInch = 72;

struct Units {
    double dpi = 96;  // dots per logical inch
    double dpr = 1;   // device pixels per logical pixel

    int toDevice(double twips) const;
    // A font's pixel size, never less than one.
    int fontPixels(double points) const;
    // A pen of `width` logical pixels, never less than one device pixel.
    int pen(int width) const;
    // The box of (x, y, width, height) twips; both corners are part of it, as with the line that
    // draws its outline.
    QRect rect(int x, int y, int width, int height) const;
};

}  // namespace hoshi
