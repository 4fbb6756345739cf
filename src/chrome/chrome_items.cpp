// The window's drawn chrome: caption buttons, menu bar, colour swatches and size grip. One routine
// draws one item in its raised or pressed look, or takes it away; it keeps no state of its own.
#include "base/rounding.h"
#include "chrome/chrome.h"
#include "core/palettes.h"

namespace hoshi {

namespace {

// What one chrome item prints and where.
struct ChromeGlyph {
    const char* text = "";  // always a literal of the table
    bool symbol = false;    // printed in the symbol font
    int x = 0;
    int y = 0;
    double size = 0;
};

}  // namespace

void Chrome::drawChromeItem(bool show, ItemLook look, int code) {
    if (!show) {
        // What the item covered shows again: the screen's own pixels, never the background
        // colour printed over them. Once the window was cleared, nothing is left to take.
        ctx_.surface.takeLayer(code);
        return;
    }
    const double w = window_.width();
    const double h = window_.height();
    const int cell2 = ctx_.geo.cell2;

    ChromeGlyph g;
    g.size = ctx_.geo.fontUnit;
    auto symbolAt = [&](const char* text, int x, int y) {
        g.text = text;
        g.symbol = true;
        g.x = x;
        g.y = y;
    };
    // The labels sit at half size a quarter of a strip below the top edge; the symbols stand on it.
    auto label = [&](const char* text, int slot) {
        g.text = text;
        g.x = slot * cell2;
        g.y = roundEven(cell2 / 4.0);
        g.size = roundEven(ctx_.geo.fontUnit / 2.0);
    };
    if (isSwatchItem(code)) {
        g.text = "■";
        g.x = (code - kFirstSwatchItem) * cell2;
        g.y = roundEven(h - cell2);
    }
    switch (code) {
        case kCloseItem:
            symbolAt("r", roundEven(w - cell2), 0);
            break;
        case kMaximiseItem:
            symbolAt(window_.windowState() == kMaximised ? "2" : "1", roundEven(w - 2.0 * cell2),
                     0);
            break;
        case kGripItem:
            symbolAt("o", roundEven(w - cell2), roundEven(h - cell2));
            break;
        case kInfoItem:
            label("情報", 0);
            break;
        case kDigitalItem:
            label("文字", 1);
            break;
        case kAnalogItem:
            label(" 針", 2);
            break;
        case kCalendarItem:
            label(" 暦", 3);
            break;
        case kPreviousMonthItem:
            symbolAt("3", 4 * cell2, 0);
            break;
        case kNextMonthItem:
            symbolAt("4", 5 * cell2, 0);
            break;
        case kSettingsItem:
            label("設定", 6);
            break;
        default:
            break;  // no such item: nothing is drawn
    }
    if (*g.text != '\0') {
        // The swatch's colour is found before the layer begins: finding the desktop's colour
        // draws a pixel of the screen.
        const Colour mainColour = isSwatchItem(code)
                                      ? backPalette(code - kFirstSwatchItem, ctx_.surface, window_)
                                      : ctx_.app.curFore;
        if (g.symbol) ctx_.surface.setFontName(kSymbolFont);
        // The item lies over the screen in a layer of its own, which replaces the look it had.
        ctx_.surface.beginLayer(code);
        const int b = roundEven(cell2 * 0.05);
        if (look == ItemLook::kRaised) {
            ctx_.printText(g.x + b, g.y + b, g.text, kBlack, g.size);
            ctx_.printText(g.x, g.y, g.text, mainColour, g.size);
        } else {
            ctx_.printText(g.x + b, g.y + b, g.text, mainColour, g.size);
        }
        ctx_.surface.endLayer();
    }

    // Every other text of the window is printed in the gothic font.
    ctx_.surface.setFontName(kGothicFont);
}

}  // namespace hoshi
