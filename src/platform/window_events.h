// The window's events as the core receives them. The platform's windows call these and know
// nothing else of the core; the core implements them.
#pragma once

namespace hoshi {

// The key code of Escape, as the core reads key codes.
inline constexpr int kEscapeKey = 27;
// The smallest window the core lays a screen out in, in twips.
inline constexpr int kMinWidth = 1200;
inline constexpr int kMinHeight = 900;

enum MouseButton : int { kLeftButton = 1, kRightButton = 2 };

class WindowEvents {
public:
    virtual ~WindowEvents() = default;

    virtual void onLoad() = 0;
    // Runs once, however the window ends.
    virtual void onUnload() = 0;
    virtual void onKeyDown(int keyCode) = 0;
    // An expose from the window system; the program's own flushes are none.
    virtual void onPaint() = 0;
    virtual void onResize() = 0;
    // The tick of the timer.
    virtual void onTimer() = 0;
    // Whether anyone can see the window: false while it is minimised, unmapped, wholly covered
    // or on a blanked screen.
    virtual void onVisibility(bool seen) = 0;

    // x and y in twips from the window's top-left; buttons as MouseButton, shift 1, Ctrl 2,
    // Alt 4.
    virtual void onMouseMove(int buttons, int shift, double x, double y) = 0;
    virtual void onMouseDown(int button, int shift, double x, double y) = 0;
    virtual void onMouseUp(int button, int shift, double x, double y) = 0;
    virtual void onMouseLeave() = 0;
};

}  // namespace hoshi
