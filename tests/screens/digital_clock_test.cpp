// The digital clock driven as the program drives it: mode 10 prints the labels, the idle tick
// watches for a new second, five roll ticks slide the changed texts into place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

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

// Runs the roll in progress to its end, which reprints everything, then a quiet tick.
void settle(Rig& rig) {
    for (int i = 0; i < 5 && rig.desk.mode() == 12; ++i) rig.tick();
    ASSERT_EQ(rig.desk.mode(), 11);
    rig.tick();
}

// What the roll's last step prints after its passes, in the words of describe() below: every
// label and every item over itself.
const std::vector<std::string> kReprint = {"label 1", "label 2", "label 3", "label 4", "label 5",
                                           "label 6", "label 7", "label 8", "label 9", "label 10",
                                           "item 0",  "item 1",  "item 2",  "item 3",  "item 4",
                                           "item 5",  "item 6",  "item 7",  "item 8",  "item 9"};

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

// Reads the recorded drawing back as a list of what was drawn:
//   "old i" / "new i"  item i's step in the old or new pass: erase in the background colour, draw
//                      in the text colour, the same text and the item's size, then its mask box
//                      (h x h, background outline and fill) and for items 0 and 8 a second box
//                      beside it; the box at y + h marks the old pass, at y - h the new one;
//   "label n"          exactly what label n prints;
//   "item j"           item j's current text printed at its place in the text colour;
//   "? ..."            anything else, verbatim.
std::vector<std::string> describe(const Rig& rig) {
    const auto& ops = rig.surface.ops;
    const DigitalClock& d = rig.desk.digital();
    const auto labels = labelLines(rig);
    std::vector<std::string> out;
    auto isBox = [&](std::size_t k, int x, int y, int h) {
        if (k >= ops.size()) return false;
        const DrawOp& b = ops[k];
        return b.kind == DrawOp::kBox && b.x == x && b.y == y && b.width == h && b.height == h &&
               b.colour == kBack && b.fill == kBack;
    };
    for (std::size_t k = 0; k < ops.size();) {
        const DrawOp& op = ops[k];
        std::string token;
        std::size_t used = 1;
        if (op.kind == DrawOp::kPrint && op.colour == kBack && k + 2 < ops.size()) {
            const DrawOp& draw = ops[k + 1];
            for (int i = 0; i < 10 && token.empty(); ++i) {
                const int h = d.item(i).scale * rig.desk.context().geo.cell2;
                const bool oldPass =
                    ops[k + 2].y == d.item(i).y + h && op.text == d.item(i).previous;
                const bool newPass = ops[k + 2].y == d.item(i).y - h && op.text == d.item(i).text;
                if (op.x != d.item(i).x || !(oldPass || newPass)) continue;
                if (op.size != d.item(i).size || draw.kind != DrawOp::kPrint ||
                    draw.colour != kFore || draw.x != op.x || draw.size != op.size ||
                    draw.text != op.text || !isBox(k + 2, op.x, ops[k + 2].y, h))
                    continue;
                used = 3;
                if (i == 0 || i == 8) {
                    if (!isBox(k + 3, op.x + h, ops[k + 2].y, h)) continue;
                    used = 4;
                }
                token = (oldPass ? "old " : "new ") + std::to_string(i);
            }
        }
        if (token.empty() && op.kind == DrawOp::kPrint) {
            for (int n = 1; n <= 10 && token.empty(); ++n)
                if (op.str() == labels[n]) token = "label " + std::to_string(n);
            for (int j = 0; j < 10 && token.empty(); ++j)
                if (op.colour == kFore && op.x == d.item(j).x && op.y == d.item(j).y &&
                    op.size == d.item(j).size && op.text == d.item(j).text)
                    token = "item " + std::to_string(j);
        }
        if (token.empty()) {
            token = "? " + op.str();
            used = 1;
        }
        out.push_back(token);
        k += used;
    }
    return out;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& t : v) s += t + "\n";
    return s;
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

    // Item 5 at (16306, 2859), h 1906: the old text " 9" slides from its place down under the
    // box at 4765, the new "10" from one height above (953) down to its place; 1429.5 and
    // 2382.5 go to the even 1430 and 2382.
    struct Step {
        int s, oldErase, oldDraw, newErase, newDraw;
    };
    const Step steps[] = {
        {0, 2382, 2859, 476, 953},   {1, 2859, 3336, 953, 1430},  {2, 3336, 3812, 1430, 1906},
        {3, 3812, 4288, 1906, 2382}, {4, 4288, 4765, 2382, 2859},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE("step " + std::to_string(st.s));
        ASSERT_EQ(rig.desk.digital().currentRollStep(), st.s);
        EXPECT_EQ(rig.desk.mode(), 12);
        rig.surface.reset();
        rig.tick();
        const std::vector<std::string> expected = {
            print(16306, st.oldErase, kBack, " 9"),
            print(16306, st.oldDraw, kFore, " 9"),
            box(16306, 4765, 1906),
            print(16306, st.newErase, kBack, "10"),
            print(16306, st.newDraw, kFore, "10"),
            box(16306, 953, 1906),
        };
        std::vector<std::string> drawn = lines(rig);
        // The last step goes on to the reprint after the roll, which a test below reads.
        if (st.s == 4 && drawn.size() > expected.size()) drawn.resize(expected.size());
        EXPECT_EQ(drawn, expected) << rig.surface.dump();
    }
    EXPECT_EQ(rig.desk.mode(), 11);
    EXPECT_EQ(rig.desk.digital().resumeMode(), 11);
    EXPECT_EQ(rig.desk.digital().currentRollStep(), 0);
    EXPECT_EQ(rig.timer.interval(), 100);
}

