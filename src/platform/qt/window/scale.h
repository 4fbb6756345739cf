// Twips and logical pixels on a window's screen, and the colour the core takes for the desktop's:
// the one set of these that the desk window and the hack window share.
#pragma once

#include "base/colour.h"
#include "platform/qt/draw/units.h"

class QWindow;

namespace hoshi {

// The logical DPI of the window's screen; 96 where there is no screen or it reports none.
double logicalDpiOf(const QWindow& window);
// Twips to whole logical pixels, to the nearest, and logical pixels back to twips.
int twipsToLogical(double twips, double logicalDpi);
double logicalToTwips(double logicalPixels, double logicalDpi);

// Linux desktops have no system colour for the desktop; the window colour of the application
// palette (what the platform theme gives Qt) is the nearest thing that follows the user's theme.
Colour desktopColourOfTheme();

}  // namespace hoshi
