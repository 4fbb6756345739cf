// The places and sizes of the digital clock's items and labels on the grid, and the print
// primitive.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace hoshi::test {
namespace {

constexpr Colour kFore = 0x2040E0;
constexpr Colour kBack = 0x103050;

struct Placed {
    const char* name;
    int index;
    int x, y;
    int size;
    const char* text;
};

// A 1920 x 1080 window: gridLeft 2964, gridTop 0, cell 953, cell2 1906, fontUnit 94.
void sizeFullHd(Rig& rig) {
    rig.app.curFore = kFore;
    rig.app.curBack = kBack;
    rig.sizeWindow(28800, 16200);
    ASSERT_EQ(rig.form.geo.gridLeft, 2964);
    ASSERT_EQ(rig.form.geo.gridTop, 0);
    ASSERT_EQ(rig.form.geo.cell, 953);
    ASSERT_EQ(rig.form.geo.fontUnit, 94);
}

TEST(TextGrid, LabelsPrintInOrderAtTheirGridPlaces) {
    Rig rig;
    sizeFullHd(rig);
    rig.form.KihonH();

    const Placed rows[] = {
        {"1 after the hour", 1, 8682, 2859, 94, "時"},
        {"2 after the minute", 2, 14400, 2859, 94, "分"},
        {"3 after the second", 3, 18212, 2859, 94, "秒"},
        {"4 after the 12-hour hour", 4, 10588, 5718, 94, "時"},
        {"5 after the year", 5, 8682, 8577, 94, "年"},
        {"6 after the month", 6, 8682, 13342, 94, "月"},
        {"7 after the day", 7, 14400, 13342, 94, "日"},
        {"8 before the era year", 8, 12494, 8577, 94, "平成"},
        {"9 after the era year", 9, 18212, 8577, 94, "年"},
        {"10 after the weekday (example)", 10, 20118, 13342, 94, "曜日"},
    };
    const auto prints = rig.surface.prints();
    ASSERT_EQ(prints.size(), std::size(rows)) << rig.surface.dump();
    ASSERT_EQ(rig.surface.ops.size(), prints.size()) << "labels only print";
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const auto& row = rows[k];
        SCOPED_TRACE(row.name);
        const auto& op = prints[k];
        EXPECT_EQ(op.x, row.x);
        EXPECT_EQ(op.y, row.y);
        EXPECT_EQ(op.size, row.size);
        EXPECT_EQ(op.colour, kFore);
        EXPECT_EQ(op.text, row.text);
    }
}

TEST(TextGrid, ItemsAreLaidOutAndPrintedAtTheirGridPlaces) {
    Rig rig;
    sizeFullHd(rig);
    const char* texts[10] = {"2002", "12", " 5", "14", " 5", " 9", "14", "木", "午後", " 2"};
    for (int i = 0; i < 10; ++i) rig.form.digits.itemText[i][0] = texts[i];
    rig.form.digits.itemText[5][1] = "old text is not printed";
    rig.form.ubsh();

    const Placed rows[] = {
        {"0 year", 0, 4870, 8577, 94, "2002"},
        {"1 month, double", 1, 4870, 11436, 188, "12"},
        {"2 day, double", 2, 10588, 11436, 188, " 5"},
        {"3 hour, double (example)", 3, 4870, 953, 188, "14"},
        {"4 minute, double", 4, 10588, 953, 188, " 5"},
        {"5 second", 5, 16306, 2859, 94, " 9"},
        {"6 era year", 6, 16306, 8577, 94, "14"},
        {"7 weekday, double", 7, 16306, 11436, 188, "木"},
        {"8 half of the day", 8, 4870, 5718, 94, "午後"},
        {"9 12-hour hour (example)", 9, 8682, 5718, 94, " 2"},
    };
    const auto prints = rig.surface.prints();
    ASSERT_EQ(prints.size(), 10u) << rig.surface.dump();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto& op = prints[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(op.x, row.x);
        EXPECT_EQ(op.y, row.y);
        EXPECT_EQ(op.size, row.size);
        EXPECT_EQ(op.colour, kFore);
        EXPECT_EQ(op.text, row.text);
        const auto& d = rig.form.digits;
        EXPECT_EQ(d.itemX[row.index], row.x);
        EXPECT_EQ(d.itemY[row.index], row.y);
        EXPECT_EQ(d.itemSize[row.index], row.size);
        EXPECT_EQ(d.itemScale[row.index], row.size / 94);

        int x = -1, y = -1;
        EXPECT_EQ(rig.form.mJoho(row.index, x, y), row.size / 94);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
    }
}

TEST(TextGrid, FreshWindowLaysOutEveryItemAndShowsNothing) {
    Rig rig;
    sizeFullHd(rig);
    ASSERT_EQ(rig.form.digits.itemScale[5], 0);
    rig.form.ubsh();
    EXPECT_TRUE(rig.surface.visiblePrints().empty()) << rig.surface.dump();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(rig.form.digits.itemScale[i], 0);
        EXPECT_EQ(rig.form.digits.itemSize[i], rig.form.digits.itemScale[i] * 94);
    }
}

TEST(TextGrid, ReprintAfterResizeUsesTheNewGrid) {
    Rig rig;
    sizeFullHd(rig);
    rig.form.digits.itemText[3][0] = "14";
    rig.form.ubsh();

    // The smallest window: cell 50, cell2 100, gridTop 25, gridLeft 0, fontUnit 4.
    rig.sizeWindow(1200, 900);
    rig.surface.reset();
    rig.form.ubsh();
    rig.form.Kihon2H(10);
    const auto prints = rig.surface.prints();
    ASSERT_EQ(prints.size(), 11u);
    EXPECT_EQ(prints[3].str(),
              "print x=100 y=75 size=8 colour=2040E0 font=ＭＳ ゴシック bold \"14\"");
    EXPECT_EQ(rig.form.digits.itemX[3], 100);
    EXPECT_EQ(rig.form.digits.itemY[3], 75);
    EXPECT_EQ(rig.form.digits.itemSize[3], 8);
    EXPECT_EQ(prints[10].x, 900);
    EXPECT_EQ(prints[10].y, 725);
    EXPECT_EQ(prints[10].size, 4);
}

TEST(TextGrid, HyoujiSetsSizeColourAndPenAndKeepsTheFont) {
    Rig rig;
    rig.surface.setFontName(kSymbolFont);
    rig.surface.setFontBold(false);
    rig.form.hyouji(-30, 70000, "", 0x123456, 47.5);
    rig.form.hyouji(10, 20, "秒", 0x654321, 12);

    const auto prints = rig.surface.prints();
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].x, -30);
    EXPECT_EQ(prints[0].y, 70000);
    EXPECT_EQ(prints[0].size, 47.5);
    EXPECT_EQ(prints[0].colour, 0x123456u);
    EXPECT_TRUE(prints[0].text.empty());
    EXPECT_EQ(prints[1].str(), "print x=10 y=20 size=12 colour=654321 font=Marlett \"秒\"");
    // Size and colour stay as set for whoever prints next.
    EXPECT_EQ(rig.surface.state().fontSize, 12);
    EXPECT_EQ(rig.surface.state().fore, 0x654321u);
}

}  // namespace
}  // namespace hoshi::test
