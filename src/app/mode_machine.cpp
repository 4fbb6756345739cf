// The display mode machine: one byte says which screen is shown and in which phase, and every
// tick of Timer1 runs that mode's handler.
#include "app/form1.h"
#include "calendar/moment_texts.h"
#include "settings/settings_io.h"

namespace hoshi {

namespace {

// Interval of each mode in milliseconds; modes not listed keep the interval they had.
int intervalOf(std::uint8_t mode) {
    switch (mode) {
        case 0:
            return 10;
        case 10:
        case 11:
        case 21:
        case 31:
            return 100;
        case 12:
            return 90;
        case 34:
            return 50;
        case 36:
            return 1;
        case 44:
        case 46:
            return 500;
        case 50:
        case 51:
            return 200;
        default:
            return -1;
    }
}

}  // namespace

void Form1::tmHenkou(std::uint8_t newMode) {
    if (newMode == 0) timer.setEnabled(true);
    int ms = intervalOf(newMode);
    if (ms > 0) timer.setInterval(ms);
    mach.mode = newMode;
}

void Form1::bumpPaintCount() {
    int next = mach.paintCount + 1;
    mach.paintCount = static_cast<std::int16_t>(next > 20000 ? 1 : next);
}

void Form1::onTimer() {
    switch (mach.mode) {
        case 0:
            surface.clear();
            digits.digitalMode = 11;
            syoki();
            if (app.launchMode >= 50) {
                tmHenkou(50);
            } else if (app.options[1] == 1) {
                tmHenkou(10);
            } else if (app.options[2] == 1) {
                tmHenkou(21);
            } else if (app.options[3] == 1) {
                tmHenkou(31);
            }
            break;
        case 10:
            KihonH();
            tmHenkou(11);
            break;
        case 11:
            tokei();
            break;
        case 12:
            jikokuH();
            break;
        case 21:
            analogTick();
            break;
        case 31:
            mach.paintCount = -3;
            tmHenkou(46);
            break;
        case 34:
            saiHjk4();
            break;
        case 36:
            saiHjk6();
            break;
        case 44:
        case 46:
            kdKHandan();
            break;
        case 50: {
            mach.paintCount = 0;
            SettingsContext ctx{app, store, &window, &surface};
            settingsIO(1, 2, ctx);
            setteih();
            tmHenkou(51);
            break;
        }
        case 51:
            if (mach.paintCount != 0) tmHenkou(50);
            break;
        default:
            break;
    }
}

void Form1::kdnghSyutoku() {
    const LocalTime now = clock.now();
    for (int i = 0; i <= 9; ++i) mach.momentTexts[i] = momentText(i, now);
}

void Form1::kdKHandan() {
    if (mach.calShift == 0) {
        kdnghSyutoku();
        if (mach.momentTexts[5] != lastDrawn.lastMoment[5]) {
            jHyuuji6(8);
            jHyuuji6(9);
            jHyuuji6(10);
        }
    }
    const bool rebuild = mach.momentTexts[2] != lastDrawn.lastMoment[2] || mach.paintCount < 0 ||
                         (mach.paintCount > 0 && mach.paintCount == lastDrawn.lastPaintCount);
    if (rebuild) {
        mach.animStep = 1;
        mach.paintCount = 0;
        tmHenkou(static_cast<std::uint8_t>(mach.mode - 10));
        surface.clear();
        chrome.hoverDrawn = 0;
    }
    if (mach.calShift == 0) {
        lastDrawn.lastMoment[2] = mach.momentTexts[2];
        lastDrawn.lastMoment[5] = mach.momentTexts[5];
    }
    lastDrawn.lastPaintCount = mach.paintCount;
}

}  // namespace hoshi
