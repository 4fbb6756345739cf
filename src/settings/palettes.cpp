// TODO(stub): placeholder until this file is written.
#include "settings/palettes.h"

namespace hoshi {
Colour contrastColour(Colour c) { return c; }
Colour backPalette(int, Surface&, const WindowHost&) { return 0; }
Colour forePalette(int, Surface&, const WindowHost&) { return 0; }
}  // namespace hoshi
