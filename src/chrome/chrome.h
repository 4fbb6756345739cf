// The window's drawn chrome: caption buttons, menu strip, colour swatches and size grip, hidden
// until the pointer rests on them, and the mouse handlers that show them and act on them.
#pragma once

#include <cstdint>

#include "core/screen_context.h"
#include "platform/window_events.h"
#include "platform/window_host.h"

namespace hoshi {

// Item codes, as the chrome's zones number them; 0 is no item.
inline constexpr std::uint8_t kCloseItem = 1;
inline constexpr std::uint8_t kMaximiseItem = 2;  // maximise or restore
// The eight colour swatches along the bottom edge, one per palette pair from the left.
inline constexpr std::uint8_t kFirstSwatchItem = 11;
inline constexpr std::uint8_t kLastSwatchItem = 18;
constexpr bool isSwatchItem(int code) {
    return code >= kFirstSwatchItem && code <= kLastSwatchItem;
}
inline constexpr std::uint8_t kGripItem = 21;
// The menu strip along the top edge, from the left.
inline constexpr std::uint8_t kInfoItem = 31;           // 情報
inline constexpr std::uint8_t kDigitalItem = 32;        // 文字
inline constexpr std::uint8_t kAnalogItem = 33;         // 針
inline constexpr std::uint8_t kCalendarItem = 34;       // 暦
inline constexpr std::uint8_t kPreviousMonthItem = 35;  // left triangle
inline constexpr std::uint8_t kNextMonthItem = 36;      // right triangle
inline constexpr std::uint8_t kSettingsItem = 37;       // 設定

// How an item is drawn: raised while the pointer rests on it, pressed while a button holds it.
enum class ItemLook { kRaised, kPressed };

// What the chrome asks of the window it sits on: the menu's screens and the screen beneath.
class ChromeHost {
public:
    virtual ~ChromeHost() = default;
    // Clears the window and draws the screen shown again, on the new colours.
    virtual void rebuildScreen() = 0;
    virtual void showInfo() = 0;
    virtual void showDigitalClock() = 0;
    virtual void showAnalogClock() = 0;
    virtual void showCalendar() = 0;
    // Pages the calendar by `step` months, if the calendar is shown or being built.
    virtual void pageCalendar(int step) = 0;
    virtual void showSettings() = 0;
    // A left press or release (kind) at (x, y) twips, for the settings screen if it is shown.
    // A release that has just left the settings screen does not reach it. True when an item of
    // the settings screen was hit.
    virtual bool passToSettings(double x, double y, int kind) = 0;
};

class Chrome {
public:
    Chrome(ScreenContext& ctx, WindowHost& window, ChromeHost& host)
        : ctx_(ctx), window_(window), host_(host) {}

    // x and y in twips from the window's top-left; buttons as MouseButton.
    void onMouseMove(int buttons, int shift, double x, double y);
    void onMouseDown(int button, int shift, double x, double y);
    void onMouseUp(int button, int shift, double x, double y);
    void onMouseLeave();

    // Draws item `code` in the given look (show), in place of the look it had, or takes it away
    // so that what it covered shows again (the look does not matter then); a code of no item
    // draws nothing.
    void drawChromeItem(bool show, ItemLook look, int code);

    // The item under the pointer at the last move, 0 for none.
    std::uint8_t hoverZone() const { return hoverZone_; }
    bool hoverDrawn() const { return hoverDrawn_; }
    // The left button holds the grip: the window is being resized by the pointer.
    bool gripHeld() const { return gripHeld_; }
    // The window was cleared: the item under the pointer is no longer drawn.
    void forgetRaisedItem() { hoverDrawn_ = false; }

private:
    // The pointer is over item `zone` (0 for none).
    void hoverOver(std::uint8_t zone);

    ScreenContext& ctx_;
    WindowHost& window_;
    ChromeHost& host_;
    std::uint8_t hoverZone_ = 0;  // item code under the pointer at the last move
    std::uint8_t lastZone_ = 0;   // the last non-zero hoverZone_
    std::uint8_t prevZone_ = 0;   // hoverZone_ of the move before
    bool hoverDrawn_ = false;     // the item under the pointer is drawn raised
    int pressX_ = 0;              // twips, at the last left press in the normal state
    int pressY_ = 0;
    bool gripHeld_ = false;    // a left press on the grip in the normal state, until its release
    bool pressTaken_ = false;  // the settings screen took the left press
};

}  // namespace hoshi
