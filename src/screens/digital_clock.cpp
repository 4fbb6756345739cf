// The digital clock: the idle tick watches for a new second, and the roll tick slides each changed
// text down out of its place while the new text slides in from above, in five steps.
#include <array>

#include "app/form1.h"
#include "base/rounding.h"
#include "calendar/moment_texts.h"

namespace hoshi {

namespace {

constexpr std::uint8_t kIdleMode = 11;
constexpr std::uint8_t kRollMode = 12;
constexpr int kLastRollStep = 4;

// The orders in which the passes visit the items. Later items overdraw earlier ones where their
// boxes meet, so the orders decide what survives and the repairs below mend the rest.
constexpr std::array<int, 10> kOldPassOrder = {5, 3, 8, 0, 1, 9, 2, 4, 6, 7};
constexpr std::array<int, 10> kNewPassOrder = {1, 0, 8, 3, 9, 2, 4, 7, 6, 5};

// What a mask box of item `drawn` may have covered, and what is printed again after it: a label,
// or an item that is reprinted only when it is not rolling itself (a rolling item redraws itself).
struct Repair {
    bool oldPass;
    int drawn;
    int label;  // 1..10, or 0
    int item;   // 0..9, or -1
};

constexpr std::array<Repair, 10> kRepairs = {{
    {true, 3, 0, 8},
    {true, 4, 4, -1},
    {true, 8, 0, 0},
    {true, 9, 5, -1},
    {false, 1, 0, 0},
    {false, 2, 8, -1},
    {false, 2, 4, -1},
    {false, 7, 9, -1},
    {false, 7, 0, 6},
    {false, 9, 1, -1},
}};

}  // namespace

void Form1::tokei() {
    // One reading of the clock for all ten texts, so that a second boundary between two items
    // cannot pair, say, the old day with the new hour.
    const LocalTime now = clock.now();
    for (int i = 0; i <= 9; ++i) {
        digits.itemText[i][1] = digits.itemText[i][0];
        digits.itemText[i][0] = momentText(i, now);
    }

    if (digits.itemText[5][0] != digits.itemText[5][1]) {
        for (int i = 0; i <= 9; ++i) {
            if (digits.itemText[i][0] != digits.itemText[i][1]) {
                digits.itemScale[i] = mJoho(i, digits.itemX[i], digits.itemY[i]);
                digits.itemSize[i] = digits.itemScale[i] * geo.fontUnit;
                digits.itemChanged[i] = 1;
            } else {
                digits.itemChanged[i] = 0;
            }
        }
        lastDrawn.quietTicks = 0;
        tmHenkou(kRollMode);
        digits.digitalMode = kRollMode;
        return;
    }

    // Only 0, 1 and more matter; stopping at the top keeps a stalled clock from reprinting
    // again when the count would wrap round to 1.
    if (lastDrawn.quietTicks < 255) ++lastDrawn.quietTicks;
    if (lastDrawn.quietTicks == 1) {
        // Once after every roll, print everything over itself to mend what the masks clipped.
        KihonH();
        ubsh();
    }
}

void Form1::jikokuH() {
    const int s = lastDrawn.rollStep;

    auto pass = [&](bool oldPass) {
        const auto& order = oldPass ? kOldPassOrder : kNewPassOrder;
        for (int i : order) {
            if (digits.itemChanged[i] == 0) continue;
            const int x = digits.itemX[i];
            const int y = digits.itemY[i];
            const int h = digits.itemScale[i] * geo.cell2;
            // The quarter and the sum are real; only the whole sum is rounded, so a tie depends
            // on the item's place too.
            const int back = roundEven((s - 1) * h / 4.0 + y - h);
            const int front = roundEven(s * h / 4.0 + y - h);
            const int k = oldPass ? h : 0;
            const int strip = oldPass ? y + h : y - h;
            const std::string& text = digits.itemText[i][oldPass ? 1 : 0];
            const int size = digits.itemSize[i];

            hyouji(x, back + k, text, app.curBack, size);
            hyouji(x, front + k, text, app.curFore, size);
            // The roll hides the text it leaves, and the text still to come, under boxes in the
            // background colour (the window's fill colour always equals it).
            surface.box(x, strip, h, h, app.curBack);
            if (i == 0 || i == 8) surface.box(x + h, strip, h, h, app.curBack);

            for (const Repair& r : kRepairs) {
                if (r.oldPass != oldPass || r.drawn != i) continue;
                if (r.label != 0) Kihon2H(r.label);
                if (r.item >= 0 && digits.itemChanged[r.item] == 0) {
                    hyouji(digits.itemX[r.item], digits.itemY[r.item], digits.itemText[r.item][0],
                           app.curFore, digits.itemSize[r.item]);
                }
            }
        }
    };
    pass(true);
    pass(false);

    ++lastDrawn.rollStep;
    if (lastDrawn.rollStep > kLastRollStep) {
        lastDrawn.rollStep = 0;
        tmHenkou(kIdleMode);
        digits.digitalMode = kIdleMode;
    }
}

}  // namespace hoshi
