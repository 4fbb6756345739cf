// The mouse handlers: zones under the pointer, hover display, the actions of the chrome items,
// moving and resizing the window, the right-button show-all and the settings pass-through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"

namespace hoshi::test {
namespace {

// At 1920 x 1080 pixels (28800 x 16200 twips) a strip is cell2 = 1906 twips.
constexpr double kStrip = 1906;
constexpr double kTopY = 900;       // inside the top strip
constexpr double kBottomY = 15500;  // inside the bottom strip
constexpr double kMiddle = 8000;    // on no item

// The centre of menu slot n (1..7) and of swatch k (0..7).
double slotX(int n) {
    return (n - 1) * kStrip + kStrip / 2;
}
double swatchX(int k) {
    return k * kStrip + kStrip / 2;
}

void hover(Rig& rig, double x, double y, int buttons = 0) {
    rig.desk.onMouseMove(buttons, 0, x, y);
    rig.desk.onMouseMove(buttons, 0, x, y);
}

void click(Rig& rig, double x, double y) {
    hover(rig, x, y);
    rig.desk.onMouseDown(kLeftButton, 0, x, y);
    rig.desk.onMouseUp(kLeftButton, 0, x, y);
}

std::vector<std::string> texts(const std::vector<DrawOp>& ops) {
    std::vector<std::string> out;
    for (const auto& op : ops) out.push_back(op.text);
    return out;
}

struct ZoneRow {
    const char* name;
    double x, y;
    int zone;
};

void expectZones(Rig& rig, const std::vector<ZoneRow>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rig.desk.onMouseMove(0, 0, row.x, row.y);
        EXPECT_EQ(rig.desk.chrome().hoverZone(), row.zone);
    }
}

TEST(MouseZones, StripsCountFromBothEndsOfAFullScreenWindow) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    expectZones(rig, {
                         {"top-left corner is the first menu slot", 0, 0, 31},
                         {"1905.4 rounds down, still slot 1", 1905.4, kTopY, 31},
                         {"1905.5 rounds to the even 1906, slot 2", 1905.5, kTopY, 32},
                         {"slot 7, settings", slotX(7), kTopY, 37},
                         {"top strip column 8 holds nothing", slotX(8), kTopY, 0},
                         {"past column 8 counts from the right: nothing", slotX(9), kTopY, 0},
                         {"last twip of the top strip", 28799, 1905, 1},
                         {"close button starts one strip from the right", 26895, 0, 1},
                         {"exactly one strip from the right is maximise", 26894, 0, 2},
                         {"maximise starts two strips from the right", 24989, 0, 2},
                         {"exactly two strips from the right is nothing", 24988, 0, 0},
                         {"first row below the top strip", slotX(1), 1906, 0},
                         {"middle of the window", 14000, kMiddle, 0},
                         {"bottom strip starts one strip from the bottom", swatchX(0), 14295, 11},
                         {"exactly one strip from the bottom is nothing", swatchX(0), 14294, 0},
                         {"last twip, swatch 0", 0, 16199, 11},
                         {"swatch 7", swatchX(7), kBottomY, 18},
                         {"bottom strip column 9 holds nothing", swatchX(8), kBottomY, 0},
                         {"grip in the bottom-right corner", 28799, 16199, 21},
                         {"left of the grip is nothing", 26894, 16199, 0},
                         {"grip ends where the top strip would be counted", 28000, 14295, 21},
                     });
}

TEST(MouseZones, NarrowWindowCountsTheLeftColumnsFirst) {
    // 1200 x 900 twips: cell2 100, twelve strips across, so columns 5 to 8 from the left are
    // also columns -8 to -5 from the right.
    Rig rig;
    rig.sizeWindow(1200, 900);
    ASSERT_EQ(rig.desk.context().geo.cell2, 100);
    expectZones(rig, {
                         {"column 8 from the left is swatch 7", 750, 850, 18},
                         {"column 7 from the left is the settings label", 650, 50, 37},
                         {"column 8 in the top strip is nothing", 750, 50, 0},
                         {"column 9 counted from the right is nothing", 850, 850, 0},
                         {"grip", 1150, 850, 21},
                         {"close", 1150, 50, 1},
                         {"maximise", 1050, 50, 2},
                         {"first row under the top strip, counted from the bottom", 50, 100, 0},
                         {"bottom strip", 50, 801, 11},
                     });
}

