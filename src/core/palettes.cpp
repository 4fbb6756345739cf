// The eight colour pairs of the window. Pair 0 follows the desktop colour as the window's own
// display shows it, which is why every call goes through the pixel at (100, 100) and back.
#include "core/palettes.h"

#include <array>

namespace hoshi {

namespace {

constexpr int kPairCount = 8;
// Pair 5, dark blue with light blue text, is the default pair of the clock.
constexpr int kDefaultPair = 5;
constexpr int kProbeX = 100;
constexpr int kProbeY = 100;

// Entry 0 stands in for the desktop pair and is never returned from these tables.
constexpr std::array<Colour, kPairCount> kBack = {0x000000, 0x000000, 0x00C0C0, 0x008000,
                                                  0x808000, 0xC00000, 0xC000C0, 0x0040C0};
constexpr std::array<Colour, kPairCount> kFore = {0x000000, 0xC0C0C0, 0xC0FFFF, 0xC0FFC0,
                                                  0xFFFFC0, 0xFFC0C0, 0xFFC0FF, 0xC0E0FF};

// Writes the desktop colour to the probe pixel and reads back what the display made of it. The
// pixel then gets its own colour again: left in the desktop colour it stays a speck on the screen
// until something is drawn over it, which on most screens is never.
Colour probeDesktop(Surface& surface, const WindowHost& window) {
    const Colour before = surface.pixel(kProbeX, kProbeY);
    surface.setPixel(kProbeX, kProbeY, window.desktopColour());
    const Colour shown = surface.pixel(kProbeX, kProbeY) & 0xFFFFFF;
    surface.setPixel(kProbeX, kProbeY, before);
    return shown;
}

// Every caller passes 0 to 7; an index outside that range would read past the tables, so it
// gets the default pair instead.
int pairOf(int index) {
    return index >= 0 && index < kPairCount ? index : kDefaultPair;
}

}  // namespace

Colour contrastColour(Colour c) {
    int r = redOf(c);
    int g = greenOf(c);
    int b = blueOf(c);
    // The mean is compared unrounded: 127.67 is still dark.
    const double mean = (r + g + b) / 3.0;
    auto shift = [mean](int v) {
        if (mean >= 128) return v - 128 < 0 ? 0 : v - 128;
        return v + 128 > 255 ? 255 : v + 128;
    };
    return rgbColour(shift(r), shift(g), shift(b));
}

Colour backPalette(int index, Surface& surface, const WindowHost& window) {
    const Colour desktop = probeDesktop(surface, window);
    const int pair = pairOf(index);
    return pair == 0 ? desktop : kBack[pair];
}

Colour forePalette(int index, Surface& surface, const WindowHost& window) {
    const Colour desktop = probeDesktop(surface, window);
    const int pair = pairOf(index);
    return pair == 0 ? contrastColour(desktop) : kFore[pair];
}

}  // namespace hoshi
