// The digital clock: the idle tick watches for a new second, and the roll tick slides each changed
// text down out of its place while the new text slides in from above, in five steps.
#include <array>

#include "base/rounding.h"
#include "calendar/moment_texts.h"
#include "screens/digital_clock.h"

namespace hoshi {

namespace {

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

void DigitalClock::printLabelsThenWatch() {
    printLabels();
    ctx_.setMode(kWatchMode);
}

void DigitalClock::watchSecond() {
    // One reading of the clock for all ten texts, so that a second boundary between two items
    // cannot pair, say, the old day with the new hour.
    const LocalTime now = ctx_.clock.now();
    // A new second is what rolls the texts; a clock set by whole minutes or days can change the
    // others while the second stays, and those changes must roll too, or the old text would stay
    // on the screen under the new one.
    bool anyChanged = false;
    for (int i = 0; i <= 9; ++i) {
        Item& it = item(i);
        it.previous = it.text;
        it.text = momentText(i, now, ctx_.app.calendarRules());
        anyChanged = anyChanged || it.text != it.previous;
    }

    if (anyChanged) {
        for (int i = 0; i <= 9; ++i) {
            Item& it = item(i);
            it.changed = it.text != it.previous;
            if (it.changed) {
                it.scale = placeItem(i, it.x, it.y);
                it.size = it.scale * ctx_.geo.fontUnit;
            }
        }
        quietTicks_ = 0;
        ctx_.setMode(kRollMode);
        resumeMode_ = kRollMode;
        return;
    }

    // Only 0, 1 and more matter: from the first quiet tick on, nothing is drawn until the next
    // change. Stopping at the top keeps the count from wrapping round to 0.
    if (quietTicks_ < 255) ++quietTicks_;
}

bool DigitalClock::showsPresentMoment() const {
    const LocalTime now = ctx_.clock.now();
    for (int i = 0; i <= 9; ++i) {
        if (momentText(i, now, ctx_.app.calendarRules()) != item(i).text) return false;
    }
    return true;
}

void DigitalClock::rollStep() {
    const int s = rollStep_;
    const Geometry& geo = ctx_.geo;
    const Colour back = ctx_.app.curBack;

    auto pass = [&](bool oldPass) {
        const auto& order = oldPass ? kOldPassOrder : kNewPassOrder;
        for (int i : order) {
            const Item& it = item(i);
            if (!it.changed) continue;
            const int x = it.x;
            const int y = it.y;
            const int h = it.scale * geo.cell2;
            // The quarter and the sum are real; only the whole sum is rounded, so a tie depends
            // on the item's place too.
            const int behind = roundEven((s - 1) * h / 4.0 + y - h);
            const int front = roundEven(s * h / 4.0 + y - h);
            const int k = oldPass ? h : 0;
            const int strip = oldPass ? y + h : y - h;
            const std::string& text = oldPass ? it.previous : it.text;

            ctx_.printText(x, behind + k, text, back, it.size);
            ctx_.printText(x, front + k, text, ctx_.app.curFore, it.size);
            // The roll hides the text it leaves, and the text still to come, under boxes in the
            // background colour (the window's fill colour always equals it).
            ctx_.surface.box(x, strip, h, h, back);
            if (i == 0 || i == 8) ctx_.surface.box(x + h, strip, h, h, back);

            for (const Repair& r : kRepairs) {
                if (r.oldPass != oldPass || r.drawn != i) continue;
                if (r.label != 0) printLabel(r.label);
                if (r.item >= 0 && !item(r.item).changed) {
                    const Item& other = item(r.item);
                    ctx_.printText(other.x, other.y, other.text, ctx_.app.curFore, other.size);
                }
            }
        }
    };
    pass(true);
    pass(false);

    ++rollStep_;
    if (rollStep_ > kLastRollStep) {
        rollStep_ = 0;
        // Once after every roll, everything is printed over itself to mend what the boxes and
        // the erasing texts clipped. It comes with the roll's last step, as a roll that ends after
        // the second has changed is followed at once by the next one.
        printLabels();
        printItems();
        ctx_.setMode(kWatchMode);
        resumeMode_ = kWatchMode;
        // A watch now that would find nothing new makes this tick the first quiet one, so that
        // the timer may sleep until the next second instead of waking once more to find nothing.
        if (showsPresentMoment()) quietTicks_ = 1;
    }
}

}  // namespace hoshi
