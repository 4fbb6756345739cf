// The digital clock: the idle tick watches for a new second, and the roll tick slides each changed
// text down out of its place while the new text slides in from above, in five steps.
#include <array>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "calendar/moment_texts.h"
#include "screens/digital_clock.h"

namespace hoshi {

namespace {

constexpr int kLastRollStep = 4;

// The orders in which the passes visit the items: the old texts leave, then the new ones come.
// Where one item's drawing reaches into another's cell, the later one is drawn over it, so the
// orders decide what each cell shows while both roll.
constexpr std::array<int, 10> kOldPassOrder = {5, 3, 8, 0, 1, 9, 2, 4, 6, 7};
constexpr std::array<int, 10> kNewPassOrder = {1, 0, 8, 3, 9, 2, 4, 7, 6, 5};

// What the box below or above item `drawn` may reach besides its own cell, printed again after
// it: a label, or an item that is printed again only when it is not rolling itself.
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

// The year and 午前/午後 are two cells wide; every other item is as wide as it is high.
int cellWidth(int item, int height) {
    return item == 0 || item == 8 ? 2 * height : height;
}

constexpr int kTwipsPerPoint = 20;

}  // namespace

bool DigitalClock::Cell::reaches(const Drawing& d) const {
    // A text reaches at most an em beyond its cell's sides and a little over an em below its
    // pen; a box reaches its corners.
    int left = d.x, top = d.y, right = d.x + d.width, bottom = d.y + d.height;
    if (d.isText) {
        const int em = static_cast<int>(d.size) * kTwipsPerPoint;
        left -= em;
        top -= em;
        right += em;
        bottom = d.y + 2 * em;
    }
    return left <= x + width && x <= right && top <= y + height && y <= bottom;
}

void DigitalClock::drawInCells(const std::vector<Drawing>& drawings) {
    // Each rolling item's cell in turn: what the step draws there, and nothing outside it, so
    // that the labels and the items that stay are never touched.
    for (int i = 0; i <= 9; ++i) {
        const Item& it = item(i);
        if (!it.changed) continue;
        const int h = it.scale * ctx_.geo.cell2;
        const Cell cell{it.x, it.y, cellWidth(i, h), h};
        ctx_.surface.setClip(cell.x, cell.y, cell.width, cell.height);
        for (const Drawing& d : drawings) {
            if (d.skipIn == i || !cell.reaches(d)) continue;
            if (d.isText)
                ctx_.printText(d.x, d.y, *d.text, d.colour, d.size);
            else
                ctx_.surface.box(d.x, d.y, d.width, d.height, d.colour);
        }
        ctx_.surface.clearClip();
    }
}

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
    const Colour fore = ctx_.app.curFore;

    // The step's drawing as the roll has always made it: each changed text erased where the step
    // before printed it, by printing it there again in the background colour, and printed a
    // quarter further on, with a box in the background colour over the cell below (old texts)
    // or above (new texts) that it slides into. It is drawn inside the rolling cells alone.
    std::vector<Drawing> step;
    auto text = [&](int x, int y, const std::string& t, Colour c, int size) {
        step.push_back({true, x, y, 0, 0, &t, c, static_cast<double>(size)});
    };
    auto pass = [&](bool oldPass) {
        for (const int i : oldPass ? kOldPassOrder : kNewPassOrder) {
            const Item& it = item(i);
            if (!it.changed) continue;
            const int h = it.scale * geo.cell2;
            // The quarter and the sum are real; only the whole sum is rounded, so a tie depends
            // on the item's place too.
            const int behind = roundEven((s - 1) * h / 4.0 + it.y - h);
            const int front = roundEven(s * h / 4.0 + it.y - h);
            const int k = oldPass ? h : 0;
            const std::string& t = oldPass ? it.previous : it.text;
            text(it.x, behind + k, t, back, it.size);
            // At the first step the old text still stands whole in its cell: its erase a quarter
            // higher takes nothing there that the print in its place does not give back, and is
            // left out of that cell.
            if (oldPass && s == 0) step.back().skipIn = i;
            text(it.x, front + k, t, fore, it.size);
            step.push_back(
                {false, it.x, oldPass ? it.y + h : it.y - h, cellWidth(i, h), h, nullptr, back, 0});
            for (const Repair& r : kRepairs) {
                if (r.oldPass != oldPass || r.drawn != i) continue;
                if (r.label != 0) {
                    const LabelPlace l = labelPlace(r.label);
                    text(l.x, l.y, *l.text, fore, geo.fontUnit);
                }
                if (r.item >= 0 && !item(r.item).changed) {
                    const Item& other = item(r.item);
                    text(other.x, other.y, other.text, fore, other.size);
                }
            }
        }
    };
    pass(true);
    pass(false);
    drawInCells(step);

    ++rollStep_;
    if (rollStep_ > kLastRollStep) {
        rollStep_ = 0;
        // Once the roll is over, every label and item is printed again inside the rolling
        // cells: the new texts stand whole, with the rows that the boxes around them cut.
        std::vector<Drawing> mend;
        for (int n = 1; n <= 10; ++n) {
            const LabelPlace l = labelPlace(n);
            mend.push_back({true, l.x, l.y, 0, 0, l.text, fore, static_cast<double>(geo.fontUnit)});
        }
        for (int i = 0; i <= 9; ++i) {
            const Item& it = item(i);
            mend.push_back({true, it.x, it.y, 0, 0, &it.text, fore, static_cast<double>(it.size)});
        }
        drawInCells(mend);
        // The era of the present-day calendar changes with the day.
        refreshEraLabel();
        ctx_.setMode(kWatchMode);
        resumeMode_ = kWatchMode;
        // A watch now that would find nothing new makes this tick the first quiet one, so that
        // the timer may sleep until the next second instead of waking once more to find nothing.
        if (showsPresentMoment()) quietTicks_ = 1;
    }
}

}  // namespace hoshi
