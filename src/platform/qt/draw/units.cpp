// Twips and points to device pixels, nearest and ties to even.
#include "platform/qt/draw/units.h"

#include <algorithm>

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
    return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                 QPoint(std::max(x0, x1), std::max(y0, y1)));
}

}  // namespace hoshi
