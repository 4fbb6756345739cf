// The eight colour pairs; pair 0 follows the desktop colour through a pixel of the window.
#pragma once

#include "base/colour.h"
#include "platform/surface.h"
#include "platform/window_host.h"

namespace hoshi {

// The text colour that stands out against c: each component 128 further from the middle.
Colour contrastColour(Colour c);
// Both write the desktop colour to the pixel at (100, 100), read it back and put the pixel's own
// colour back first, whatever the index; entry 0 is built from the value read.
Colour backPalette(int index, Surface& surface, const WindowHost& window);
Colour forePalette(int index, Surface& surface, const WindowHost& window);

}  // namespace hoshi
