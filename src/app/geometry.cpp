// The 24 x 17 text grid and the analog clock's centre and radius, from the window's size.
#include <algorithm>

#include "app/form1.h"
#include "base/rounding.h"

namespace hoshi {

void Form1::syoki() {
    if (window.windowState() == kMinimised) return;  // keep the geometry of the last real size
    // 32-bit throughout: a 4K window is 57600 twips wide, and the results for sizes that fit in
    // 16 bits are the same.
    const int h = roundEven(window.height());
    const int w = roundEven(window.width());
    const int a = roundEven(w / 24.0);
    const int b = roundEven(h / 17.0);
    geo.cell = std::min(a, b);
    geo.cell2 = 2 * geo.cell;
    geo.fontUnit = roundEven(geo.cell / 10.0 - 1);
    geo.gridTop = roundEven((h - 17.0 * geo.cell) / 2.0);
    geo.gridLeft = roundEven((w - 24.0 * geo.cell) / 2.0);
    gamenjyouhou();
}

void Form1::gamenjyouhou() {
    geo.centerX = roundEven(window.width() / 2.0);
    geo.centerY = roundEven(window.height() / 2.0);
    geo.radius = std::min(geo.centerX, geo.centerY);
    geo.rad8 = roundEven(geo.radius / 8.0);
    geo.rad80 = roundEven(geo.rad8 / 10.0);
}

}  // namespace hoshi
