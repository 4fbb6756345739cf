// The digital clock driven as the program drives it: mode 10 prints the labels, the idle tick
// watches for a new second, five roll ticks slide the changed texts into place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "support/fakes.h"

namespace hoshi::test {
namespace {

// Not the default pair, so that a constant colour in the code would show.
constexpr Colour kFore = 0x2040E0;
constexpr Colour kBack = 0x103050;

struct Moment {
    int year, month, day, hour, minute, second;
};

// Starts the digital clock on a 1920 x 1080 window, with the colours Load would apply, and runs
// the first drawing (the labels). The clock then stands in mode 11.
void start(Rig& rig, Moment at = {2002, 12, 5, 14, 5, 9}) {
    rig.app.curFore = kFore;
    rig.app.curBack = kBack;
    rig.surface.setFillColour(kBack);
    rig.surface.setBackColour(kBack);
    rig.surface.setForeColour(kFore);
    rig.clock.set(at.year, at.month, at.day, at.hour, at.minute, at.second);
    rig.sizeWindow(28800, 16200);
    rig.desk.setMode(10);
    rig.tick();
    ASSERT_EQ(rig.desk.mode(), 11);
}

// Runs the roll in progress to its end, then a quiet tick.
void settle(Rig& rig) {
    for (int i = 0; i < 5 && rig.desk.mode() == 12; ++i) rig.tick();
    ASSERT_EQ(rig.desk.mode(), 11);
    rig.tick();
}

// What label n prints on this rig's grid, as a recorded line, for n = 1..10.
std::array<std::string, 11> labelLines(const Rig& rig) {
    Rig scratch;
    scratch.app.curFore = rig.app.curFore;
    scratch.desk.context().geo = rig.desk.context().geo;
    std::array<std::string, 11> out;
    for (int n = 1; n <= 10; ++n) {
        scratch.surface.reset();
        scratch.desk.digital().printLabel(n);
        out[n] = scratch.surface.ops.at(0).str();
    }
    return out;
}

// The cell of item i: as wide as it is high, or twice as wide for the year and 午前/午後.
ClipBox cellOf(const Rig& rig, int i) {
    const DigitalClock::Item& it = rig.desk.digital().item(i);
    const int h = it.scale * rig.desk.context().geo.cell2;
    return {it.x, it.y, i == 0 || i == 8 ? 2 * h : h, h, true};
}

bool sameBox(const ClipBox& a, const ClipBox& b) {
    return a.on == b.on && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The drawings of the last tick kept inside the cell of item i.
std::vector<DrawOp> inCell(const Rig& rig, int i) {
    std::vector<DrawOp> out;
    const ClipBox cell = cellOf(rig, i);
    for (const DrawOp& op : rig.surface.ops)
        if (sameBox(op.clip, cell)) out.push_back(op);
    return out;
}

// Whether one of `ops` prints `text` at (x, y) in `colour`.
bool printsAt(const std::vector<DrawOp>& ops, const std::string& text, int x, int y,
              Colour colour) {
    return std::any_of(ops.begin(), ops.end(), [&](const DrawOp& op) {
        return op.kind == DrawOp::kPrint && op.text == text && op.x == x && op.y == y &&
               op.colour == colour;
    });
}

// The drawings of the last tick that lie in no rolling item's cell, one line each.
std::string outsideTheRollingCells(const Rig& rig) {
    std::string out;
    for (const DrawOp& op : rig.surface.ops) {
        bool inside = false;
        for (int i = 0; i < 10; ++i)
            inside =
                inside || (rig.desk.digital().item(i).changed && sameBox(op.clip, cellOf(rig, i)));
        if (!inside) out += op.str() + "\n";
    }
    return out;
}

std::string print(int x, int y, Colour colour, const std::string& text) {
    return "print x=" + std::to_string(x) + " y=" + std::to_string(y) +
           " size=94 colour=" + (colour == kFore ? "2040E0" : "103050") +
           " font=ＭＳ ゴシック bold \"" + text + "\"";
}

std::string box(int x, int y, int side) {
    return "box x=" + std::to_string(x) + " y=" + std::to_string(y) + " w=" + std::to_string(side) +
           " h=" + std::to_string(side) + " colour=103050 fill=103050";
}

std::vector<std::string> lines(const Rig& rig) {
    std::vector<std::string> out;
    for (const auto& op : rig.surface.ops) out.push_back(op.str());
    return out;
}

TEST(DigitalClock, SecondRollsInFiveStepsWithTiesToEven) {
    Rig rig;
    start(rig);
    rig.tick();  // the first idle tick marks everything changed
    settle(rig);

    rig.clock.advanceSeconds(1);  // 14:05:10
    rig.surface.reset();
    rig.tick();
    EXPECT_TRUE(rig.surface.ops.empty()) << "the idle tick that sees the new second draws nothing\n"
                                         << rig.surface.dump();
    EXPECT_EQ(rig.desk.mode(), 12);
    EXPECT_EQ(rig.desk.digital().resumeMode(), 12);
    EXPECT_EQ(rig.timer.interval(), 90);

    // Item 5 at (16306, 2859), h 1906: the old text " 9" slides from its place down out of its
    // cell, the new "10" from one height above (953) down to its place; 1429.5 and 2382.5 go to
    // the even 1430 and 2382. Each is erased where the step before printed it.
    struct Step {
        int s, oldErase, oldDraw, newErase, newDraw;
    };
    const Step steps[] = {
        {0, 2382, 2859, 476, 953},   {1, 2859, 3336, 953, 1430},  {2, 3336, 3812, 1430, 1906},
        {3, 3812, 4288, 1906, 2382}, {4, 4288, 4765, 2382, 2859},
    };
    const std::string clip = " clip=16306,2859,1906,1906";
    for (const auto& st : steps) {
        SCOPED_TRACE("step " + std::to_string(st.s));
        ASSERT_EQ(rig.desk.digital().currentRollStep(), st.s);
        EXPECT_EQ(rig.desk.mode(), 12);
        rig.surface.reset();
        rig.tick();
        std::vector<std::string> expected = {
            print(16306, st.oldErase, kBack, " 9") + clip,
            print(16306, st.oldDraw, kFore, " 9") + clip,
            box(16306, 4765, 1906) + clip,
            print(16306, st.newErase, kBack, "10") + clip,
            print(16306, st.newDraw, kFore, "10") + clip,
            box(16306, 953, 1906) + clip,
        };
        // At the first step the old text stands where it is printed again: nothing to erase.
        if (st.s == 0) expected.erase(expected.begin());
        std::vector<std::string> drawn = lines(rig);
        // The last step goes on to print the new text whole, which a test below reads.
        if (st.s == 4 && drawn.size() > expected.size()) drawn.resize(expected.size());
        EXPECT_EQ(drawn, expected) << rig.surface.dump();
    }
    EXPECT_EQ(rig.desk.mode(), 11);
    EXPECT_EQ(rig.desk.digital().resumeMode(), 11);
    EXPECT_EQ(rig.desk.digital().currentRollStep(), 0);
    EXPECT_EQ(rig.timer.interval(), 100);
}

// Which items roll at each kind of change, and that a roll draws nothing outside their cells:
// the labels and the items that stay are never touched, so nothing needs mending after it.
TEST(DigitalClock, ChangedItemsRollInsideTheirOwnCellsAlone) {
    struct Row {
        const char* name;
        Moment before;  // one second later the roll starts
        std::array<int, 10> changed;
    };
    const Row rows[] = {
        {"new second", {2002, 12, 5, 14, 5, 9}, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"new minute", {2002, 12, 5, 14, 5, 59}, {0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"new hour", {2002, 12, 5, 14, 59, 59}, {0, 0, 0, 1, 1, 1, 0, 0, 0, 1}},
        {"noon: 午後 rolls", {2002, 12, 5, 11, 59, 59}, {0, 0, 0, 1, 1, 1, 0, 0, 1, 1}},
        {"midnight: hour, minute, second, day, weekday, 12-hour hour and 午前",
         {2002, 12, 5, 23, 59, 59},
         {0, 0, 1, 1, 1, 1, 0, 1, 1, 1}},
        {"new month", {2002, 11, 30, 23, 59, 59}, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1}},
        {"new year: everything rolls", {2002, 12, 31, 23, 59, 59}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        start(rig, row.before);
        rig.tick();
        settle(rig);

        rig.clock.advanceSeconds(1);
        rig.tick();
        ASSERT_EQ(rig.desk.mode(), 12);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(rig.desk.digital().item(i).changed, row.changed[i]) << i;
        for (int s = 0; s <= 4; ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            rig.surface.reset();
            rig.tick();
            EXPECT_EQ(outsideTheRollingCells(rig), "");
            // Every rolling cell shows its old text leaving and its new one coming, a quarter
            // of the cell further on at each step.
            for (int i = 0; i < 10; ++i) {
                if (!row.changed[i]) continue;
                const DigitalClock::Item& it = rig.desk.digital().item(i);
                const int h = cellOf(rig, i).height;
                const std::vector<DrawOp> ops = inCell(rig, i);
                const int front = roundEven(s * h / 4.0 + it.y - h);
                EXPECT_TRUE(printsAt(ops, it.previous, it.x, front + h, kFore)) << i;
                EXPECT_TRUE(printsAt(ops, it.text, it.x, front, kFore)) << i;
                // Once the roll is over, the new text stands whole in its place.
                if (s == 4) {
                    EXPECT_TRUE(printsAt(ops, it.text, it.x, it.y, kFore)) << i;
                }
            }
        }
        EXPECT_EQ(rig.desk.mode(), 11);
    }
}

TEST(DigitalClock, WideItemsRollInCellsTwiceAsWideAsHigh) {
    Rig rig;
    start(rig, {2002, 12, 31, 23, 59, 59});
    rig.tick();
    settle(rig);
    rig.clock.advanceSeconds(1);
    rig.tick();
    rig.surface.reset();
    rig.tick();

    std::vector<std::string> clips;
    for (const auto& op : rig.surface.ops) {
        const std::string c = std::to_string(op.clip.x) + "," + std::to_string(op.clip.y) + " " +
                              std::to_string(op.clip.width) + "x" + std::to_string(op.clip.height);
        if (std::find(clips.begin(), clips.end(), c) == clips.end()) clips.push_back(c);
    }
    EXPECT_EQ(clips.size(), 10u);
    auto has = [&](const std::string& c) {
        return std::find(clips.begin(), clips.end(), c) != clips.end();
    };
    // Year (4870, 8577) and 午前 (4870, 5718), h 1906; the double-size hour (4870, 953).
    EXPECT_TRUE(has("4870,8577 3812x1906"));
    EXPECT_TRUE(has("4870,5718 3812x1906"));
    EXPECT_TRUE(has("4870,953 3812x3812"));
}

TEST(DigitalClock, FirstIdleTickAfterStartRollsEverythingInFromAbove) {
    Rig rig;
    start(rig);
    rig.surface.reset();
    rig.tick();
    EXPECT_TRUE(rig.surface.ops.empty()) << rig.surface.dump();
    EXPECT_EQ(rig.desk.mode(), 12);
    const char* texts[10] = {"2002", "12", " 5", "14", " 5", " 9", "14", "木", "午後", " 2"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.desk.digital().item(i).changed, 1);
        EXPECT_EQ(rig.desk.digital().item(i).text, texts[i]);
        EXPECT_EQ(rig.desk.digital().item(i).previous, "");
        EXPECT_GT(rig.desk.digital().item(i).scale, 0);
    }

    rig.surface.reset();
    rig.tick();
    // The empty previous texts print nothing: every visible print is a new text or a label.
    for (const auto& op : rig.surface.visiblePrints()) {
        // A label printed inside a cell, where a box of the roll reached it.
        DrawOp unclipped = op;
        unclipped.clip.on = false;
        bool isLabel = false;
        for (const auto& l : labelLines(rig)) isLabel = isLabel || unclipped.str() == l;
        bool isNewText = false;
        for (int i = 0; i < 10; ++i) isNewText = isNewText || op.text == texts[i];
        EXPECT_TRUE(isLabel || isNewText) << op.str();
    }
    EXPECT_EQ(outsideTheRollingCells(rig), "");
    for (int i = 0; i < 10; ++i) {
        const DigitalClock::Item& it = rig.desk.digital().item(i);
        EXPECT_TRUE(printsAt(inCell(rig, i), it.text, it.x, it.y - cellOf(rig, i).height, kFore))
            << i;
    }
}

TEST(DigitalClock, TheRestOfASecondAfterARollDrawsNothing) {
    // Also when the second has changed before the roll's last step, and the next roll starts at
    // the following tick.
    for (const bool nextSecondAlready : {false, true}) {
        SCOPED_TRACE(nextSecondAlready ? "the next second came during the roll"
                                       : "the roll ended within its second");
        Rig rig;
        start(rig);
        rig.tick();
        for (int roll = 0; roll < 2; ++roll) {
            SCOPED_TRACE("roll " + std::to_string(roll));
            rig.tick(4);
            if (nextSecondAlready) rig.clock.advanceSeconds(1);
            rig.surface.reset();
            rig.tick();
            ASSERT_EQ(rig.desk.mode(), 11);
            EXPECT_EQ(outsideTheRollingCells(rig), "");
            const DigitalClock::Item& second = rig.desk.digital().item(5);
            EXPECT_TRUE(printsAt(inCell(rig, 5), second.text, second.x, second.y, kFore));

            if (!nextSecondAlready) {
                // The rest of the second, and well past where a byte counter would wrap, draws
                // nothing.
                rig.surface.reset();
                rig.tick(300);
                EXPECT_TRUE(rig.surface.ops.empty()) << rig.surface.dump();
                EXPECT_GT(rig.desk.digital().quietTicks(), 1);
                EXPECT_EQ(rig.desk.mode(), 11);
                rig.clock.advanceSeconds(1);
            }
            rig.surface.reset();
            rig.tick();
            EXPECT_TRUE(rig.surface.ops.empty())
                << "the tick that sees the new second draws nothing";
            EXPECT_EQ(rig.desk.digital().quietTicks(), 0);
            EXPECT_EQ(rig.desk.mode(), 12);
        }
    }
}

TEST(DigitalClock, ResizeDuringARollGoesOnAtTheNewPlaces) {
    Rig rig;
    start(rig);
    rig.tick();
    settle(rig);
    rig.clock.advanceSeconds(1);
    rig.tick();
    rig.tick(2);  // steps 0 and 1 at 1920 x 1080
    ASSERT_EQ(rig.desk.digital().currentRollStep(), 2);

    // The smallest window: cell 50, cell2 100, gridTop 25, gridLeft 0, fontUnit 4, so item 5
    // stands at (700, 175) with h 100.
    rig.window.place(495, 495, 1200, 900);
    rig.desk.onResize();
    EXPECT_EQ(rig.desk.digital().item(5).x, 700);
    EXPECT_EQ(rig.desk.digital().item(5).y, 175);

    rig.surface.reset();
    rig.tick();
    auto small = [](int x, int y, Colour colour, const std::string& text) {
        return "print x=" + std::to_string(x) + " y=" + std::to_string(y) +
               " size=4 colour=" + (colour == kFore ? "2040E0" : "103050") +
               " font=ＭＳ ゴシック bold \"" + text + "\" clip=700,175,100,100";
    };
    const std::string clip = " clip=700,175,100,100";
    const std::vector<std::string> expected = {
        small(700, 200, kBack, " 9"), small(700, 225, kFore, " 9"), box(700, 275, 100) + clip,
        small(700, 100, kBack, "10"), small(700, 125, kFore, "10"), box(700, 75, 100) + clip,
    };
    EXPECT_EQ(lines(rig), expected) << rig.surface.dump();
    rig.tick(2);
    EXPECT_EQ(rig.desk.mode(), 11);
}

TEST(DigitalClock, TextsChangedWhileTheSecondStaysRollToo) {
    // The clock set back an hour across midnight, and then on a day: the second is the same at
    // the next tick, the hour, day and weekday are not.
    struct Jump {
        Moment to;
        std::vector<int> changed;
    };
    const std::vector<Jump> jumps = {
        {{2026, 12, 20, 23, 39, 10}, {2, 3, 7, 8, 9}},
        {{2026, 12, 21, 23, 39, 10}, {2, 7}},
    };
    Rig rig;
    start(rig, {2026, 12, 21, 0, 39, 10});
    rig.tick();
    settle(rig);
    for (const Jump& jump : jumps) {
        SCOPED_TRACE(std::to_string(jump.to.day) + " " + std::to_string(jump.to.hour));
        std::array<std::string, 10> shown;
        for (int i = 0; i < 10; ++i) shown[i] = rig.desk.digital().item(i).text;
        rig.clock.set(jump.to.year, jump.to.month, jump.to.day, jump.to.hour, jump.to.minute,
                      jump.to.second);
        rig.tick();
        ASSERT_EQ(rig.desk.mode(), 12);
        std::vector<int> changed;
        for (int i = 0; i < 10; ++i)
            if (rig.desk.digital().item(i).changed) changed.push_back(i);
        EXPECT_EQ(changed, jump.changed);

        // Each changed text rolls out as the text that was on the screen and in as the new one.
        rig.surface.reset();
        rig.tick();
        for (int i : jump.changed) {
            const DigitalClock::Item& it = rig.desk.digital().item(i);
            EXPECT_EQ(it.previous, shown[i]) << i;
            const std::vector<DrawOp> ops = inCell(rig, i);
            EXPECT_TRUE(printsAt(ops, shown[i], it.x, it.y, kFore)) << i << "\n"
                                                                    << rig.surface.dump();
            EXPECT_TRUE(printsAt(ops, it.text, it.x, it.y - cellOf(rig, i).height, kFore))
                << i << "\n"
                << rig.surface.dump();
        }
        settle(rig);
    }
}

// A clock that passes midnight right after it is first read.
class MidnightClock : public Clock {
public:
    LocalTime now() const override {
        ++reads;
        LocalTime t;
        if (reads == 1) {
            t = {2002, 12, 5, 23, 59, 59, 5};
        } else {
            t = {2002, 12, 6, 0, 0, 0, 6};
        }
        return t;
    }
    mutable int reads = 0;
};

TEST(DigitalClock, OneTickReadsTheClockOnceForAllTenTexts) {
    Rig rig;
    MidnightClock clock;
    DeskClock desk(rig.app, rig.surface, rig.window, rig.timer, clock, rig.store);
    rig.sizeWindow(28800, 16200);
    desk.layOutGrid();
    desk.setMode(11);
    desk.onTimer();

    EXPECT_EQ(clock.reads, 1);
    const char* texts[10] = {"2002", "12", " 5", "23", "59", "59", "14", "木", "午後", "11"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(desk.digital().item(i).text, texts[i]) << i;
}

TEST(DigitalClock, PresentDayEraInTheLabelAndTheItem) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.app.presentDay = true;
    rig.clock.set(2026, 12, 20, 12, 0, 0);
    rig.desk.setMode(10);
    rig.tick(2);  // the labels, then the first second seen
    EXPECT_EQ(rig.desk.digital().item(6).text, " 8");
    int reiwa = 0, heisei = 0;
    for (const auto& op : rig.surface.prints()) {
        reiwa += op.text == "令和";
        heisei += op.text == "平成";
    }
    EXPECT_EQ(reiwa, 1) << rig.surface.dump();
    EXPECT_EQ(heisei, 0);

    // At the change of era the old name is erased before the new one is printed over it.
    rig.clock.set(2019, 4, 30, 23, 59, 59);
    rig.desk.digital().printLabel(8);
    rig.clock.set(2019, 5, 1, 0, 0, 0);
    rig.surface.reset();
    rig.desk.digital().printLabel(8);
    const auto prints = rig.surface.prints();
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].text, "平成");
    EXPECT_EQ(prints[0].colour, rig.app.curBack);
    EXPECT_EQ(prints[1].text, "令和");
    EXPECT_EQ(prints[1].colour, rig.app.curFore);
    EXPECT_EQ(prints[1].x, prints[0].x);
}

}  // namespace
}  // namespace hoshi::test
