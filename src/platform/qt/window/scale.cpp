// The screen's scale for the windows, and the theme's colour.
#include "platform/qt/window/scale.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include "base/rounding.h"
#include "platform/qt/draw/surface.h"

namespace hoshi {

// A window without a screen and a screen that reports zero or less both end at 96, so the result
// is positive and logicalToTwips can divide by it.
double logicalDpiOf(const QWindow& window) {
    const QScreen* s = window.screen();
    const double dpi = s ? s->logicalDotsPerInch() : 96;
    return dpi > 0 ? dpi : 96;
}

// At 96 DPI a logical pixel is 15 twips: 1000 twips come to 66.67 and give 67.
int twipsToLogical(double twips, double logicalDpi) {
    return roundEven(twips * logicalDpi / kTwipsPerInch);
}

double logicalToTwips(double logicalPixels, double logicalDpi) {
    return logicalPixels * kTwipsPerInch / logicalDpi;
}

Colour desktopColourOfTheme() {
    return fromQColor(QGuiApplication::palette().color(QPalette::Window));
}

}  // namespace hoshi
