// The analog clock through DeskClock on a recording surface: hands, dial, date block and erasing.
//
// The expected end points were worked out apart from the program: length × cos and sin of the
// screen angle in radians, with π taken as 3.1415 and the radian value narrowed to a 32-bit
// float, each product rounded halves to even. Taking π short leaves the upright hands a twip
// left of vertical on the 1920 x 1080 window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"

namespace hoshi::test {
namespace {

constexpr Colour kFore = 0x405060;
constexpr Colour kBack = 0x102030;

// A window of 1920 x 1080 pixels: centre 14400, 8100, radius 8100, rad8 1012, rad80 101.
struct AnalogRig {
    explicit AnalogRig(double width = 28800, double height = 16200) {
        rig.sizeWindow(width, height);
        rig.app.curFore = kFore;
        rig.app.curBack = kBack;
    }

    // Draws the screen for the given moment on a window cleared since, so that it draws the
    // whole clock. A tick some six hours, half an hour and half a minute away comes first, so
    // that the second has changed, every hand has moved and the tick under test draws; only its
    // operations are kept.
    void drawAt(int h, int m, int s, int year = 2002, int month = 12, int day = 5) {
        rig.clock.set(year, month, day, (h + 6) % 24, (m + 30) % 60, (s + 30) % 60);
        rig.desk.analog().watchSecond();
        rig.clock.set(year, month, day, h, m, s);
        rig.surface.reset();
        rig.desk.analog().windowCleared();
        rig.desk.analog().watchSecond();
    }

    std::vector<DrawOp> lines() const { return rig.surface.ofKind(DrawOp::kLine); }
    // The lines that erased and drew hand 1, 2 or 3: the three erases come first, then the three
    // hands.
    DrawOp hand(int n) const { return lines().at(3 + n - 1); }
    DrawOp handErase(int n) const { return lines().at(n - 1); }
    // Tick j of the dial, 0 at 3 o'clock, clockwise.
    DrawOp tick(int j) const { return lines().at(6 + j); }
    std::vector<DrawOp> prints() const { return rig.surface.prints(); }

