// Form1, the clock's one window: every piece of screen state as plain fields, grouped by the
// subsystem that writes it. Its member functions live in the folder of the subsystem that owns
// them (app/, screens/, settings/, chrome/).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window_host.h"

namespace hoshi {

// The grid and the analog geometry, written by syoki and gamenjyouhou (app/geometry.cpp).
// Twips, held in 32 bits so that a 4K or 8K window fits.
struct Geometry {
    int gridTop = 0;
    int gridLeft = 0;
    int cell = 0;      // side of one grid cell
    int cell2 = 0;     // 2 x cell
    int fontUnit = 0;  // points: cell / 10 - 1
    int centerX = 0;
    int centerY = 0;
    int radius = 0;  // min(centerX, centerY)
    int rad8 = 0;    // radius / 8
    int rad80 = 0;   // rad8 / 10
};

// The mode machine's state (app/mode_machine.cpp), shared with the screens that it drives.
struct MachineState {
    std::uint8_t mode = 0;
    std::int16_t paintCount = 0;              // raised by Paint and gamenS, wraps from 20000 to 1
    std::uint8_t animStep = 0;                // step of the info and calendar build-ups
    std::array<std::string, 11> momentTexts;  // 0..9 as momentText() gives them
    std::int16_t calShift = 0;  // months between the shown calendar month and the present one
};

// The digital clock's ten items (screens/text_grid.cpp, screens/digital_clock.cpp).
struct DigitalItems {
    std::array<std::array<std::string, 2>, 10> itemText;  // [0] current, [1] at the previous tick
    std::array<int, 10> itemX{};                          // twips, from the last lay-out
    std::array<int, 10> itemY{};
    std::array<int, 10> itemScale{};  // 1 or 2; 0 until laid out once
    std::array<int, 10> itemSize{};   // points: itemScale x fontUnit
    std::array<std::uint8_t, 10> itemChanged{};
    std::uint8_t digitalMode = 0;  // 11 or 12: where the digital clock resumes
};

// Values that several screens remember between calls; each field has one keeper.
struct LastDrawn {
    std::array<std::string, 10> lastMoment;  // kdKHandan: entries 2 and 5 only
    std::int16_t lastPaintCount = 0;         // kdKHandan
    std::uint8_t prevZone = 0;               // MouseMove
    std::uint8_t quietTicks = 0;             // tokei
    int rollStep = 0;                        // jikokuH: 0..4
    int lastAnalogSecond = 0;                // analogTick
    std::array<int, 4> handDy{};             // harihyouji, hands 1..3 (index 0 unused)
    std::array<int, 4> handDx{};
    int dateBoxX = 0;  // haritukihi
    int dateBoxY = 0;
};

// The chrome's hover and press state (chrome/mouse.cpp).
struct ChromeState {
    std::uint8_t hoverZone = 0;   // item code under the pointer at the last move, 0 for none
    std::uint8_t lastZone = 0;    // last non-zero hoverZone
    std::uint8_t hoverDrawn = 0;  // 1 once the item under the pointer is drawn raised
    int pressX = 0;               // twips, at the last left press in the normal state
    int pressY = 0;
};

// The window's own lifecycle (app/window_events.cpp, settings/settings_screen.cpp).
struct ShellState {
    std::uint8_t unloadAction = 0;  // 0; 10 while the settings screen asks; 11 delete at unload
    bool imeSaved = false;          // the input-method association detached at Load
    bool unloaded = false;          // Unload runs once
};

enum MouseButton : int { kLeftButton = 1, kRightButton = 2 };
inline constexpr int kEscapeKey = 27;
inline constexpr int kMinWidth = 1200;  // twips
inline constexpr int kMinHeight = 900;

class Form1 {
public:
    Form1(AppState& app, Surface& surface, WindowHost& window, Timer& timer, Clock& clock,
          SettingsStore& store);

    // Window events (app/window_events.cpp).
    void onLoad();
    void onUnload();
    void onKeyDown(int keyCode);
    void onPaint();
    void onResize();
    void onTimer();  // the tick of Timer1 (app/mode_machine.cpp)

    // Mouse events (chrome/mouse.cpp); x and y in twips from the window's top-left.
    void onMouseMove(int buttons, int shift, double x, double y);
    void onMouseDown(int button, int shift, double x, double y);
    void onMouseUp(int button, int shift, double x, double y);

    // Mode machine (app/mode_machine.cpp).
    void tmHenkou(std::uint8_t newMode);
    void kdKHandan();
    void kdnghSyutoku();
    void bumpPaintCount();  // +1, 20000 wraps to 1

    // Geometry and rebuild (app/geometry.cpp, app/window_events.cpp).
    void gamenS();
    void syoki();
    void gamenjyouhou();

    // Text grid (screens/text_grid.cpp).
    void hyouji(int x, int y, const std::string& text, Colour colour, double size);
    int mJoho(int i, int& x, int& y) const;
    void Kihon2H(int n);
    void KihonH();
    void ubsh();

    // Digital clock (screens/digital_clock.cpp).
    void tokei();
    void jikokuH();

    // Analog clock (screens/analog_clock.cpp).
    void analogTick();
    void harihyouji(int& angle, int hand);
    void mojiban();
    void haritukihi();

    // Info screen (screens/info_screen.cpp).
    void saiHjk4();
    void jHyuuji4(int n);

    // Calendar screen (screens/calendar_screen.cpp).
    void saiHjk6();
    void jHyuuji6(int n);
    void kHyuuji();

    // Settings screen (settings/settings_screen.cpp).
    void setteih();
    void setteim(double x, double y, int kind);
    void setteibh(const std::string& text, int x0, int y0, int look);

    // Chrome (chrome/caption_buttons.cpp).
    void bSyuryou(int show, int look, int code);

    // The platform and module state this window works with.
    AppState& app;
    Surface& surface;
    WindowHost& window;
    Timer& timer;
    Clock& clock;
    SettingsStore& store;

    Geometry geo;         // app/geometry.cpp
    MachineState mach;    // app/mode_machine.cpp
    DigitalItems digits;  // screens/
    LastDrawn lastDrawn;  // one keeper per field, see LastDrawn
    ChromeState chrome;   // chrome/mouse.cpp
    ShellState shell;     // app/window_events.cpp

private:
    void monthShift(int step);  // chrome/mouse.cpp: the previous and next month arrows
    // screens/analog_clock.cpp: the date block for a moment already read by the tick.
    void haritukihi(const LocalTime& now);
};

}  // namespace hoshi
