// The window's own events: Load starts the machine, Unload stores or deletes the settings,
// Escape quits, Paint counts, Resize keeps the minimum size and rebuilds the screen.
#include "app/form1.h"
#include "settings/settings_io.h"

namespace hoshi {

void Form1::onLoad() {
    shell.imeSaved = window.detachInputMethod();
    SettingsContext ctx{app, store, &window, &surface};
    settingsIO(1, 1, ctx);
    surface.setFillColour(app.curBack);
    surface.setBackColour(app.curBack);
    surface.setForeColour(app.curFore);
    tmHenkou(0);
}

void Form1::onUnload() {
    if (shell.unloaded) return;
    shell.unloaded = true;
    if (shell.unloadAction == 11) {
        store.deleteApp(kAppName);
    } else {
        SettingsContext ctx{app, store, &window, &surface};
        settingsIO(2, 1, ctx);
    }
    shell.imeSaved = window.attachInputMethod(shell.imeSaved);
}

void Form1::onKeyDown(int keyCode) {
    if (keyCode == kEscapeKey) window.unload();
}

void Form1::onPaint() {
    bumpPaintCount();
}

void Form1::onResize() {
    // A minimised window may report any size; growing it then would restore it.
    if (window.windowState() != kMinimised) {
        if (window.height() < kMinHeight) window.setHeight(kMinHeight);
        if (window.width() < kMinWidth) window.setWidth(kMinWidth);
    }
    timer.setEnabled(false);
    gamenS();
    timer.setEnabled(true);
}

void Form1::gamenS() {
    syoki();
    surface.clear();
    bumpPaintCount();
    if (chrome.hoverZone == 21) return;  // the grip is being dragged: leave the window clear
    if (mach.mode == 11 || mach.mode == 12) {
        KihonH();
        if (digits.itemScale[5] > 0) ubsh();
    }
}

}  // namespace hoshi