TEST(MouseHover, ItemAppearsAtTheSecondMoveAndGoesAtTheFirstMoveOut) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    const double x = slotX(4);

    rig.desk.onMouseMove(0, 0, x, kTopY);
    EXPECT_TRUE(rig.surface.visiblePrints().empty()) << "the first move only notes the zone";

    rig.surface.reset();
    rig.desk.onMouseMove(0, 0, x + 10, kTopY);
    auto printed = rig.surface.visiblePrints();
    ASSERT_EQ(printed.size(), 2u) << rig.surface.dump();
    EXPECT_EQ(printed[1].text, " 暦");
    EXPECT_EQ(printed[1].colour, rig.app.curFore);
    EXPECT_EQ(printed[0].colour, kBlack);

    rig.surface.reset();
    rig.desk.onMouseMove(0, 0, x + 20, kTopY);
    EXPECT_TRUE(rig.surface.visiblePrints().empty()) << "a drawn item is not drawn again";

    rig.surface.reset();
    rig.desk.onMouseMove(0, 0, slotX(3), kTopY);
    EXPECT_EQ(rig.surface.dump(), "take layer 34 kept\n") << "moving on takes the old label away";

    rig.surface.reset();
    rig.desk.onMouseMove(0, 0, slotX(3), kTopY);
    printed = rig.surface.visiblePrints();
    ASSERT_EQ(printed.size(), 2u) << rig.surface.dump();
    EXPECT_EQ(printed[1].text, " 針");
    EXPECT_EQ(printed[1].colour, rig.app.curFore);
}

TEST(MouseHover, LeavingTheWindowInOneJumpPutsTheRaisedItemBack) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    hover(rig, 28500, kTopY);  // the close cross, drawn raised
    ASSERT_TRUE(rig.desk.chrome().hoverDrawn());
    rig.surface.reset();
    rig.desk.onMouseLeave();
    EXPECT_EQ(rig.desk.chrome().hoverZone(), 0);
    EXPECT_FALSE(rig.desk.chrome().hoverDrawn());
    EXPECT_EQ(rig.surface.dump(), "take layer 1 kept\n") << "only taken away";
    // Coming back, the item shows again at the second move as always.
    hover(rig, 28500, kTopY);
    EXPECT_TRUE(rig.desk.chrome().hoverDrawn());
}

TEST(MouseHover, AnItemClearedWithTheScreenIsNotErasedAndComesBackWhole) {
    for (const bool backOnIt : {false, true}) {
        SCOPED_TRACE(backOnIt ? "moved on the item again first" : "moved off at once");
        Rig rig;
        rig.sizeWindow(28800, 16200);
        rig.desk.setMode(46);
        hover(rig, slotX(7), kTopY);
        ASSERT_TRUE(rig.desk.chrome().hoverDrawn());
        // The watcher rebuilds the calendar from a cleared window, and the item's layer goes
        // with it.
        rig.desk.context().paintCount = -1;
        rig.tick();
        ASSERT_FALSE(rig.surface.ofKind(DrawOp::kClear).empty()) << rig.surface.dump();
        if (backOnIt) {
            // The next move on it draws the item whole, raised, in a layer of its own.
            rig.surface.reset();
            rig.desk.onMouseMove(0, 0, slotX(7), kTopY);
            const auto printed = rig.surface.visiblePrints();
            ASSERT_EQ(printed.size(), 2u) << rig.surface.dump();
            EXPECT_EQ(printed[0].colour, kBlack);
            EXPECT_EQ(printed[1].colour, rig.app.curFore);
            EXPECT_EQ(rig.surface.ops.front().str(), "begin layer 37");
        }
        // Moving off prints nothing, in no colour: the layer is taken, if it is there.
        rig.surface.reset();
        rig.desk.onMouseMove(0, 0, kMiddle, kMiddle);
        EXPECT_EQ(rig.surface.dump(),
                  std::string("take layer 37 ") + (backOnIt ? "kept\n" : "none\n"));
    }
}

