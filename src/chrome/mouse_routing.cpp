// The window's mouse handlers: they find the chrome item under the pointer, show it while the
// pointer rests there, act on a release, move and resize the borderless window, and pass presses
// and releases on to the settings screen.
#include <array>
#include <cstdint>
#include <string>

#include "base/rounding.h"
#include "chrome/chrome.h"
#include "core/palettes.h"

namespace hoshi {

namespace {

// The order in which the right button shows and hides every item: the caption buttons, the
// swatches from the left, the grip and the menu strip from the left.
constexpr std::array<int, 18> kAllItems = [] {
    std::array<int, 18> items{};
    std::size_t n = 0;
    items[n++] = kCloseItem;
    items[n++] = kMaximiseItem;
    for (int code = kFirstSwatchItem; code <= kLastSwatchItem; ++code) items[n++] = code;
    items[n++] = kGripItem;
    for (int code = kInfoItem; code <= kSettingsItem; ++code) items[n++] = code;
    return items;
}();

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
        if (c == -1) return kGripItem;
        if (c >= 1 && c <= 8) return static_cast<std::uint8_t>(kFirstSwatchItem + c - 1);
    } else if (r == 1) {
        if (c >= 1 && c <= 7) return static_cast<std::uint8_t>(kInfoItem + c - 1);
        if (c == -1) return kCloseItem;
        if (c == -2) return kMaximiseItem;
    }
    return 0;
}

}  // namespace

void Chrome::hoverOver(std::uint8_t zone) {
    hoverZone_ = zone;
    if (hoverZone_ != 0) lastZone_ = hoverZone_;

    // An item appears at the second move inside its zone and goes at the first move out of it.
    if (hoverZone_ != prevZone_) {
        drawChromeItem(false, ItemLook::kRaised, prevZone_);
        hoverDrawn_ = false;
    } else if (!hoverDrawn_) {
        drawChromeItem(hoverZone_ != 0, ItemLook::kRaised, lastZone_);
        hoverDrawn_ = true;
    }
    prevZone_ = hoverZone_;
}

void Chrome::onMouseMove(int buttons, int /*shift*/, double x, double y) {
    hoverOver(zoneAt(x, y, window_.width(), window_.height(), ctx_.geo.cell2));

    if (buttons != kLeftButton) {
        window_.setMousePointer(kPointerDefault);
        return;
    }
    if (window_.windowState() != kNormal) return;
    // A press on the grip resizes until its release, wherever the pointer goes: the zone is
    // measured on the window before the step, and a long step, or a shrink whose grip shrinks
    // with the window, leaves the grip and would turn the rest of the drag into a move.
    if (gripHeld_) {
        // The window's corner does not move, so each step resizes by the pointer's travel since
        // the last step.
        window_.setMousePointer(kPointerResize);
        window_.setHeight(window_.height() + y - pressY_);
        pressY_ = roundEven(y);
        window_.setWidth(window_.width() + x - pressX_);
        pressX_ = roundEven(x);
    } else if (hoverZone_ == 0) {
        // The window follows the pointer, so the press point keeps its place in the window.
        window_.setMousePointer(kPointerMove);
        window_.setTop(window_.top() + y - pressY_);
        window_.setLeft(window_.left() + x - pressX_);
    }
}

void Chrome::onMouseLeave() {
    // The pointer left the window in one jump: whatever it rested on goes, as on a move onto an
    // empty place.
    hoverOver(0);
}

void Chrome::onMouseDown(int button, int /*shift*/, double x, double y) {
    // A settings item and a chrome item may overlap in a small window. The settings item takes the
    // press then, and the chrome item neither shows it nor acts on its release; a press that hits
    // no settings item draws nothing there, so the chrome's drawing stays as it always was.
    pressTaken_ = button == kLeftButton && host_.passToSettings(x, y, kPressKind);
    if (hoverZone_ != 0 && !pressTaken_) {
        drawChromeItem(false, ItemLook::kRaised, lastZone_);
        drawChromeItem(true, ItemLook::kPressed, lastZone_);
    }
    if (button == kLeftButton) {
        if (window_.windowState() == kNormal) {
            if (hoverZone_ == 0) window_.setMousePointer(kPointerMove);
            if (hoverZone_ == kGripItem) window_.setMousePointer(kPointerResize);
            pressX_ = roundEven(x);
            pressY_ = roundEven(y);
            gripHeld_ = hoverZone_ == kGripItem;
        }
    } else if (button == kRightButton) {
        for (int code : kAllItems) drawChromeItem(true, ItemLook::kRaised, code);
    }
}

void Chrome::onMouseUp(int button, int /*shift*/, double x, double y) {
    if (button == kRightButton) {
        for (int code : kAllItems) drawChromeItem(false, ItemLook::kRaised, code);
        return;
    }
    if (button != kLeftButton) return;

    const bool fromGrip = gripHeld_;
    if (gripHeld_) {
        // During the drag the window was only cleared, and a roll under way went on printing on
        // the old grid; the screen is drawn once more on the final one.
        gripHeld_ = false;
        host_.rebuildScreen();
    }
    if (pressTaken_) {
        pressTaken_ = false;
    } else if (hoverZone_ != 0) {
        drawChromeItem(false, ItemLook::kPressed, lastZone_);
        drawChromeItem(true, ItemLook::kRaised, lastZone_);
        // A press on the grip only resizes: it acts on no item where it is let go.
        const std::uint8_t acted = fromGrip ? 0 : hoverZone_;
        if (isSwatchItem(acted)) {
            const int k = acted - kFirstSwatchItem;
            ctx_.app.curBack = backPalette(k, ctx_.surface, window_);
            ctx_.app.curFore = forePalette(k, ctx_.surface, window_);
            ctx_.surface.setBackColour(ctx_.app.curBack);
            ctx_.surface.setFillColour(ctx_.app.curBack);
            host_.rebuildScreen();
        }
        switch (acted) {
            case kCloseItem:
                // The window is gone; nothing more may be drawn on it.
                window_.unload();
                return;
            case kMaximiseItem:
                window_.setWindowState(window_.windowState() == kNormal ? kMaximised : kNormal);
                break;
            case kInfoItem:
                host_.showInfo();
                break;
            case kDigitalItem:
                host_.showDigitalClock();
                break;
            case kAnalogItem:
                host_.showAnalogClock();
                break;
            case kCalendarItem:
                host_.showCalendar();
                break;
            case kPreviousMonthItem:
            case kNextMonthItem:
                host_.pageCalendar(acted == kPreviousMonthItem ? -1 : 1);
                break;
            case kSettingsItem:
                host_.showSettings();
                break;
            default:
                break;
        }
    }
    hoverDrawn_ = false;
    host_.passToSettings(x, y, kReleaseKind);
}

}  // namespace hoshi
