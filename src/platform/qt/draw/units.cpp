// Twips and points to device pixels, nearest and ties to even.
#include "platform/qt/draw/units.h"

#include <algorithm>
#include <cstdlib>

#include "base/rounding.h"

namespace hoshi {

int Units::toDevice(double twips) const {
    return roundEven(twips * dpr * dpi / kTwipsPerInch);
}

int Units::fontPixels(double points) const {
    return std::max(1, roundEven(points * dpi / kPointsPerInch * dpr));
}

int Units::pen(int width) const {
    return std::max(1, roundEven(width * dpr));
}

QRect Units::rect(int x, int y, int width, int height) const {
    const int x0 = toDevice(x), x1 = toDevice(static_cast<double>(x) + width);
    const int y0 = toDevice(y), y1 = toDevice(static_cast<double>(y) + height);
    // A box narrower or lower than a pixel still takes the one pixel at its corner.
    return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                 QSize(std::max(1, std::abs(x1 - x0)), std::max(1, std::abs(y1 - y0))));
}

}  // namespace hoshi
