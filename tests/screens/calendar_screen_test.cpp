// The calendar screen: the title items, the month grid with its red days, holiday names and
// today's inverted cell, the eleven-step build and the idle watcher that keeps the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "calendar/day_arithmetic.h"
#include "calendar/holidays.h"
#include "support/fakes.h"

namespace hoshi::test {
namespace {

constexpr Colour kFore = 0xFFC0C0;  // the default text and background colours of AppState
constexpr Colour kBack = 0xC00000;

// The grid of a 28800 x 16200 twip window (gridLeft 2964, gridTop 0, cell2 1906, fontUnit 94):
// columns 2723 twips apart (19060 / 7 = 2722.86), rows cell2 apart from 1.5 cell2 down.
constexpr int kColumnX[7] = {4870, 7593, 10316, 13039, 15762, 18485, 21208};
constexpr int kRowY[7] = {2859, 4765, 6671, 8577, 10483, 12389, 14295};
constexpr int kNameDy = 1334;  // 0.7 x 1906 = 1334.2
constexpr int kNameSize = 24;  // 94 / 4 = 23.5, a tie that goes to the even 24

// A rig on the 1920 x 1080 grid with the moment texts of the given date fetched from the clock.
struct CalendarRig : Rig {
    CalendarRig(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0) {
        sizeWindow(28800, 16200);
        surface.setFillColour(app.curBack);  // as Load leaves it
        clock.set(y, m, d, hh, mm, ss);
        desk.context().refreshMomentTexts();
    }
    // The prints at a pen position, in drawing order.
    std::vector<DrawOp> printsAt(int x, int y) const {
        std::vector<DrawOp> out;
        for (const auto& op : surface.prints())
            if (op.x == x && op.y == y) out.push_back(op);
        return out;
    }
    // The one print of the grid cell in row r (0 the header) and column c.
    DrawOp cell(int r, int c) const {
        auto found = printsAt(kColumnX[c], kRowY[r]);
        EXPECT_EQ(found.size(), 1u) << "row " << r << " column " << c << "\n" << surface.dump();
        return found.empty() ? DrawOp{} : found.front();
    }
    std::vector<DrawOp> nameUnder(int r, int c) const {
        return printsAt(kColumnX[c], kRowY[r] + kNameDy);
    }
    // Runs the build from step 1 in mode 36 until the machine leaves it.
    void build() {
        desk.setMode(36);
        desk.context().buildStep = 1;
        for (int k = 0; k < 11 && desk.mode() == 36; ++k) tick();
    }
};

struct TitleRow {
    const char* name;
    int n;
    std::string text;
    int y, height, size;
};

TEST(CalendarTitle, EachItemIsABoxInTheBackgroundThenItsText) {
    // 5 December 2002, 14:05:09: the small items stand 0.75 cell2 down (1429.5 goes to 1430), the
    // month items half a cell2 down; the time items have short boxes.
    const TitleRow rows[] = {
        {"year", 1, "2002", 1430, 1906, 47},     {"年", 2, "年", 1430, 1906, 47},
        {"平成", 3, "平成", 1430, 1906, 47},     {"era year", 4, "14年", 1430, 1906, 47},
        {"month", 5, "12", 953, 1906, 94},       {"月", 6, "月", 953, 1906, 94},
        {"empty item 7", 7, "", 1430, 1430, 47}, {"hour", 8, "14時", 1430, 1430, 47},
        {"minute", 9, " 5分", 1430, 1430, 47},   {"second", 10, " 9秒", 1430, 1430, 47},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CalendarRig rig(2002, 12, 5, 14, 5, 9);
        rig.surface.reset();
        rig.desk.calendar().drawTitleItem(row.n);
        const auto& ops = rig.surface.ops;
        ASSERT_EQ(ops.size(), 2u) << rig.surface.dump();
        const int x = 2964 + row.n * 1906;
        EXPECT_EQ(ops[0].kind, DrawOp::kBox);
        EXPECT_EQ(ops[0].str(), "box x=" + std::to_string(x) + " y=" + std::to_string(row.y) +
                                    " w=1906 h=" + std::to_string(row.height) +
                                    " colour=C00000 fill=C00000");
        EXPECT_EQ(ops[1].kind, DrawOp::kPrint);
        EXPECT_EQ(ops[1].x, x);
        EXPECT_EQ(ops[1].y, row.y);
        EXPECT_EQ(ops[1].text, row.text);
        EXPECT_EQ(ops[1].size, row.size);
        EXPECT_EQ(ops[1].colour, kFore);
    }
}

TEST(CalendarTitle, HalvesRoundToEven) {
    // A 939-twip cell: fontUnit 93, so the small size 46.5 goes to 46, and 0.75 x 1878 = 1408.5
    // goes to 1408 for both the top of the small items and the short box.
    Rig rig;
    rig.sizeWindow(24 * 939, 17 * 939);
    ASSERT_EQ(rig.desk.context().geo.fontUnit, 93);
    rig.desk.context().refreshMomentTexts();
    rig.desk.calendar().drawTitleItem(8);
    ASSERT_EQ(rig.surface.ops.size(), 2u);
    EXPECT_EQ(rig.surface.ops[0].y, 1408);
    EXPECT_EQ(rig.surface.ops[0].height, 1408);
    EXPECT_EQ(rig.surface.ops[1].y, 1408);
    EXPECT_EQ(rig.surface.ops[1].size, 46);

    // The holiday names on that grid: 93 / 4 = 23.25 goes to 23, 0.7 x 1878 = 1314.6 to 1315.
    rig.clock.set(2009, 5, 20, 12, 0, 0);
    rig.desk.context().refreshMomentTexts();
    rig.surface.reset();
    rig.desk.calendar().drawMonthGrid();
    bool found = false;
    for (const auto& op : rig.surface.prints()) {
        if (op.text != "憲法記念日") continue;
        found = true;
        EXPECT_EQ(op.x, 1878);  // 3 May 2009, a Sunday: column 0 of day row 2
        EXPECT_EQ(op.y, 7888);  // 3.5 x 1878 = 6573, and 6573 + 1314.6 = 7887.6
        EXPECT_EQ(op.size, 23);
    }
    EXPECT_TRUE(found) << rig.surface.dump();
}

TEST(CalendarTitle, AnotherMonthShowsNoTime) {
    CalendarRig rig(2009, 5, 20, 12, 34, 56);
    rig.desk.context().monthOffset = 1;
    rig.desk.context().momentTexts[0] = "2009";
    rig.desk.context().momentTexts[1] = " 6";
    rig.desk.context().momentTexts[6] = "21";
    for (int n = 8; n <= 10; ++n) {
        SCOPED_TRACE(n);
        rig.surface.reset();
        rig.desk.calendar().drawTitleItem(n);
        ASSERT_EQ(rig.surface.ops.size(), 2u);
        EXPECT_EQ(rig.surface.ops[0].kind, DrawOp::kBox);  // the old time is wiped all the same
        EXPECT_EQ(rig.surface.ops[1].text, "");
    }
    rig.surface.reset();
    rig.desk.calendar().drawTitleItem(5);
    EXPECT_EQ(rig.surface.ops.at(1).text, " 6");
}

TEST(CalendarGrid, HeaderNamesTheWeekdaysWithSundayRed) {
    CalendarRig rig(2002, 12, 5);
    rig.desk.calendar().drawMonthGrid();
    const char* names[7] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE(names[c]);
        const DrawOp op = rig.cell(0, c);
        EXPECT_EQ(op.text, names[c]);
        EXPECT_EQ(op.colour, c == 0 ? kRed : kFore);
        EXPECT_EQ(op.size, 94);
    }
}

struct LayoutRow {
    const char* name;
    int year, month;
    int days;
    int firstRow, firstCol;  // where the 1st stands
    int lastRow, lastCol;    // where the last day stands
};

TEST(CalendarGrid, MonthsFallIntoTheRightRowsAndColumns) {
    const LayoutRow rows[] = {
        {"December 2002 starts on a Sunday", 2002, 12, 31, 1, 0, 5, 2},
        {"March 2003 starts on a Saturday and uses all six rows", 2003, 3, 31, 1, 6, 6, 1},
        {"February 2009 fills exactly four rows", 2009, 2, 28, 1, 0, 4, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CalendarRig rig(row.year, row.month, 15);
        rig.desk.calendar().drawMonthGrid();
        EXPECT_EQ(rig.cell(row.firstRow, row.firstCol).text, " 1");
        EXPECT_EQ(rig.cell(row.lastRow, row.lastCol).text, pad2(row.days));
        // Read in order, the day cells hold 1 to the last day and nothing else.
        std::vector<std::string> shown;
        for (int r = 1; r <= 6; ++r) {
            for (int c = 0; c < 7; ++c) {
                const DrawOp op = rig.cell(r, c);
                const bool before = r < row.firstRow || (r == row.firstRow && c < row.firstCol);
                const bool after = r > row.lastRow || (r == row.lastRow && c > row.lastCol);
                if (before || after) {
                    EXPECT_EQ(op.text, "") << "row " << r << " column " << c;
                } else {
                    shown.push_back(op.text);
                }
                // Saturday has no colour of its own; Sunday is red (today, the 15th, is inverted).
                if (op.text == "15") continue;
                if (c == 6) {
                    EXPECT_EQ(op.colour, kFore) << "row " << r;
                }
                if (c == 0) {
                    EXPECT_EQ(op.colour, kRed) << "row " << r;
                }
            }
        }
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(row.days));
        for (int d = 1; d <= row.days; ++d) EXPECT_EQ(shown[d - 1], pad2(d));
    }
}

struct HolidayRow {
    const char* name;
    int year, month, day;
    int r, c;
    std::string holiday;  // empty for no holiday
    bool red;
};

TEST(CalendarGrid, HolidaysAreRedWithTheirNamesInWhiteBelow) {
    const HolidayRow rows[] = {
        {"Sunday holiday 3 May 2009", 2009, 5, 3, 2, 0, "憲法記念日", true},
        {"its substitute is already the citizens' holiday", 2009, 5, 4, 2, 1, "国民の休日", true},
        {"こどもの日", 2009, 5, 5, 2, 2, "こどもの日", true},
        {"6 May 2009 is a plain Wednesday", 2009, 5, 6, 2, 3, "", false},
        {"a plain Saturday", 2009, 5, 9, 2, 6, "", false},
        {"a plain Sunday is red without a name", 2009, 5, 10, 3, 0, "", true},
        {"Sunday New Year's Day 2006", 2006, 1, 1, 1, 0, "元日", true},
        {"and its substitute holiday", 2006, 1, 2, 1, 1, "振替休日", true},
        {"second Monday of January", 2006, 1, 9, 2, 1, "成人の日", true},
        {"敬老の日 2009", 2009, 9, 21, 4, 1, "敬老の日", true},
        {"citizens' holiday between two holidays", 2009, 9, 22, 4, 2, "国民の休日", true},
        {"autumnal equinox 2009", 2009, 9, 23, 4, 3, "秋分の日", true},
        {"the day after", 2009, 9, 24, 4, 4, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CalendarRig rig(row.year, row.month, 28);  // today well away from the cell
        rig.desk.calendar().drawMonthGrid();
        const DrawOp number = rig.cell(row.r, row.c);
        EXPECT_EQ(number.text, pad2(row.day));
        EXPECT_EQ(number.colour, row.red ? kRed : kFore);
        EXPECT_TRUE(number.bold);
        const auto names = rig.nameUnder(row.r, row.c);
        if (row.holiday.empty()) {
            EXPECT_TRUE(names.empty()) << names.front().str();
            continue;
        }
        ASSERT_EQ(names.size(), 1u) << rig.surface.dump();
        EXPECT_EQ(names[0].text, row.holiday);
        EXPECT_EQ(names[0].colour, kWhite);
        EXPECT_EQ(names[0].size, kNameSize);
        EXPECT_FALSE(names[0].bold);
        EXPECT_TRUE(rig.surface.state().fontBold);  // switched back on after each name
    }
}

struct TodayRow {
    const char* name;
    int day;
    int r, c;
    Colour box;
    std::string holiday;
};

TEST(CalendarGrid, TodayStandsInvertedInItsCellColour) {
    const TodayRow rows[] = {
        {"today on a holiday: red box, name still white", 5, 2, 2, kRed, "こどもの日"},
        {"today on a plain Sunday", 10, 3, 0, kRed, ""},
        {"today on a weekday", 20, 4, 3, kFore, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CalendarRig rig(2009, 5, row.day);
        rig.desk.calendar().drawMonthGrid();
        const auto boxes = rig.surface.ofKind(DrawOp::kFilledBox);
        ASSERT_EQ(boxes.size(), 1u) << rig.surface.dump();
        EXPECT_EQ(boxes[0].x, kColumnX[row.c]);
        EXPECT_EQ(boxes[0].y, kRowY[row.r]);
        EXPECT_EQ(boxes[0].width, 1906);
        EXPECT_EQ(boxes[0].height, 1906);
        EXPECT_EQ(boxes[0].colour, row.box);
        // The box comes first, then the number in the background colour on top of it.
        std::size_t boxAt = 0, numberAt = 0;
        for (std::size_t k = 0; k < rig.surface.ops.size(); ++k) {
            const auto& op = rig.surface.ops[k];
            if (op.kind == DrawOp::kFilledBox) boxAt = k;
            if (op.kind == DrawOp::kPrint && op.x == kColumnX[row.c] && op.y == kRowY[row.r])
                numberAt = k;
        }
        EXPECT_LT(boxAt, numberAt);
        const DrawOp number = rig.cell(row.r, row.c);
        EXPECT_EQ(number.text, pad2(row.day));
        EXPECT_EQ(number.colour, kBack);
        const auto names = rig.nameUnder(row.r, row.c);
        if (row.holiday.empty()) {
            EXPECT_TRUE(names.empty());
        } else {
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(names[0].text, row.holiday);
            EXPECT_EQ(names[0].colour, kWhite);
        }
    }
}

TEST(CalendarGrid, NoNamesAtFontUnitFour) {
    // The smallest window: gridLeft 0, gridTop 25, cell2 100, columns 143 apart.
    Rig rig;
    rig.sizeWindow(1200, 900);
    ASSERT_EQ(rig.desk.context().geo.fontUnit, 4);
    rig.clock.set(2009, 5, 20, 12, 0, 0);
    rig.desk.context().refreshMomentTexts();
    rig.desk.calendar().drawMonthGrid();
    for (const auto& op : rig.surface.prints()) {
        EXPECT_NE(op.colour, kWhite) << op.str();
        EXPECT_TRUE(op.bold) << op.str();
    }
    // 3 May (Sunday, 憲法記念日) and 5 May (こどもの日) are still red.
    bool sawThird = false, sawFifth = false;
    for (const auto& op : rig.surface.prints()) {
        if (op.x == 100 && op.y == 375 && op.text == " 3") sawThird = op.colour == kRed;
        if (op.x == 100 + 2 * 143 && op.y == 375 && op.text == " 5") sawFifth = op.colour == kRed;
    }
    EXPECT_TRUE(sawThird) << rig.surface.dump();
    EXPECT_TRUE(sawFifth) << rig.surface.dump();
}

struct MalformedRow {
    const char* name;
    std::string year, month;
    int dayNumbers;  // visible day numbers expected
};

TEST(CalendarGrid, UnreadableMonthTextsDrawNoDays) {
    const MalformedRow rows[] = {
        {"well-formed, with a leading space", "2009", " 2", 28},
        {"trailing space is fine too", "2009 ", "2 ", 28},
        {"empty texts", "", "", 0},
        {"letters", "20x9", "ab", 0},
        {"month 13", "2009", "13", 0},
        {"month 0", "2009", " 0", 0},
        {"year 0", "0", " 5", 0},
        {"a huge number", "99999999999999999999", " 5", 0},
        {"not a number at all", "nan", "inf", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CalendarRig rig(2009, 5, 20);
        rig.desk.context().momentTexts[0] = row.year;
        rig.desk.context().momentTexts[1] = row.month;
        rig.desk.calendar().drawMonthGrid();
        int headers = 0, days = 0;
        for (const auto& op : rig.surface.visiblePrints()) {
            if (op.size != 94) continue;  // holiday names
            if (op.y == kRowY[0]) {
                ++headers;
            } else {
                ++days;
            }
        }
        EXPECT_EQ(headers, 7);
        EXPECT_EQ(days, row.dayNumbers);
    }
}

TEST(CalendarBuild, ElevenStepsTitleThenGridThenIdle) {
    CalendarRig rig(2002, 12, 5, 14, 5, 9);
    rig.desk.setMode(36);
    EXPECT_EQ(rig.timer.interval(), 1);
    rig.desk.context().buildStep = 1;
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        rig.surface.reset();
        rig.tick();
        ASSERT_EQ(rig.surface.ops.size(), 2u) << rig.surface.dump();
        EXPECT_EQ(rig.surface.ops[0].kind, DrawOp::kBox);
        EXPECT_EQ(rig.surface.ops[1].x, 2964 + k * 1906);
        EXPECT_EQ(rig.desk.mode(), 36);
        EXPECT_EQ(rig.desk.context().buildStep, k + 1);
    }
    rig.surface.reset();
    rig.tick();
    EXPECT_EQ(rig.desk.mode(), 46);
    EXPECT_EQ(rig.timer.interval(), 500);
    EXPECT_EQ(rig.desk.context().buildStep, 12);
    EXPECT_EQ(rig.cell(1, 0).text, " 1");
    EXPECT_EQ(rig.cell(5, 2).text, "31");
    EXPECT_EQ(rig.surface.ofKind(DrawOp::kFilledBox).size(), 1u);
}

// Enters the calendar as mode 0 does and runs until it idles with the month drawn.
void enterFromStart(CalendarRig& rig) {
    rig.desk.setMode(31);
    rig.tick();  // mode 31: asks for a rebuild
    ASSERT_EQ(rig.desk.mode(), 46);
    ASSERT_EQ(rig.desk.context().paintCount, -3);
    rig.tick();  // the watcher starts the build
    ASSERT_EQ(rig.desk.mode(), 36);
    ASSERT_EQ(rig.desk.context().buildStep, 1);
    rig.tick(11);
    ASSERT_EQ(rig.desk.mode(), 46);
}

// Each new second redraws the time items from the first whose text changed: all three at the
// first second after the build, which reach over the weekday headers below them as they always
// have, and then the second alone, the minute with it, or all three at a new hour.
TEST(CalendarIdle, ASecondRedrawsTheTimeItemsFromTheFirstThatChanged) {
    CalendarRig rig(2002, 12, 5, 14, 58, 58);
    enterFromStart(rig);
    rig.surface.reset();
    rig.tick();  // the same second: nothing to do
    EXPECT_TRUE(rig.surface.ops.empty()) << rig.surface.dump();

    struct Second {
        const char* name;
        std::vector<std::string> texts;  // redrawn, each with its box first
    };
    const Second seconds[] = {
        {"the first second after the build", {"14時", "58分", "59秒"}},
        {"a new minute", {"59分", " 0秒"}},
        {"a second alone", {" 1秒"}},
    };
    for (const Second& second : seconds) {
        SCOPED_TRACE(second.name);
        if (second.texts.size() == 2)
            rig.clock.set(2002, 12, 5, 14, 59, 0);
        else
            rig.clock.advanceSeconds(1);
        rig.surface.reset();
        rig.tick();
        EXPECT_EQ(rig.desk.mode(), 46);
        const auto& ops = rig.surface.ops;
        ASSERT_EQ(ops.size(), 2 * second.texts.size()) << rig.surface.dump();
        const int first = 11 - static_cast<int>(second.texts.size());
        for (std::size_t k = 0; k < second.texts.size(); ++k) {
            EXPECT_EQ(ops[2 * k].kind, DrawOp::kBox);
            EXPECT_EQ(ops[2 * k].x, 2964 + (first + static_cast<int>(k)) * 1906);
            EXPECT_EQ(ops[2 * k + 1].text, second.texts[k]);
        }
    }
    rig.clock.set(2002, 12, 5, 15, 0, 0);
    rig.surface.reset();
    rig.tick();
    ASSERT_EQ(rig.surface.prints().size(), 3u) << rig.surface.dump();
    EXPECT_EQ(rig.surface.prints()[0].text, "15時");
}

TEST(CalendarIdle, MidnightRedrawsTheTimeThenRebuildsTheNewDay) {
    CalendarRig rig(2009, 5, 4, 23, 59, 59);
    enterFromStart(rig);
    rig.surface.reset();
    rig.clock.advanceSeconds(1);
    rig.tick();
    const auto& ops = rig.surface.ops;
    ASSERT_EQ(ops.size(), 7u) << rig.surface.dump();
    EXPECT_EQ(ops[1].text, " 0時");
    EXPECT_EQ(ops[3].text, " 0分");
    EXPECT_EQ(ops[5].text, " 0秒");
    EXPECT_EQ(ops[6].kind, DrawOp::kClear);
    EXPECT_EQ(rig.desk.mode(), 36);
    EXPECT_EQ(rig.desk.context().buildStep, 1);

    rig.surface.reset();
    rig.tick(11);
    EXPECT_EQ(rig.desk.mode(), 46);
    const auto boxes = rig.surface.ofKind(DrawOp::kFilledBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x, kColumnX[2]);  // 5 May, こどもの日: the new today, red
    EXPECT_EQ(boxes[0].colour, kRed);
}

TEST(CalendarIdle, PaintsInQuickSuccessionRebuildOnce) {
    CalendarRig rig(2002, 12, 5, 14, 5, 9);
    enterFromStart(rig);
    rig.surface.reset();
    rig.desk.onPaint();
    rig.desk.onPaint();
    rig.desk.onPaint();
    rig.tick();  // still painting: wait
    rig.desk.onPaint();
    rig.tick();  // one more came in: wait again
    EXPECT_EQ(rig.desk.mode(), 46);
    EXPECT_TRUE(rig.surface.ofKind(DrawOp::kClear).empty());
    rig.tick();  // settled
    EXPECT_EQ(rig.desk.mode(), 36);
    rig.tick(11);
    rig.tick(4);  // and it stays idle
    EXPECT_EQ(rig.desk.mode(), 46);
    EXPECT_EQ(rig.surface.ofKind(DrawOp::kClear).size(), 1u);
}

TEST(CalendarIdle, AnotherMonthHasNoTodayAndNoTimeUntilItComesBack) {
    CalendarRig rig(2009, 5, 20, 12, 34, 56);
    enterFromStart(rig);
    // What the next-month arrow does: the shown month's texts and a redraw request.
    rig.desk.context().monthOffset = 1;
    rig.desk.context().momentTexts[0] = "2009";
    rig.desk.context().momentTexts[1] = " 6";
    rig.desk.context().momentTexts[6] = "21";
    rig.desk.context().paintCount = -2;
    rig.surface.reset();
    rig.clock.advanceSeconds(1);
    rig.tick();
    ASSERT_EQ(rig.desk.mode(), 36);
    rig.tick(11);
    EXPECT_TRUE(rig.surface.ofKind(DrawOp::kFilledBox).empty()) << rig.surface.dump();
    for (int n = 8; n <= 10; ++n) {
        EXPECT_TRUE(rig.printsAt(2964 + n * 1906, 1430).at(0).text.empty());
    }
    EXPECT_EQ(rig.printsAt(2964 + 5 * 1906, 953).at(0).text, " 6");
    // June 2009 starts on a Monday; the 20th is a Saturday and shows plainly.
    EXPECT_EQ(rig.cell(3, 6).text, "20");
    EXPECT_EQ(rig.cell(3, 6).colour, kFore);

    // The seconds go on but the idle calendar of another month does not show them.
    rig.surface.reset();
    rig.clock.advanceSeconds(1);
    rig.tick();
    EXPECT_TRUE(rig.surface.ops.empty()) << rig.surface.dump();

    // Back to the present month: today and the time return.
    rig.desk.context().monthOffset = 0;
    rig.desk.context().paintCount = -1;
    rig.surface.reset();
    rig.tick();
    rig.tick(11);
    EXPECT_EQ(rig.desk.mode(), 46);
    const auto boxes = rig.surface.ofKind(DrawOp::kFilledBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x, kColumnX[3]);
    EXPECT_EQ(rig.printsAt(2964 + 10 * 1906, 1430).back().text, "58秒");
}

TEST(CalendarPresentDay, August2026HasMountainDayOnlyUnderThePresentDayCalendar) {
    // 1 August 2026 is a Saturday, so the 11th stands in row 3, column 2 (Tuesday).
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "present day" : "own calendar");
        CalendarRig rig(2026, 8, 20);
        rig.app.presentDay = on;
        rig.desk.calendar().drawMonthGrid();
        const DrawOp day = rig.cell(3, 2);
        EXPECT_EQ(day.text, "11");
        EXPECT_EQ(day.colour, on ? kRed : kFore);
        const auto names = rig.nameUnder(3, 2);
        ASSERT_EQ(names.size(), on ? 1u : 0u);
        if (on) {
            EXPECT_EQ(names[0].text, "山の日");
        }
    }
}

// Names too wide for their day's column, on the 1920 x 1080 grid: one line a little smaller, in
// the middle of the line a name of the normal size fills; a very long one on two lines, broken
// after a "の". Their neighbours stay as they always were.
TEST(CalendarNames, ANameWiderThanItsColumnIsFittedToIt) {
    struct Line {
        std::string text;
        int dy;
    };
    const struct {
        const char* name;
        std::array<int, 5> at;  // year, month and day of the holiday; row and column of its cell
        int size;
        std::vector<Line> lines;
    } rows[] = {
        {"enthronement day, 7 characters",
         {2019, 5, 1, 1, 3},
         17,
         {{"天皇の即位の日", kNameDy + 70}}},
        {"the citizens' holiday beside it",
         {2019, 5, 2, 1, 4},
         kNameSize,
         {{"国民の休日", kNameDy}}},
        {"6 characters, 振替休日 beside",
         {2008, 11, 23, 5, 0},
         20,
         {{"勤労感謝の日", kNameDy + 40}}},
        {"12 characters on two lines",
         {1993, 6, 9, 2, 3},
         14,
         {{"皇太子徳仁親王の", kNameDy}, {"結婚の儀", kNameDy + 280}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [y, m, d, r, c] = row.at;
        CalendarRig rig(y, m, 28);
        rig.app.presentDay = true;
        rig.desk.calendar().drawMonthGrid();
        EXPECT_EQ(rig.cell(r, c).text, pad2(d));
        std::vector<DrawOp> names;
        for (const auto& op : rig.surface.prints())
            if (op.x == kColumnX[c] && op.y > kRowY[r] && op.y < kRowY[r] + 1906)
                names.push_back(op);
        ASSERT_EQ(names.size(), row.lines.size()) << rig.surface.dump();
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(names[i].text, row.lines[i].text);
            EXPECT_EQ(names[i].y, kRowY[r] + row.lines[i].dy);
            EXPECT_EQ(names[i].size, row.size);
            EXPECT_EQ(names[i].colour, kWhite);
            EXPECT_FALSE(names[i].bold);
        }
    }
}

// Every holiday name of both calendars from 1948 to 2100, on the 1920 x 1080 and the 3840 x 2160
// grid: a name that leaves half a character before the next column is printed exactly as it
// always was; any other one is set so that it does, without reaching the next row. The gothic font
// sets each of these full-width characters one em wide.
TEST(CalendarNames, NoNameRunsIntoTheNextColumnAndThoseThatFitStayAsTheyWere) {
    auto characters = [](const std::string& s) {
        int n = 0;
        for (const char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        return n;
    };
    struct Grid {
        const char* name;
        double width, height;
        int colW, cell2, normal;
        std::set<std::string> fittedOwn, fittedPresent;
    };
    const Grid grids[] = {
        {"1920 x 1080",
         28800,
         16200,
         2723,
         1906,
         24,
         {"勤労感謝の日"},
         {"建国記念の日", "勤労感謝の日", "スポーツの日", "天皇の即位の日", "即位礼正殿の儀",
          "昭和天皇の大喪の礼", "皇太子明仁親王の結婚の儀", "皇太子徳仁親王の結婚の儀"}},
        {"3840 x 2160",
         57600,
         32400,
         5446,
         3812,
         48,
         {"勤労感謝の日"},
         {"建国記念の日", "勤労感謝の日", "スポーツの日", "天皇の即位の日", "即位礼正殿の儀",
          "昭和天皇の大喪の礼", "皇太子明仁親王の結婚の儀", "皇太子徳仁親王の結婚の儀"}},
    };
    for (const Grid& grid : grids) {
        for (const bool present : {false, true}) {
            SCOPED_TRACE(std::string(grid.name) + (present ? ", present day" : ", own calendar"));
            // One day of each name.
            std::map<std::string, std::array<int, 3>> days;
            const CalendarRules rules =
                present ? CalendarRules::kPresentDay : CalendarRules::kOriginal;
            for (int y = 1948; y <= 2100; ++y)
                for (int m = 1; m <= 12; ++m)
                    for (int d = 1; d <= daysInMonth(y, m); ++d) {
                        const std::string name = holidayName(y, m, d, rules);
                        if (!name.empty()) days.emplace(name, std::array<int, 3>{y, m, d});
                    }
            ASSERT_GE(days.size(), present ? 24u : 16u);
            std::set<std::string> fitted;
            for (const auto& [name, day] : days) {
                SCOPED_TRACE(name);
                Rig rig;
                rig.sizeWindow(grid.width, grid.height);
                rig.app.presentDay = present;
                rig.clock.set(day[0], day[1], day[2] == 28 ? 27 : 28, 12, 0, 0);
                rig.desk.context().refreshMomentTexts();
                rig.desk.calendar().drawMonthGrid();
                const auto prints = rig.surface.prints();
                const auto number = std::find_if(
                    prints.begin(), prints.end(),
                    [&](const DrawOp& op) { return op.text == pad2(day[2]) && op.colour == kRed; });
                ASSERT_NE(number, prints.end());
                std::vector<DrawOp> lines;
                for (auto it = number + 1; it != prints.end() && it->colour == kWhite; ++it)
                    lines.push_back(*it);
                ASSERT_FALSE(lines.empty());
                const int nameTop = number->y + roundEven(0.7 * grid.cell2);
                const bool fits =
                    characters(name) * grid.normal * 20 + grid.normal * 10 <= grid.colW;
                if (fits) {
                    ASSERT_EQ(lines.size(), 1u);
                    EXPECT_EQ(lines[0].str(),
                              "print x=" + std::to_string(number->x) + " y=" +
                                  std::to_string(nameTop) + " size=" + std::to_string(grid.normal) +
                                  " colour=FFFFFF font=ＭＳ ゴシック \"" + name + "\"");
                    continue;
                }
                fitted.insert(name);
                std::string joined;
                for (const DrawOp& line : lines) {
                    joined += line.text;
                    EXPECT_EQ(line.x, number->x);
                    EXPECT_LE(characters(line.text) * line.size * 20 + grid.normal * 10, grid.colW)
                        << line.str();
                    EXPECT_LE(line.y + line.size * 20, number->y + grid.cell2) << line.str();
                }
                EXPECT_EQ(joined, name);
                EXPECT_GE(lines.front().y, nameTop);
            }
            EXPECT_EQ(fitted, present ? grid.fittedPresent : grid.fittedOwn);
        }
    }
}

TEST(CalendarPresentDay, TitleShowsTodaysEraOrThatOfTheShownMonthsFirstDay) {
    const struct {
        const char* name;
        int y, m, d;
        int shift;
        const char* era;
        const char* eraYear;
    } rows[] = {
        {"today", 2026, 12, 20, 0, "令和", " 8年"},
        {"the first month of 令和, today", 2019, 5, 10, 0, "令和", "元年"},
        {"the month before, from its first day", 2019, 5, 10, -1, "平成", "31年"},
        {"the next month", 2019, 4, 10, 1, "令和", "元年"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CalendarRig rig(row.y, row.m, row.d);
        rig.app.presentDay = true;
        rig.desk.context().refreshMomentTexts();
        if (row.shift != 0) rig.desk.calendar().shiftMonth(row.shift);
        rig.surface.reset();
        rig.desk.calendar().drawTitleItem(3);
        rig.desk.calendar().drawTitleItem(4);
        const auto prints = rig.surface.prints();
        ASSERT_EQ(prints.size(), 2u);
        EXPECT_EQ(prints[0].text, row.era);
        EXPECT_EQ(prints[1].text, row.eraYear);
    }
}

}  // namespace
}  // namespace hoshi::test