TEST(MouseHover, RightButtonShowsAllAndHidesAllInOrder) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    hover(rig, slotX(4), kTopY);
    ASSERT_EQ(rig.desk.chrome().hoverDrawn(), 1);

    const std::vector<std::string> order = {"r",    "1",   "■",   "■", "■", "■",
                                            "■",    "■",   "■",   "■", "o", "情報",
                                            "文字", " 針", " 暦", "3", "4", "設定"};
    rig.surface.reset();
    rig.desk.onMouseDown(kRightButton, 0, slotX(4), kTopY);
    auto printed = rig.surface.visiblePrints();
    // The item under the pointer goes from raised to pressed first (a take and one print).
    ASSERT_EQ(printed.size(), 1u + 2 * order.size()) << rig.surface.dump();
    EXPECT_EQ(rig.surface.ops.front().str(), "take layer 34 kept");
    printed.erase(printed.begin());
    std::vector<DrawOp> glyphs, shadows;
    for (std::size_t i = 0; i < printed.size(); i += 2) {
        shadows.push_back(printed[i]);
        glyphs.push_back(printed[i + 1]);
    }
    EXPECT_EQ(texts(glyphs), order);
    for (const auto& s : shadows) EXPECT_EQ(s.colour, kBlack) << s.str();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(glyphs[2 + k].x, k * 1906) << "swatches left to right";
    EXPECT_EQ(glyphs[10].y, 14294) << "the grip sits in the bottom strip";

    // Releasing takes every item away, in the same order, and prints nothing.
    rig.surface.reset();
    rig.desk.onMouseUp(kRightButton, 0, slotX(4), kTopY);
    std::string takes;
    for (const int code : {1, 2, 11, 12, 13, 14, 15, 16, 17, 18, 21, 31, 32, 33, 34, 35, 36, 37})
        takes += "take layer " + std::to_string(code) + " kept\n";
    EXPECT_EQ(rig.surface.dump(), takes);

    // The hovered item was taken too, and stays away until something clears hoverDrawn.
    rig.surface.reset();
    rig.desk.onMouseMove(0, 0, slotX(4), kTopY);
    EXPECT_TRUE(rig.surface.visiblePrints().empty()) << rig.surface.dump();
    rig.desk.onMouseDown(kLeftButton, 0, slotX(4), kTopY);
    rig.desk.onMouseUp(kLeftButton, 0, slotX(4), kTopY);
    rig.surface.reset();
    rig.desk.onMouseMove(0, 0, slotX(4), kTopY);
    ASSERT_EQ(rig.surface.visiblePrints().size(), 2u) << rig.surface.dump();
}

TEST(MouseActions, PressedLookOnPressAndTheReleaseActsOnTheLastZone) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.desk.setMode(11);
    rig.desk.context().monthOffset = 3;

    hover(rig, slotX(7), kTopY);
    rig.surface.reset();
    rig.desk.onMouseDown(kLeftButton, 0, slotX(7), kTopY);
    auto printed = rig.surface.visiblePrints();
    ASSERT_EQ(printed.size(), 1u) << rig.surface.dump();
    EXPECT_EQ(printed[0].text, "設定");
    EXPECT_EQ(printed[0].colour, rig.app.curFore);
    EXPECT_EQ(printed[0].x, 6 * 1906 + 95) << "pressed: at the shadow place";

    hover(rig, slotX(4), kTopY, kLeftButton);
    rig.desk.onMouseUp(kLeftButton, 0, slotX(4), kTopY);
    EXPECT_EQ(rig.desk.mode(), 46) << "the calendar, not the settings screen";
    EXPECT_EQ(rig.desk.context().paintCount, -1);
    EXPECT_EQ(rig.desk.context().monthOffset, 0);
    EXPECT_EQ(rig.desk.chrome().hoverDrawn(), 0);
}