TEST(DigitalClock, ChangedItemsRollInPassOrderWithTheirRepairs) {
    struct Row {
        const char* name;
        Moment before;  // one second later the roll starts
        std::array<int, 10> changed;
        std::vector<std::string> drawn;  // on every one of the five roll ticks
    };
    const Row rows[] = {
        {"new second", {2002, 12, 5, 14, 5, 9}, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, {"old 5", "new 5"}},
        {"new minute",
         {2002, 12, 5, 14, 5, 59},
         {0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
         {"old 5", "old 4", "label 4", "new 4", "new 5"}},
        {"new hour: item 8 mended after the hour's old pass",
         {2002, 12, 5, 14, 59, 59},
         {0, 0, 0, 1, 1, 1, 0, 0, 0, 1},
         {"old 5", "old 3", "item 8", "old 9", "label 5", "old 4", "label 4", "new 3", "new 9",
          "label 1", "new 4", "new 5"}},
        {"noon: 午後 rolls, item 0 mended after it",
         {2002, 12, 5, 11, 59, 59},
         {0, 0, 0, 1, 1, 1, 0, 0, 1, 1},
         {"old 5", "old 3", "old 8", "item 0", "old 9", "label 5", "old 4", "label 4", "new 8",
          "new 3", "new 9", "label 1", "new 4", "new 5"}},
        {"midnight: hour, minute, second, day, weekday, 12-hour hour and 午前",
         {2002, 12, 5, 23, 59, 59},
         {0, 0, 1, 1, 1, 1, 0, 1, 1, 1},
         {"old 5",   "old 3", "old 8", "item 0",  "old 9",  "label 5", "old 2", "old 4",
          "label 4", "old 7", "new 8", "new 3",   "new 9",  "label 1", "new 2", "label 8",
          "label 4", "new 4", "new 7", "label 9", "item 6", "new 5"}},
        {"new month: item 0 mended after the month's new pass",
         {2002, 11, 30, 23, 59, 59},
         {0, 1, 1, 1, 1, 1, 0, 1, 1, 1},
         {"old 5", "old 3",   "old 8",   "item 0", "old 1",   "old 9",   "label 5",
          "old 2", "old 4",   "label 4", "old 7",  "new 1",   "item 0",  "new 8",
          "new 3", "new 9",   "label 1", "new 2",  "label 8", "label 4", "new 4",
          "new 7", "label 9", "item 6",  "new 5"}},
        {"new year: everything rolls, no item repairs",
         {2002, 12, 31, 23, 59, 59},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {"old 5", "old 3", "old 8",   "old 0",   "old 1", "old 9",   "label 5",
          "old 2", "old 4", "label 4", "old 6",   "old 7", "new 1",   "new 0",
          "new 8", "new 3", "new 9",   "label 1", "new 2", "label 8", "label 4",
          "new 4", "new 7", "label 9", "new 6",   "new 5"}},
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
            std::vector<std::string> expected = row.drawn;
            if (s == 4) expected.insert(expected.end(), kReprint.begin(), kReprint.end());
            EXPECT_EQ(joined(describe(rig)), joined(expected));
        }
        EXPECT_EQ(rig.desk.mode(), 11);
    }
}

