// The window's mouse handlers: they find the chrome item under the pointer, show it while the
// pointer rests there, act on a release, move and resize the borderless window, and pass presses
// and releases on to the settings screen.
#include <array>
#include <cstdint>
#include <string>

#include "app/form1.h"
#include "base/rounding.h"
#include "calendar/day_arithmetic.h"
#include "settings/palettes.h"

namespace hoshi {

namespace {

// The order in which the right button shows and hides every item.
constexpr std::array<int, 18> kAllItems = {1,  2,  11, 12, 13, 14, 15, 16, 17,
                                           18, 21, 31, 32, 33, 34, 35, 36, 37};

// The chrome item code under (x, y): strips of cell2 counted from the left and top, or from the
// right and bottom once past the first eight columns or the first row. 0 outside every item.
std::uint8_t zoneAt(double x, double y, double width, double height, int cell2) {
    if (cell2 <= 0) return 0;  // no grid yet: nothing to hit
    const int w = roundEven(width);
    const int h = roundEven(height);
    int c = roundEven(x) / cell2 + 1;
    if (c > 8) c = -(roundEven(w - x) / cell2) - 1;
    int r = roundEven(y) / cell2 + 1;
    if (r > 1) r = -(roundEven(h - y) / cell2) - 1;
    if (r == -1) {
        if (c == -1) return 21;
        if (c >= 1 && c <= 8) return static_cast<std::uint8_t>(c + 10);
    } else if (r == 1) {
        if (c >= 1 && c <= 7) return static_cast<std::uint8_t>(c + 30);
        if (c == -1) return 1;
        if (c == -2) return 2;
    }
    return 0;
}

}  // namespace

void Form1::onMouseMove(int buttons, int /*shift*/, double x, double y) {
    chrome.hoverZone = zoneAt(x, y, window.width(), window.height(), geo.cell2);
    if (chrome.hoverZone != 0) chrome.lastZone = chrome.hoverZone;

    // An item appears at the second move inside its zone and goes at the first move out of it.
    if (chrome.hoverZone != lastDrawn.prevZone) {
        bSyuryou(0, 0, lastDrawn.prevZone);
        chrome.hoverDrawn = 0;
    } else if (chrome.hoverDrawn == 0) {
        bSyuryou(chrome.hoverZone, 0, chrome.lastZone);
        chrome.hoverDrawn = 1;
    }
    lastDrawn.prevZone = chrome.hoverZone;

    if (buttons != kLeftButton) {
        window.setMousePointer(kPointerDefault);
        return;
    }
    if (window.windowState() != kNormal) return;
    if (chrome.hoverZone == 21) {
        // The window's corner does not move, so each step resizes by the pointer's travel since
        // the last step.
        window.setMousePointer(kPointerResize);
        window.setHeight(window.height() + y - chrome.pressY);
        chrome.pressY = roundEven(y);
        window.setWidth(window.width() + x - chrome.pressX);
        chrome.pressX = roundEven(x);
    } else if (chrome.hoverZone == 0) {
        // The window follows the pointer, so the press point keeps its place in the window.
        window.setMousePointer(kPointerMove);
        window.setTop(window.top() + y - chrome.pressY);
        window.setLeft(window.left() + x - chrome.pressX);
    }
}

void Form1::onMouseDown(int button, int /*shift*/, double x, double y) {
    if (chrome.hoverZone != 0) {
        bSyuryou(0, 0, chrome.lastZone);
        bSyuryou(1, 1, chrome.lastZone);
    }
    if (button == kLeftButton) {
        if (window.windowState() == kNormal) {
            if (chrome.hoverZone == 0) window.setMousePointer(kPointerMove);
            if (chrome.hoverZone == 21) window.setMousePointer(kPointerResize);
            chrome.pressX = roundEven(x);
            chrome.pressY = roundEven(y);
        }
        if (mach.mode == 51) setteim(x, y, 2);
    } else if (button == kRightButton) {
        for (int code : kAllItems) bSyuryou(1, 0, code);
    }
}

void Form1::onMouseUp(int button, int /*shift*/, double x, double y) {
    if (button == kRightButton) {
        for (int code : kAllItems) bSyuryou(0, 0, code);
        return;
    }
    if (button != kLeftButton) return;

    if (chrome.hoverZone != 0) {
        bSyuryou(0, 1, chrome.lastZone);
        bSyuryou(1, 0, chrome.lastZone);
        switch (chrome.hoverZone) {
            case 1:
                // The window is gone; nothing more may be drawn on it.
                window.unload();
                return;
            case 2:
                window.setWindowState(window.windowState() == kNormal ? kMaximised : kNormal);
                break;
            case 11:
            case 12:
            case 13:
            case 14:
            case 15:
            case 16:
            case 17:
            case 18: {
                const int k = chrome.hoverZone - 11;
                app.curBack = backPalette(k, surface, window);
                app.curFore = forePalette(k, surface, window);
                surface.setBackColour(app.curBack);
                surface.setFillColour(app.curBack);
                gamenS();
                break;
            }
            case 31:
                mach.paintCount = -1;
                mach.calShift = 0;
                tmHenkou(44);
                break;
            case 32:
                tmHenkou(digits.digitalMode);
                gamenS();
                break;
            case 33:
                tmHenkou(21);
                gamenS();
                break;
            case 34:
                mach.paintCount = -1;
                mach.calShift = 0;
                tmHenkou(46);
                break;
            case 35:
            case 36:
                // The arrows page only the calendar, shown or being built.
                if (mach.mode == 46 || mach.mode == 36) monthShift(chrome.hoverZone == 35 ? -1 : 1);
                break;
            case 37:
                tmHenkou(50);
                break;
            default:
                break;
        }
    }
    chrome.hoverDrawn = 0;
    // A release that has just left the settings screen does not reach it.
    if (mach.mode == 51) setteim(x, y, 1);
}

void Form1::monthShift(int step) {
    mach.calShift = static_cast<std::int16_t>(mach.calShift + step);
    auto& texts = mach.momentTexts;
    texts[1] = pad2(textNumber(texts[1]).value_or(0) + step);
    const int month = textNumber(texts[1]).value_or(0);
    if (month > 12 || month < 1) {
        texts[1] = step < 0 ? "12" : " 1";
        texts[0] = std::to_string(textNumber(texts[0]).value_or(0) + step);
        texts[6] = pad2(textNumber(texts[6]).value_or(0) + step);
    }
    mach.paintCount = -2;  // the watcher rebuilds the calendar for the month these texts name
}

}  // namespace hoshi