struct MenuRow {
    const char* name;
    int slot;
    int mode;
    int paintCount;  // after the release
    int monthOffset;
    bool rebuilt;  // the screen was rebuilt: the window cleared
};

TEST(MouseActions, MenuLabelsSwitchScreens) {
    const MenuRow rows[] = {
        {"情報: info screen, rebuilt from its first step", 1, 44, -1, 0, false},
        {"文字: back to the digital clock's own mode", 2, 12, 6, 3, true},
        {" 針: analog clock", 3, 21, 6, 3, true},
        {" 暦: calendar at the present month", 4, 46, -1, 0, false},
        {"設定: settings screen", 7, 50, 5, 3, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.sizeWindow(28800, 16200);
        rig.desk.setMode(11);
        rig.tick();  // the first second seen starts a roll, so the clock resumes in mode 12
        rig.desk.setMode(46);
        rig.desk.context().monthOffset = 3;
        rig.desk.context().paintCount = 5;
        hover(rig, slotX(row.slot), kTopY);
        rig.surface.reset();
        rig.desk.onMouseDown(kLeftButton, 0, slotX(row.slot), kTopY);
        rig.desk.onMouseUp(kLeftButton, 0, slotX(row.slot), kTopY);
        EXPECT_EQ(rig.desk.mode(), row.mode);
        EXPECT_EQ(rig.desk.context().paintCount, row.paintCount);
        EXPECT_EQ(rig.desk.context().monthOffset, row.monthOffset);
        EXPECT_EQ(rig.surface.ofKind(DrawOp::kClear).empty(), !row.rebuilt);
    }
}

TEST(MouseActions, CaptionButtonsCloseAndToggleMaximised) {
    Rig rig;
    rig.sizeWindow(28800, 16200);
    click(rig, 26000, kTopY);
    EXPECT_EQ(rig.window.windowState(), kMaximised);
    click(rig, 26000, kTopY);
    EXPECT_EQ(rig.window.windowState(), kNormal);
    EXPECT_EQ(rig.window.resizeEvents, 2);

    rig.surface.reset();
    click(rig, 28500, kTopY);
    EXPECT_TRUE(rig.window.unloaded);
    EXPECT_EQ(rig.window.unloadCalls, 1);
    EXPECT_TRUE(rig.store.has("F1", "WindowState")) << "the Unload event stored the window";
}

struct SwatchRow {
    const char* name;
    int k;
    Colour back, fore;
};

TEST(MouseActions, SwatchClickChangesBothColoursAndRebuilds) {
    const SwatchRow rows[] = {
        {"pair 0 follows the desktop", 0, 0xA56E3A, 0xFFEEBA},
        {"pair 1 black and grey", 1, 0x000000, 0xC0C0C0},
        {"pair 7 brick and peach", 7, 0x0040C0, 0xC0E0FF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.sizeWindow(28800, 16200);
        rig.desk.setMode(21);
        const auto before = rig.desk.context().paintCount;
        click(rig, swatchX(row.k), kBottomY);
        EXPECT_EQ(rig.app.curBack, row.back);
        EXPECT_EQ(rig.app.curFore, row.fore);
        EXPECT_EQ(rig.surface.state().back, row.back);
        EXPECT_EQ(rig.surface.state().fill, row.back);
        const auto clears = rig.surface.ofKind(DrawOp::kClear);
        ASSERT_FALSE(clears.empty()) << rig.surface.dump();
        EXPECT_EQ(clears.back().colour, row.back);
        EXPECT_EQ(rig.desk.context().paintCount, before + 1);
        EXPECT_EQ(rig.desk.mode(), 21);
    }
}

struct ShiftRow {
    const char* name;
    int slot;  // 5 previous, 6 next
    const char *year, *month, *era;
    const char *newYear, *newMonth, *newEra;
    int monthOffset;
};

TEST(MouseMonthShift, ArrowsPageTheCalendarAcrossYearEnds) {
    const ShiftRow rows[] = {
        {"next from May", 6, "2002", " 5", "14", "2002", " 6", "14", 1},
        {"previous from May", 5, "2002", " 5", "14", "2002", " 4", "14", -1},
        {"next from September reaches two digits", 6, "2002", " 9", "14", "2002", "10", "14", 1},
        {"next from December", 6, "2002", "12", "14", "2003", " 1", "15", 1},
        {"previous from January", 5, "2003", " 1", "15", "2002", "12", "14", -1},
        {"previous from January of 平成 10", 5, "1998", " 1", "10", "1997", "12", " 9", -1},
        {"next from December of 平成 9", 6, "1997", "12", " 9", "1998", " 1", "10", 1},
    };
    for (int mode : {46, 36}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " in mode " + std::to_string(mode));
            Rig rig;
            rig.sizeWindow(28800, 16200);
            rig.desk.setMode(static_cast<std::uint8_t>(mode));
            auto& t = rig.desk.context().momentTexts;
            t[0] = row.year;
            t[1] = row.month;
            t[6] = row.era;
            click(rig, slotX(row.slot), kTopY);
            EXPECT_EQ(t[0], row.newYear);
            EXPECT_EQ(t[1], row.newMonth);
            EXPECT_EQ(t[6], row.newEra);
            EXPECT_EQ(rig.desk.context().monthOffset, row.monthOffset);
            EXPECT_EQ(rig.desk.context().paintCount, -2);
            EXPECT_EQ(rig.desk.mode(), mode);
        }
    }
}