    Rig rig;
};

TEST(AnalogClock, HandsPointAtTheirAngles) {
    struct Row {
        const char* name;
        int h, m, s;
        int hand;
        int dx, dy;  // the drawn end, relative to the centre
        double width = 28800, height = 16200;
    };
    const Row rows[] = {
        {"12:00:00 second hand up", 12, 0, 0, 1, -1, -4629},
        {"12:00:00 minute hand up", 12, 0, 0, 2, -1, -5786},
        {"12:00:00 hour hand up", 12, 0, 0, 3, 0, -3471},
        {"03:00:00 hour hand right", 3, 0, 0, 3, 3471, 0},
        {"03:00:00 minute hand up", 3, 0, 0, 2, -1, -5786},
        {"06:00:00 hour hand down", 6, 0, 0, 3, 0, 3471},
        {"00:00:05 second hand at 30 degrees", 0, 0, 5, 1, 2314, -4009},
        {"00:00:05 minute hand 0.5 goes to 0", 0, 0, 5, 2, -1, -5786},
        {"00:00:15 minute hand 1.5 goes to 2", 0, 0, 15, 2, 201, -5783},
        {"00:00:25 minute hand 2.5 goes to 2", 0, 0, 25, 2, 201, -5783},
        {"01:01 hour hand 30.5 goes to 30", 1, 1, 0, 3, 1735, -3006},
        {"01:03 hour hand 31.5 goes to 32", 1, 3, 0, 3, 1839, -2944},
        {"13:03 hour hand counts the hour mod 12", 13, 3, 0, 3, 1839, -2944},
        // 7714 × cos of the float angle is 3136.5014, of the double one 3136.49996.
        {"2560x1440 04:00 minute hand, the float tips the half", 0, 4, 0, 2, 3137, -7048, 38400,
         21600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AnalogRig a(row.width, row.height);
        a.drawAt(row.h, row.m, row.s);
        const DrawOp line = a.hand(row.hand);
        EXPECT_EQ(line.x, a.rig.desk.context().geo.centerX);
        EXPECT_EQ(line.y, a.rig.desk.context().geo.centerY);
        EXPECT_EQ(line.x2 - line.x, row.dx) << line.str();
        EXPECT_EQ(line.y2 - line.y, row.dy) << line.str();
        EXPECT_EQ(line.colour, kFore);
        EXPECT_EQ(a.rig.desk.analog().handDx(row.hand), row.dx);
        EXPECT_EQ(a.rig.desk.analog().handDy(row.hand), row.dy);
    }
}

TEST(AnalogClock, PenWidthsFollowTheRadius) {
    struct Row {
        const char* name;
        double width, height;
        int second, minute, hour, hourTick;
    };
    const Row rows[] = {
        {"smallest window, radius 450", 1200, 900, 1, 1, 2, 1},
        {"1920x1080, radius 8100", 28800, 16200, 1, 18, 36, 18},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AnalogRig a(row.width, row.height);
        a.drawAt(10, 10, 30);
        const int widths[] = {row.second, row.minute, row.hour};
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE("hand " + std::to_string(n));
            EXPECT_EQ(a.hand(n).penWidth, widths[n - 1]);
            EXPECT_EQ(a.handErase(n).penWidth, widths[n - 1]);
        }
        ASSERT_EQ(a.lines().size(), 66u);
        for (int j = 0; j < 60; ++j) {
            SCOPED_TRACE("tick " + std::to_string(j));
            EXPECT_EQ(a.tick(j).penWidth, j % 5 == 0 ? row.hourTick : 1);
        }
    }
}

TEST(AnalogClock, DialNumeralsAndTicks) {
    AnalogRig a;
    a.drawAt(10, 10, 30);
    struct Numeral {
        const char* text;
        int x, y;
    };
    // From 3 o'clock clockwise, top-left corners: centre + 6943 × (cos, sin) - rad8.
    const Numeral numerals[] = {
        {"３", 20331, 7088}, {"４", 19401, 10559}, {"５", 16860, 13101}, {"６", 13388, 14031},
        {"７", 9917, 13101}, {"８", 7375, 10560},  {"９", 6445, 7089},   {"10", 7375, 3617},
        {"11", 9916, 1076},  {"12", 13387, 145},   {"１", 16859, 1075},  {"２", 19400, 3615},
    };
    const auto prints = a.prints();
    ASSERT_EQ(prints.size(), 15u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(numerals[i].text);
        EXPECT_EQ(prints[i].text, numerals[i].text);
        EXPECT_EQ(prints[i].x, numerals[i].x);
        EXPECT_EQ(prints[i].y, numerals[i].y);
        EXPECT_EQ(prints[i].size, 101);
        EXPECT_EQ(prints[i].colour, kFore);
    }

    struct Tick {
        int j, x1, y1, x2, y2;
    };
    // The ring from radius 5207 to 5496.
    const Tick ticks[] = {
        {0, 19607, 8100, 19896, 8100},    {1, 19578, 8644, 19866, 8674},
        {15, 14400, 13307, 14400, 13596}, {30, 9193, 8100, 8904, 8101},
        {45, 14399, 2893, 14399, 2604},   {59, 19578, 7555, 19866, 7525},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE("tick " + std::to_string(t.j));
        const DrawOp line = a.tick(t.j);
        EXPECT_EQ(line.x, t.x1) << line.str();
        EXPECT_EQ(line.y, t.y1) << line.str();
        EXPECT_EQ(line.x2, t.x2) << line.str();
        EXPECT_EQ(line.y2, t.y2) << line.str();
        EXPECT_EQ(line.colour, kFore);
    }
}

TEST(AnalogClock, DateBlockKeepsClearOfTheMinuteAndHourHands) {
    struct Row {
        const char* name;
        int h, m;
        int x, y;  // top-left corner of the block
    };
    // Right, below, left and above the centre: centre + 2700 × (cos, sin) - (2024, 1012).
    constexpr int kRightX = 15076, kRightY = 7088;
    constexpr int kBelowX = 12376, kBelowY = 9788;
    constexpr int kLeftX = 9676, kLeftY = 7088;
    constexpr int kAboveX = 12376, kAboveY = 4388;
    const Row rows[] = {
        {"12:00 right", 12, 0, kRightX, kRightY},
        {"09:00 right", 9, 0, kRightX, kRightY},
        {"03:00 hour hand's quarter, below", 3, 0, kBelowX, kBelowY},
        {"10:10 below", 10, 10, kBelowX, kBelowY},
        {"04:20 left", 4, 20, kLeftX, kLeftY},
        {"07:45 above", 7, 45, kAboveX, kAboveY},
        {"00:59 below, 89.5 goes to 90", 0, 59, kBelowX, kBelowY},
        {"12:59 below, as 00:59", 12, 59, kBelowX, kBelowY},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AnalogRig a;
        a.drawAt(row.h, row.m, 30);
        EXPECT_EQ(a.rig.desk.analog().dateBlockX(), row.x);
        EXPECT_EQ(a.rig.desk.analog().dateBlockY(), row.y);
        const auto prints = a.prints();
        ASSERT_EQ(prints.size(), 15u);
        EXPECT_EQ(prints[12].x, row.x);
        EXPECT_EQ(prints[12].y, row.y);
    }
}

TEST(AnalogClock, DateBlockTexts) {
    struct Row {
        const char* name;
        int year, month, day, h, m, s;
        const char* lines[3];
    };
    const Row rows[] = {
        {"Thursday afternoon",
         2002,
         12,
         5,
         14,
         5,
         9,
         {"2002年 ㍻14年", "12月 5日 木曜", "14時 5分 9秒"}},
        {"first Sunday of the era, just after midnight",
         1989,
         1,
         8,
         0,
         0,
         1,
         {"1989年 ㍻ 1年", " 1月 8日 日曜", " 0時 0分 1秒"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AnalogRig a;
        a.drawAt(row.h, row.m, row.s, row.year, row.month, row.day);
        const auto prints = a.prints();
        ASSERT_EQ(prints.size(), 15u);
        const int x = a.rig.desk.analog().dateBlockX();
        const int y = a.rig.desk.analog().dateBlockY();
        const int lineY[] = {y, y + 675, y + 1349};  // two thirds of 2024, in thirds
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const DrawOp& p = prints[12 + i];
            EXPECT_EQ(p.text, row.lines[i]);
            EXPECT_EQ(p.x, x);
            EXPECT_EQ(p.y, lineY[i]);
            EXPECT_DOUBLE_EQ(p.size, 25.25);
            EXPECT_EQ(p.colour, kFore);
        }
    }
}

TEST(AnalogClock, PresentDayEraSignOrNameInTheDateBlock) {
    const struct {
        const char* name;
        bool presentDay;
        int year;
        bool fontLacksReiwa;
        const char* first;
    } rows[] = {
        {"own calendar", false, 2026, false, "2026年 ㍻38年"},
        {"present day, the font has ㋿", true, 2026, false, "2026年 ㋿ 8年"},
        {"present day, the font lacks ㋿", true, 2026, true, "2026年 令和 8年"},
        {"present day in 平成", true, 2000, true, "2000年 ㍻12年"},
        {"first year of 令和", true, 2019, true, "2019年 令和元年"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AnalogRig a;
        a.rig.app.presentDay = row.presentDay;
        if (row.fontLacksReiwa) a.rig.surface.missingGlyphs = {"㋿"};
        a.drawAt(12, 0, 0, row.year, 12, 20);
        const auto prints = a.prints();
        ASSERT_EQ(prints.size(), 15u);
        EXPECT_EQ(prints[12].text, row.first);
    }
}

// The drawings of the last tick that lie outside every clip box, as kinds: B the block's box,
// E an erase, L a line, P a print.
std::string unclippedKinds(const Rig& rig) {
    std::string kinds;
    for (const auto& op : rig.surface.ops) {
        if (op.clip.on) continue;
        kinds += op.kind == DrawOp::kLine    ? (op.colour == kBack ? 'E' : 'L')
                 : op.kind == DrawOp::kPrint ? 'P'
                 : op.kind == DrawOp::kBox   ? 'B'
                                             : '?';
    }
    return kinds;
}

TEST(AnalogClock, DrawsOnceForEachNewSecondFromTheFirstTickOn) {
    AnalogRig a;
    // A start in second 0 draws the whole clock at once, as a start in any other second does.
    a.rig.clock.set(2002, 12, 5, 14, 5, 0);
    a.rig.desk.analog().watchSecond();
    EXPECT_EQ(a.rig.surface.ofKind(DrawOp::kLine).size(), 66u) << a.rig.surface.dump();
    EXPECT_EQ(unclippedKinds(a.rig),
              "BEEELLL" + std::string(12, 'P') + std::string(60, 'L') + std::string(3, 'P'));

    // 14:05:01: the second hand alone moved. The block is wiped first, then the hand that moved
    // is erased and drawn anew, and last come the date lines. The rest is drawn again only
    // inside the boxes that the erases took something from.
    a.rig.surface.reset();
    a.rig.clock.set(2002, 12, 5, 14, 5, 1);
    a.rig.desk.analog().watchSecond();
    EXPECT_EQ(unclippedKinds(a.rig), "BEL" + std::string(3, 'P'));
    EXPECT_LT(a.rig.surface.ops.size(), 40u) << a.rig.surface.dump();

    a.rig.surface.reset();
    for (int i = 0; i < 9; ++i) a.rig.desk.analog().watchSecond();
    EXPECT_TRUE(a.rig.surface.ops.empty()) << a.rig.surface.dump();
    EXPECT_EQ(a.rig.desk.analog().lastSecond(), 1);
}

TEST(AnalogClock, EachSecondErasesWhatThePreviousOneDrew) {
    AnalogRig a;
    // The first drawing after start erases from the zeroed record: empty hands at the centre and
    // a block at the window's top-left corner.
    a.rig.clock.set(2002, 12, 5, 12, 4, 59);
    a.rig.desk.analog().watchSecond();
    for (int n = 1; n <= 3; ++n) {
        const DrawOp erase = a.handErase(n);
        EXPECT_EQ(erase.x2, 14400);
        EXPECT_EQ(erase.y2, 8100);
        EXPECT_EQ(erase.colour, kBack);
    }
    const auto firstBoxes = a.rig.surface.ofKind(DrawOp::kBox);
    ASSERT_EQ(firstBoxes.size(), 1u);
    EXPECT_EQ(firstBoxes[0].x, 0);
    EXPECT_EQ(firstBoxes[0].y, 0);

    std::vector<DrawOp> drawn;
    for (int n = 1; n <= 3; ++n) drawn.push_back(a.hand(n));
    const auto firstPrints = a.prints();

    // 12:05 moves the block from the right of the centre to below it, and the second hand on;
    // the minute hand stays at 30 degrees and the hour hand at 2.
    a.rig.surface.reset();
    a.rig.clock.set(2002, 12, 5, 12, 5, 0);
    a.rig.desk.analog().watchSecond();
    const auto lines = a.lines();
    ASSERT_GE(lines.size(), 2u);
    // The second hand is erased where it stood, with its pen, and drawn where it stands now.
    const DrawOp erase = lines[0];
    const DrawOp& before = drawn[0];
    EXPECT_EQ(erase.colour, kBack);
    EXPECT_EQ(erase.x, before.x);
    EXPECT_EQ(erase.y, before.y);
    EXPECT_EQ(erase.x2, before.x2) << erase.str() << " after " << before.str();
    EXPECT_EQ(erase.y2, before.y2) << erase.str() << " after " << before.str();
    EXPECT_EQ(erase.penWidth, before.penWidth);
    EXPECT_EQ(lines[1].colour, kFore);
    EXPECT_FALSE(lines[1].clip.on);
    EXPECT_EQ(lines[1].x2, 14399);  // straight up, a twip left of vertical
    // The hands that stayed are drawn again only inside the boxes of the erases, among them
    // where the second hand stood, which crosses them at the centre.
    for (int n : {2, 3}) {
        int again = 0;
        for (const DrawOp& l : lines) {
            if (l.str() != drawn[n - 1].str() + " clip=" + std::to_string(l.clip.x) + "," +
                               std::to_string(l.clip.y) + "," + std::to_string(l.clip.width) + "," +
                               std::to_string(l.clip.height))
                continue;
            if (l.clip.x <= 14400 && 14400 <= l.clip.x + l.clip.width && l.clip.y <= 8100 &&
                8100 <= l.clip.y + l.clip.height)
                ++again;
        }
        EXPECT_GE(again, 1) << "hand " << n << "\n" << a.rig.surface.dump();
    }
    const auto boxes = a.rig.surface.ofKind(DrawOp::kBox);
    ASSERT_EQ(boxes.size(), 1u);
    const DrawOp& box = boxes[0];
    EXPECT_EQ(box.colour, kBack);
    EXPECT_EQ(box.x, 15076);
    EXPECT_EQ(box.y, 7088);
    EXPECT_EQ(box.width, 3788);  // 101 × 5 × 7.5 = 3787.5, to the even 3788
    EXPECT_EQ(box.height, 2024);
    // The box covers the three lines that the previous second printed.
    for (int i = 12; i < 15; ++i) {
        EXPECT_EQ(firstPrints[i].x, box.x);
        EXPECT_GE(firstPrints[i].y, box.y);
        EXPECT_LT(firstPrints[i].y, box.y + box.height);
    }
    EXPECT_EQ(a.rig.desk.analog().dateBlockX(), 12376);
    EXPECT_EQ(a.rig.desk.analog().dateBlockY(), 9788);
}

TEST(AnalogClock, ChosenAsFirstScreenItRunsInMode21) {
    Rig rig;
    rig.app.options[1] = 0;
    rig.app.options[2] = 1;
    rig.clock.set(2002, 12, 5, 12, 0, 7);
    rig.desk.setMode(0);
    rig.tick();
    EXPECT_EQ(rig.desk.mode(), 21);
    EXPECT_EQ(rig.timer.interval(), 100);
    rig.surface.reset();
    rig.tick();
    EXPECT_EQ(rig.surface.ofKind(DrawOp::kLine).size(), 66u);
    EXPECT_EQ(rig.surface.visiblePrints().size(), 15u);
    EXPECT_EQ(rig.desk.mode(), 21);
}

}  // namespace
}  // namespace hoshi::test