TEST(DigitalClock, WideItemsAreMaskedByTwoBoxesSideBySide) {
    Rig rig;
    start(rig, {2002, 12, 31, 23, 59, 59});
    rig.tick();
    settle(rig);
    rig.clock.advanceSeconds(1);
    rig.tick();
    rig.surface.reset();
    rig.tick();

    std::vector<std::string> boxes;
    for (const auto& op : rig.surface.ofKind(DrawOp::kBox)) boxes.push_back(op.str());
    // Ten items in two passes, and one more box per pass for items 0 and 8.
    EXPECT_EQ(boxes.size(), 24u);
    auto has = [&](const std::string& line) {
        return std::find(boxes.begin(), boxes.end(), line) != boxes.end();
    };
    // Year (4870, 8577) and 午前 (4870, 5718), h 1906: the second box starts at 4870 + 1906.
    for (int y : {10483, 6671, 7624, 3812}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(has(box(4870, y, 1906)));
        EXPECT_TRUE(has(box(6776, y, 1906)));
    }
    // The double-size hour (4870, 953) has one box of 3812 per pass.
    EXPECT_TRUE(has(box(4870, 4765, 3812)));
    EXPECT_TRUE(has(box(4870, -2859, 3812)));
    EXPECT_FALSE(has(box(8682, 4765, 3812)));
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
    const auto drawn = describe(rig);
    // The empty previous texts print nothing: every visible print is a new text or a repair.
    for (const auto& op : rig.surface.visiblePrints()) {
        bool isLabel = false;
        for (const auto& l : labelLines(rig)) isLabel = isLabel || op.str() == l;
        bool isNewText = false;
        for (int i = 0; i < 10; ++i) isNewText = isNewText || op.text == texts[i];
        EXPECT_TRUE(isLabel || isNewText) << op.str();
    }
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [](const std::string& t) { return t.rfind("new ", 0) == 0; }),
              10)
        << joined(drawn);
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [](const std::string& t) { return t.rfind("? ", 0) == 0; }),
              0)
        << joined(drawn);
}

TEST(DigitalClock, EverythingIsReprintedOnceAfterEachRoll) {
    // The reprint comes with the roll's last step, also when the second has changed before it
    // and the next roll starts at the following tick.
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
            const std::vector<std::string> drawn = describe(rig);
            ASSERT_GE(drawn.size(), kReprint.size());
            EXPECT_EQ(joined({drawn.end() - static_cast<long>(kReprint.size()), drawn.end()}),
                      joined(kReprint));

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
               " font=ＭＳ ゴシック bold \"" + text + "\"";
    };
    const std::vector<std::string> expected = {
        small(700, 200, kBack, " 9"), small(700, 225, kFore, " 9"), box(700, 275, 100),
        small(700, 100, kBack, "10"), small(700, 125, kFore, "10"), box(700, 75, 100),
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
        const auto drawn = describe(rig);
        for (int i : jump.changed) {
            EXPECT_EQ(rig.desk.digital().item(i).previous, shown[i]) << i;
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), "old " + std::to_string(i)),
                      drawn.end())
                << i << "\n"
                << joined(drawn);
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), "new " + std::to_string(i)),
                      drawn.end())
                << i << "\n"
                << joined(drawn);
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