TEST(MouseMonthShift, ArrowsDoNothingOutsideTheCalendar) {
    for (int mode : {0, 10, 11, 12, 21, 31, 34, 44, 50, 51}) {
        for (int slot : {5, 6}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " slot " + std::to_string(slot));
            Rig rig;
            rig.sizeWindow(28800, 16200);
            rig.desk.setMode(static_cast<std::uint8_t>(mode));
            auto& t = rig.desk.context().momentTexts;
            t[0] = "2002";
            t[1] = "12";
            t[6] = "14";
            rig.desk.context().paintCount = 7;
            hover(rig, slotX(slot), kTopY);
            ASSERT_EQ(rig.surface.visiblePrints().size(), 2u) << "drawn on hover everywhere";
            rig.desk.onMouseDown(kLeftButton, 0, slotX(slot), kTopY);
            rig.desk.onMouseUp(kLeftButton, 0, slotX(slot), kTopY);
            EXPECT_EQ(t[0], "2002");
            EXPECT_EQ(t[1], "12");
            EXPECT_EQ(t[6], "14");
            EXPECT_EQ(rig.desk.context().monthOffset, 0);
            EXPECT_EQ(rig.desk.context().paintCount, 7);
        }
    }
}

TEST(MouseMonthShift, OddTextsAreReadWithoutFault) {
    const char* odd[] = {"",      "   ",         "x", "-", "+3", "99999999999999999999",
                         "12abc", "\xE5\xB9\xB4"};
    for (const char* text : odd) {
        SCOPED_TRACE(text);
        Rig rig;
        rig.sizeWindow(28800, 16200);
        rig.desk.setMode(46);
        auto& t = rig.desk.context().momentTexts;
        t[0] = text;
        t[1] = text;
        t[6] = text;
        click(rig, slotX(6), kTopY);
        click(rig, slotX(5), kTopY);
        EXPECT_EQ(t[1].size(), 2u) << t[1];
        EXPECT_EQ(rig.desk.context().monthOffset, 0);
    }
    // Text without digits counts as 0, so the next month of such a month is " 1".
    Rig rig;
    rig.sizeWindow(28800, 16200);
    rig.desk.setMode(46);
    rig.desk.context().momentTexts[1] = "x";
    click(rig, slotX(6), kTopY);
    EXPECT_EQ(rig.desk.context().momentTexts[1], " 1");
}

TEST(MouseDrag, BodyDragMovesTheNormalWindowAndTheGripResizesIt) {
    Rig rig;
    rig.sizeWindow(6000, 4500);  // cell2 500
    rig.window.pointer = -1;
    hover(rig, 3000, 2000);
    rig.desk.onMouseDown(kLeftButton, 0, 3000, 2000);
    EXPECT_EQ(rig.window.pointer, kPointerMove);
    rig.desk.onMouseMove(kLeftButton, 0, 3300, 1800);
    EXPECT_EQ(rig.window.top(), 295);
    EXPECT_EQ(rig.window.left(), 795);
    // The window has followed the pointer, which is back at the press point in the window.
    rig.desk.onMouseMove(kLeftButton, 0, 3000, 2000);
    EXPECT_EQ(rig.window.top(), 295);
    EXPECT_EQ(rig.window.left(), 795);
    rig.desk.onMouseUp(kLeftButton, 0, 3000, 2000);
    rig.desk.onMouseMove(0, 0, 3000, 2000);
    EXPECT_EQ(rig.window.pointer, kPointerDefault);

    hover(rig, 5800, 4300);
    rig.desk.onMouseDown(kLeftButton, 0, 5800, 4300);
    EXPECT_EQ(rig.window.pointer, kPointerResize);
    rig.desk.onMouseMove(kLeftButton, 0, 5900, 4400.4);
    EXPECT_EQ(rig.window.height(), 4600.4);
    EXPECT_EQ(rig.window.width(), 6100);
    rig.desk.onMouseMove(kLeftButton, 0, 5950, 4420);
    EXPECT_EQ(rig.window.height(), 4620.4) << "the step is measured from the rounded last point";
    EXPECT_EQ(rig.window.width(), 6150);
    EXPECT_EQ(rig.window.top(), 295) << "resizing keeps the corner";
    EXPECT_EQ(rig.desk.context().geo.cell, 256) << "each step rebuilt the grid for the new width";
}

TEST(MouseDrag, MaximisedWindowAndChromeItemsDoNotDrag) {
    {
        SCOPED_TRACE("maximised");
        Rig rig;
        rig.window.forceState(kMaximised);
        rig.desk.layOutGrid();
        hover(rig, 14000, kMiddle);
        rig.window.pointer = -1;  // a move without the left button set the default
        rig.desk.onMouseDown(kLeftButton, 0, 14000, kMiddle);
        rig.desk.onMouseMove(kLeftButton, 0, 14500, kMiddle + 500);
        hover(rig, 28700, 16100, kLeftButton);
        EXPECT_EQ(rig.window.pointer, -1) << "pointer shape unchanged";
        EXPECT_EQ(rig.window.windowState(), kMaximised);
        EXPECT_EQ(rig.window.resizeEvents, 0);
        rig.window.forceState(kNormal);
        EXPECT_EQ(rig.window.top(), 495);
        EXPECT_EQ(rig.window.left(), 495);
        EXPECT_EQ(rig.window.width(), 6000);
    }
    {
        SCOPED_TRACE("drag from a swatch");
        Rig rig;
        rig.sizeWindow(28800, 16200);
        hover(rig, swatchX(2), kBottomY);
        rig.desk.onMouseDown(kLeftButton, 0, swatchX(2), kBottomY);
        rig.desk.onMouseMove(kLeftButton, 0, swatchX(2) + 300, kBottomY + 200);
        EXPECT_EQ(rig.window.top(), 495);
        EXPECT_EQ(rig.window.left(), 495);
        EXPECT_EQ(rig.window.resizeEvents, 0);
    }
}

// The zone of each step is measured on the window before the step: a long step, or a shrink whose
// grip shrinks with the window, takes the pointer off the grip while the press still holds it.
TEST(MouseDrag, APressOnTheGripResizesWhateverThePointersSteps) {
    struct Step {
        double dx, dy;
        int count;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        double width, height;
    };
    // The normal 6000 x 4500 window (cell2 500), pressed 90 twips (6 px) inside its corner.
    const std::vector<Row> rows = {
        {"one big step down", {{0, 600, 1}}, 6000, 5100},
        {"one big growing diagonal", {{2250, 1650, 1}}, 8250, 6150},
        {"one big shrinking diagonal", {{-2250, -1650, 1}}, 3750, 2850},
        {"four shrinking steps left", {{-375, 0, 4}}, 4500, 4500},
        {"many small shrinking steps", {{-60, -45, 25}}, 4500, 3375},
        {"small steps out and back", {{105, 75, 10}, {-105, -75, 10}}, 6000, 4500},
        {"past the minimum", {{-6000, -4500, 1}, {-300, -300, 3}}, kMinWidth, kMinHeight},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.sizeWindow(6000, 4500);
        double x = 5910, y = 4410;
        hover(rig, x, y);
        ASSERT_EQ(rig.desk.chrome().hoverZone(), 21);
        rig.desk.onMouseDown(kLeftButton, 0, x, y);
        for (const Step& step : row.steps) {
            for (int i = 0; i < step.count; ++i) {
                x += step.dx;
                y += step.dy;
                rig.desk.onMouseMove(kLeftButton, 0, x, y);
                EXPECT_EQ(rig.window.pointer, kPointerResize);
            }
        }
        rig.desk.onMouseUp(kLeftButton, 0, x, y);
        EXPECT_EQ(rig.window.top(), 495) << "the window's corner stays";
        EXPECT_EQ(rig.window.left(), 495);
        EXPECT_EQ(rig.window.width(), row.width);
        EXPECT_EQ(rig.window.height(), row.height);
    }
}

TEST(MouseDrag, AGripPressLetGoOverAnotherItemDoesNotActOnIt) {
    Rig rig;
    rig.sizeWindow(6000, 4500);
    rig.desk.layOutGrid();
    const Colour back = rig.app.curBack;
    hover(rig, 5910, 4410);
    rig.desk.onMouseDown(kLeftButton, 0, 5910, 4410);
    // Stopped at the minimum of 1200 x 900 (cell2 100), the pointer rests on the second swatch.
    hover(rig, 150, 850, kLeftButton);
    ASSERT_EQ(rig.desk.chrome().hoverZone(), 12);
    rig.desk.onMouseUp(kLeftButton, 0, 150, 850);
    EXPECT_EQ(rig.app.curBack, back) << "the colours stay";
    EXPECT_EQ(rig.window.width(), kMinWidth);
    EXPECT_EQ(rig.window.top(), 495);
    EXPECT_EQ(rig.window.left(), 495);
}

TEST(MouseDrag, LettingGoOfTheGripDrawsTheScreenOnceOnTheFinalGrid) {
    Rig rig;
    rig.sizeWindow(6000, 4500);
    rig.desk.setMode(11);
    hover(rig, 5800, 4300);
    rig.desk.onMouseDown(kLeftButton, 0, 5800, 4300);
    rig.surface.reset();
    rig.desk.onMouseMove(kLeftButton, 0, 5900, 4400);
    EXPECT_EQ(rig.surface.ofKind(DrawOp::kClear).size(), 2u) << "one clear for each bound";
    EXPECT_TRUE(rig.surface.prints().empty()) << "nothing drawn while the grip is held";
    rig.surface.reset();
    rig.desk.onMouseUp(kLeftButton, 0, 5900, 4400);
    ASSERT_EQ(rig.surface.ofKind(DrawOp::kClear).size(), 1u) << rig.surface.dump();
    // The labels stand on the grid of the 6100 x 4600 window.
    const Geometry& geo = rig.desk.context().geo;
    EXPECT_EQ(geo.cell, 254);
    const auto prints = rig.surface.visiblePrints();
    ASSERT_FALSE(prints.empty());
    EXPECT_EQ(prints.front().x, geo.gridLeft + 3 * geo.cell2);
    EXPECT_EQ(prints.front().text, "時");
}

TEST(MouseSettings, ASettingsItemOverASwatchTakesThePress) {
    // The 400 x 300 configuration window: cell 250, the grid 125 twips from the top. The lower
    // edge of [キャンセル] (row 15, from column 14) lies in swatch 18 (x 3500..4000, y > 4000).
    Rig rig;
    rig.sizeWindow(6000, 4500);
    rig.desk.setMode(50);
    rig.tick();
    const auto pointAt = [&](int row, int column, double dy) {
        return std::pair{column * 250.0 + 100, 125 + row * 250.0 + dy};
    };
    const auto clickAt = [&](std::pair<double, double> p) { click(rig, p.first, p.second); };
    clickAt(pointAt(14, 8, 125));  // [レジストリを削除して終了]
    rig.tick(2);
    ASSERT_TRUE(rig.desk.settings().asking());
    const Colour back = rig.app.curBack;
    const auto cancel = pointAt(15, 14, 200);
    hover(rig, cancel.first, cancel.second);
    ASSERT_EQ(rig.desk.chrome().hoverZone(), 18);
    rig.desk.onMouseDown(kLeftButton, 0, cancel.first, cancel.second);
    rig.desk.onMouseUp(kLeftButton, 0, cancel.first, cancel.second);
    EXPECT_FALSE(rig.desk.settings().asking()) << "the question is withdrawn";
    EXPECT_EQ(rig.app.curBack, back) << "and the swatch beneath did nothing";

    // Where no settings item lies, the same swatch still changes the colours.
    rig.tick(2);
    clickAt(pointAt(16, 15, 100));
    EXPECT_NE(rig.app.curBack, back);
}

TEST(MouseSettings, PressesAndReleasesReachTheSettingsScreenInMode51) {
    // Row 8, column 8 of the grid is the check box of option 7.
    Rig rig;
    rig.sizeWindow(28800, 16200);
    const double x = 2964 + 8 * 953 + 400, y = 8 * 953 + 400;
    rig.app.options[7] = 1;
    rig.desk.setMode(51);
    hover(rig, x, y);
    rig.surface.reset();
    rig.desk.onMouseDown(kLeftButton, 0, x, y);
    EXPECT_EQ(rig.app.options[7], 0);
    auto printed = rig.surface.visiblePrints();
    ASSERT_FALSE(printed.empty()) << rig.surface.dump();
    EXPECT_EQ(printed.back().text, "■") << "pressed look with the glyph from before the press";

    rig.surface.reset();
    rig.desk.onMouseUp(kLeftButton, 0, x, y);
    printed = rig.surface.visiblePrints();
    ASSERT_FALSE(printed.empty()) << rig.surface.dump();
    EXPECT_EQ(printed.back().text, "□");

    // On another screen the same press and release neither change the option nor draw a box.
    rig.desk.setMode(11);
    rig.surface.reset();
    rig.desk.onMouseDown(kLeftButton, 0, x, y);
    rig.desk.onMouseUp(kLeftButton, 0, x, y);
    EXPECT_EQ(rig.app.options[7], 0);
    EXPECT_TRUE(rig.surface.visiblePrints().empty()) << rig.surface.dump();
}

}  // namespace
}  // namespace hoshi::test
