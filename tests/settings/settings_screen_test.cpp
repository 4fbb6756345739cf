// The settings screen driven as the mouse drives it: a press and a release at the centre of a
// cell, on a 1920 x 1080-pixel window (gridLeft 2964, gridTop 0, cell 953, fontUnit 94).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/settings_io.h"
#include "support/fakes.h"

namespace hoshi::test {
namespace {

// Positions are in window units, 15 to a pixel (28800 / 1920). 24 columns of 953 make 22872, and
// 2964 on either side of them fills the 28800 exactly.
constexpr int kLeft = 2964;
constexpr int kCell = 953;
constexpr double kSize = 47;  // fontUnit 94 / 2
constexpr Colour kFore = 0xFFC0C0;

// Gives the left edge of a column, counted from 0: column 8 starts at 2964 + 8 * 953 = 10588. The
// result is an int, so the lookups below can compare it with recorded positions by plain equality.
int cellX(int column) {
    return kLeft + column * kCell;
}
// Rows also count from 0 and have no offset, as gridTop is 0: row 3 starts at 2859.
int cellY(int row) {
    return row * kCell;
}

// How a cell was last drawn by drawSettingsText: its character and look (1 normal, 2 pressed, 0 not
// drawn as an item since the last clear).
struct CellLook {
    std::string text;
    int look = 0;
};

// A settings screen that has been laid out and drawn once with the given stored options. Tests
// build a new one for each case, because presses change the options, the mode and the recorded
// drawing, and these would leak into the next case.
struct Screen {
    explicit Screen(std::uint8_t launchMode = 0, const std::map<int, std::string>& options = {}) {
        // The options go into the store under their decimal index, and must be there before the
        // tick below, which is what reads them. Options left out of the map take their defaults.
        for (const auto& [i, text] : options)
            rig.store.put(kOptionsSection, std::to_string(i), text);
        rig.app.launchMode = launchMode;
        // The colours as Load leaves them: the fill colour always equals the background.
        rig.surface.setFillColour(rig.app.curBack);
        rig.surface.setBackColour(rig.app.curBack);
        rig.surface.setForeColour(rig.app.curFore);
        // The size has to be set before the first drawing: until the window is laid out the cell
        // size is 0 and there is no grid to draw on or to hit.
        rig.sizeWindow(28800, 16200);
        rig.desk.setMode(50);
        rig.tick();  // mode 50 reads the options and draws the screen
    }

    // The last argument is 2 for a press and 1 for a release, the same numbers as the looks they
    // leave behind. The point is the cell's centre: column 8 of row 3 is pressed at 10588 + 476 =
    // 11064, 2859 + 476 = 3335.
    void press(int row, int column) {
        rig.desk.settings().pressSettingsItem(cellX(column) + kCell / 2, cellY(row) + kCell / 2, 2);
    }
    void release(int row, int column) {
        rig.desk.settings().pressSettingsItem(cellX(column) + kCell / 2, cellY(row) + kCell / 2, 1);
    }
    void click(int row, int column) {
        press(row, column);
        release(row, column);
    }

    // Reads the state of a cell back from the recorded drawing. It walks backwards to the newest
    // box at the cell's corner, then judges the prints that follow it. Row texts are printed
    // without a box, so a cell holding only a label gives look 0.
    CellLook look(int row, int column) const {
        const int x = cellX(column), y = cellY(row);
        const auto& ops = rig.surface.ops;
        // Starting at the end means that when no box is found the loop over the prints does not
        // run and the empty look is returned.
        std::size_t start = ops.size();
        for (std::size_t i = ops.size(); i-- > 0;) {
            const auto& op = ops[i];
            // Anything drawn before the last clear is no longer on the screen, so the search must
            // not go past it.
            if (op.kind == DrawOp::kClear) break;
            if (op.kind == DrawOp::kBox && op.x == x && op.y == y) {
                start = i;
                break;
            }
        }
        std::vector<DrawOp> prints;
        for (std::size_t i = start; i < ops.size(); ++i) {
            const auto& op = ops[i];
            if (op.kind != DrawOp::kPrint) continue;
            // A character is printed at the corner or 30 units up and left of it. Other cells lie
            // a multiple of 953 away, so their prints can't match either position.
            if ((op.x == x && op.y == y) || (op.x == x - 30 && op.y == y - 30))
                prints.push_back(op);
        }
        // Normal look: a black shadow at the corner first, then the same character in the
        // foreground colour 30 units up and left. The order counts, since the later print lies on
        // top.
        if (prints.size() == 2 && prints[0].x == x && prints[0].colour == kBlack &&
            prints[1].x == x - 30 && prints[1].colour == kFore && prints[0].text == prints[1].text)
            return {prints[1].text, 1};
        // Pressed look: a single print in the foreground colour, at the place where the shadow
        // would be, so the character seems pushed in.
        if (prints.size() == 1 && prints[0].x == x && prints[0].colour == kFore)
            return {prints[0].text, 2};
        // Any other set of prints also counts as not drawn, so a wrong colour, offset or number of
        // prints shows up as look 0 and an empty text.
        return {};
    }
    std::string glyph(int row, int column) const { return look(row, column).text; }

    Rig rig;
};

// Row comes first, as in the parameters of press, release and look.
struct Cell {
    int row, column;
};
// The order matters: entry i of this group belongs to option 1 + i, and entry i of kGroupB to
// option 4 + i. The cell {5, 12} is therefore option 5.
const Cell kGroupA[] = {{3, 8}, {3, 12}, {3, 16}};
const Cell kGroupB[] = {{5, 8}, {5, 12}, {6, 8}};

TEST(SettingsScreen, DrawsTheRowTextsOneCharacterPerCellAndTheItems) {
    Screen s;
    ASSERT_EQ(s.rig.desk.mode(), 51);
    ASSERT_FALSE(s.rig.surface.ops.empty());
    // The drawing must begin with a clear, because look stops its search there.
    EXPECT_EQ(s.rig.surface.ops.front().kind, DrawOp::kClear);

    struct Row {
        int row, column;
        const char* text;
    };
    // Character j of a row text lies in column j + 1.
    const Row texts[] = {
        {1, 2, "　"},  {1, 6, "-"},  {1, 7, "-"},   {1, 9, "設"},  {1, 13, "-"},
        {3, 2, "初"},  {3, 9, "文"}, {3, 13, "針"}, {3, 17, "暦"}, {5, 2, "サ"},
        {5, 15, "化"}, {6, 9, "終"}, {6, 21, "。"}, {8, 2, "色"},  {8, 19, "。"},
        {9, 2, "暦"},  {9, 9, "現"}, {9, 20, "。"}, {11, 3, "ス"}, {11, 17, "る"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(std::to_string(t.row) + "," + std::to_string(t.column));
        bool found = false;
        // Prints that lie in the right cell but hold another text are passed over, so a wrong
        // character ends as not found, with the whole drawing in the message.
        for (const auto& op : s.rig.surface.prints()) {
            if (op.x == cellX(t.column) && op.y == cellY(t.row) && op.text == t.text) {
                found = true;
                EXPECT_EQ(op.size, kSize);
                EXPECT_EQ(op.colour, kFore);
            }
        }
        EXPECT_TRUE(found) << s.rig.surface.dump();
    }
    // Every print is one character: rows and buttons are laid out cell by cell.
    for (const auto& op : s.rig.surface.prints()) {
        const auto lead = static_cast<unsigned char>(op.text.at(0));
        // The first byte of a UTF-8 character tells its length: below 0x80 one byte, from 0xF0
        // four, from 0xE0 three, otherwise two. A kanji such as 設 must be 3 bytes long, and a
        // print of two characters would exceed its length.
        const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        EXPECT_EQ(op.text.size(), len) << op.str();
    }
    // Nothing on row 15 while the question is not asked.
    for (const auto& op : s.rig.surface.prints()) EXPECT_NE(op.y, cellY(15)) << op.str();

    // The items with the default options, all in the normal look.
    const std::pair<Cell, const char*> items[] = {
        {{3, 8}, "■"},  {{3, 12}, "□"}, {{3, 16}, "□"},  {{5, 8}, "□"},   {{5, 12}, "■"},
        {{6, 8}, "□"},  {{8, 8}, "■"},  {{11, 2}, "□"},  {{14, 2}, "["},  {{14, 3}, "決"},
        {{14, 5}, "]"}, {{14, 7}, "["}, {{14, 8}, "レ"}, {{14, 20}, "]"}, {{9, 8}, "□"},
    };
    for (const auto& [cell, text] : items) {
        SCOPED_TRACE(std::to_string(cell.row) + "," + std::to_string(cell.column));
        const CellLook l = s.look(cell.row, cell.column);
        EXPECT_EQ(l.text, text);
        EXPECT_EQ(l.look, 1);
    }
}

// Calls the drawing directly to fix the exact operations that look relies on. A box in the
// background colour comes first and wipes the cell, and the next character starts one cell further
// right: 1000 + 953 = 1953. Look 3 draws the box alone, which erases the cell.
TEST(SettingsScreen, CellDrawingLooks) {
    Screen s;
    s.rig.surface.reset();
    s.rig.desk.settings().drawSettingsText("[は", 1000, 2000, 1);
    s.rig.desk.settings().drawSettingsText("い", 1000, 5000, 2);
    s.rig.desk.settings().drawSettingsText("x", 1000, 8000, 3);
    const std::vector<std::string> expected = {
        "box x=1000 y=2000 w=953 h=953 colour=C00000 fill=C00000",
        "print x=1000 y=2000 size=47 colour=000000 font=ＭＳ ゴシック bold \"[\"",
        "print x=970 y=1970 size=47 colour=FFC0C0 font=ＭＳ ゴシック bold \"[\"",
        "box x=1953 y=2000 w=953 h=953 colour=C00000 fill=C00000",
        "print x=1953 y=2000 size=47 colour=000000 font=ＭＳ ゴシック bold \"は\"",
        "print x=1923 y=1970 size=47 colour=FFC0C0 font=ＭＳ ゴシック bold \"は\"",
        "box x=1000 y=5000 w=953 h=953 colour=C00000 fill=C00000",
        "print x=1000 y=5000 size=47 colour=FFC0C0 font=ＭＳ ゴシック bold \"い\"",
        "box x=1000 y=8000 w=953 h=953 colour=C00000 fill=C00000",
    };
    std::vector<std::string> actual;
    for (const auto& op : s.rig.surface.ops) actual.push_back(op.str());
    EXPECT_EQ(actual, expected);
}

TEST(SettingsScreen, EachRadioGroupAlwaysHasExactlyOneFilledBox) {
    // The presses below start from the defaults, options 1 and 5. The second press on {3, 12} must
    // leave it filled: a radio box can't be switched off by its own press, only by choosing
    // another box of its group.
    Screen s;
    // Presses in either group, including boxes that are already filled.
    const Cell presses[] = {{3, 12}, {3, 12}, {5, 8}, {3, 16}, {6, 8}, {3, 8}, {5, 12}, {6, 8}};
    for (const auto& p : presses) {
        SCOPED_TRACE(std::to_string(p.row) + "," + std::to_string(p.column));
        s.click(p.row, p.column);
        EXPECT_EQ(s.glyph(p.row, p.column), "■");
        // Both groups are checked after each click, so a press in one that disturbed the other
        // would be caught.
        for (const auto* group : {kGroupA, kGroupB}) {
            int filled = 0, on = 0;
            for (int i = 0; i < 3; ++i) {
                const std::string g = s.glyph(group[i].row, group[i].column);
                filled += g == "■";
                EXPECT_TRUE(g == "■" || g == "□") << g;
                // The arrays decay to pointers in the loop's list, so this comparison tells by
                // address which group is at hand. For {6, 8}, i is 2 and the option 4 + 2 = 6.
                const int option = (group == kGroupA ? 1 : 4) + i;
                on += s.rig.app.options[option] == 1;
                EXPECT_EQ(g == "■", s.rig.app.options[option] == 1);
            }
            EXPECT_EQ(filled, 1);
            EXPECT_EQ(on, 1);
        }
    }
}

TEST(SettingsScreen, Option8OnSelectsMaximisedAndOffChangesNothingElse) {
    Screen s;
    // Option 5 is on by default, so the group is first moved to option 6. Otherwise the switch
    // back to option 5 by option 8 could not be seen.
    s.click(6, 8);  // group B at 終了時のサイズ
    auto before = s.rig.app.options;

    s.click(11, 2);
    EXPECT_EQ(s.rig.app.options[8], 1);
    EXPECT_EQ(s.glyph(11, 2), "■");
    EXPECT_EQ(s.rig.app.options[4], 0);
    EXPECT_EQ(s.rig.app.options[5], 1);
    EXPECT_EQ(s.rig.app.options[6], 0);
    EXPECT_EQ(s.glyph(5, 8), "□");
    EXPECT_EQ(s.glyph(5, 12), "■");
    EXPECT_EQ(s.glyph(6, 8), "□");
    for (int i : {0, 1, 2, 3, 7, 9, 10}) EXPECT_EQ(s.rig.app.options[i], before[i]) << i;

    // Option 4 is chosen while option 8 stays on. Turning option 8 off must then keep option 4,
    // neither returning to option 6 nor forcing option 5 again.
    s.click(5, 8);  // back to 標準, then option 8 off
    before = s.rig.app.options;
    // Clears the record so that the box check below sees only what the click on option 8 draws.
    s.rig.surface.reset();
    s.click(11, 2);
    EXPECT_EQ(s.rig.app.options[8], 0);
    before[8] = 0;
    EXPECT_EQ(s.rig.app.options, before);
    // Only the box of option 8 itself was drawn.
    for (const auto& op : s.rig.surface.ofKind(DrawOp::kBox)) {
        EXPECT_EQ(op.x, cellX(2));
        EXPECT_EQ(op.y, cellY(11));
    }
}

// The option changes at the press, but the glyph drawn then is still the old one. The release
// draws the cell again from the current option, which is when the new glyph appears.
TEST(SettingsScreen, PressShowsTheOldGlyphPressedAndReleaseTheNewOne) {
    struct Row {
        const char* name;
        Cell cell;
        const char* before;
        const char* after;
    };
    const Row rows[] = {
        {"radio box going on", {3, 12}, "□", "■"},
        {"radio box already on", {5, 12}, "■", "■"},
        {"toggle going off", {8, 8}, "■", "□"},
        {"toggle going on", {11, 2}, "□", "■"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Screen s;
        s.press(row.cell.row, row.cell.column);
        CellLook l = s.look(row.cell.row, row.cell.column);
        EXPECT_EQ(l.text, row.before);
        EXPECT_EQ(l.look, 2);
        s.release(row.cell.row, row.cell.column);
        l = s.look(row.cell.row, row.cell.column);
        EXPECT_EQ(l.text, row.after);
        EXPECT_EQ(l.look, 1);
    }
}

// A release acts on the cell under it, not on the one pressed. The pressed cell therefore keeps
// its old glyph and pressed look, although its option is already on.
TEST(SettingsScreen, ReleaseInAnotherCellRedrawsThatCellAndLeavesThePressedOne) {
    Screen s;
    s.press(3, 12);
    s.release(3, 16);
    EXPECT_EQ(s.look(3, 12).look, 2);
    EXPECT_EQ(s.look(3, 12).text, "□");
    EXPECT_EQ(s.look(3, 16).look, 1);
    EXPECT_EQ(s.look(3, 16).text, "□");
    // The press alone applied: option 2 is on, and the release changed nothing.
    EXPECT_EQ(s.rig.app.options[2], 1);
    EXPECT_EQ(s.rig.app.options[3], 0);
}

TEST(SettingsScreen, CellsWithoutAnItemDoNothing) {
    struct Row {
        const char* name;
        double x, y;
    };
    // The points off the grid guard the conversion from position to cell: negative offsets must
    // not round into an item, and large columns must not wrap. As a single number 100 * row +
    // column, row 2 column 108 would give 308, the same as row 3 column 8.
    const Row rows[] = {
        {"between the two buttons of row 14", cellX(6) + 476.0, cellY(14) + 476.0},
        {"left of [決定]", cellX(1) + 476.0, cellY(14) + 476.0},
        {"right of the delete button", cellX(21) + 476.0, cellY(14) + 476.0},
        {"[はい] while not asked", cellX(11) + 476.0, cellY(15) + 476.0},
        {"[キャンセル] while not asked", cellX(17) + 476.0, cellY(15) + 476.0},
        {"a label, not its box", cellX(9) + 476.0, cellY(3) + 476.0},
        {"left of the grid", kLeft - 2000.0, cellY(3) + 476.0},
        {"above the grid", cellX(8) + 476.0, -1500.0},
        {"far right: column 108 of row 2 is not row 3 column 8", cellX(108) + 476.0,
         cellY(2) + 476.0},
        {"beyond column 255", cellX(300) + 476.0, cellY(3) + 476.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Screen s;
        const auto options = s.rig.app.options;
        s.rig.surface.reset();
        s.rig.desk.settings().pressSettingsItem(row.x, row.y, 2);
        s.rig.desk.settings().pressSettingsItem(row.x, row.y, 1);
        EXPECT_TRUE(s.rig.surface.ops.empty()) << s.rig.surface.dump();
        EXPECT_EQ(s.rig.app.options, options);
        EXPECT_FALSE(s.rig.desk.settings().asking());
        // A press on the delete button sets this count to -50 to ask for a redraw, so 0 shows that
        // none was requested.
        EXPECT_EQ(s.rig.desk.context().paintCount, 0);
        EXPECT_EQ(s.rig.desk.mode(), 51);
        EXPECT_FALSE(s.rig.window.unloaded);
    }
}

TEST(SettingsScreen, EveryCellOfAButtonHitsIt) {
    // The button fills columns 7 to 20, one cell for each of its 14 characters. A press in the
    // middle must draw the label from column 7, not from the cell that was hit.
    for (int column = 7; column <= 20; ++column) {
        SCOPED_TRACE(column);
        Screen s;
        s.press(14, column);
        EXPECT_TRUE(s.rig.desk.settings().asking());
        EXPECT_EQ(s.rig.desk.context().paintCount, -50);
        // The whole label is drawn pressed from its first cell.
        EXPECT_EQ(s.look(14, 7).text, "[");
        EXPECT_EQ(s.look(14, 7).look, 2);
        EXPECT_EQ(s.look(14, 20).look, 2);
        s.release(14, column);
        EXPECT_EQ(s.look(14, 7).look, 1);
    }
    for (int column = 2; column <= 5; ++column) {
        SCOPED_TRACE(column);
        Screen s;
        s.press(14, column);
        // Mode 0 is the restart after a successful save, which shows that the press reached [決定].
        // It follows from launch mode 0; a configuration launch would unload the window instead.
        EXPECT_EQ(s.rig.desk.mode(), 0);
    }
}

TEST(SettingsScreen, PresentDayBoxTogglesAndConfirmStoresIt) {
    Screen s;
    s.click(9, 8);
    EXPECT_TRUE(s.rig.app.presentDay);
    EXPECT_EQ(s.glyph(9, 8), "■");
    EXPECT_FALSE(s.rig.store.has(kOptionsSection, "PresentDay")) << "nothing stored before [決定]";
    // The press alone saves; no release is needed.
    s.press(14, 3);
    EXPECT_EQ(s.rig.store.get(kOptionsSection, "PresentDay"), "1");

    // Back on the screen, the box shows what was stored, and a second press turns it off.
    s.rig.desk.setMode(50);
    s.rig.tick();
    EXPECT_EQ(s.glyph(9, 8), "■");
    s.click(9, 8);
    EXPECT_FALSE(s.rig.app.presentDay);
    EXPECT_EQ(s.glyph(9, 8), "□");
}

TEST(SettingsScreen, ConfirmSavesThenQuitsAfterAConfigurationLaunchElseRestarts) {
    struct Row {
        const char* name;
        std::uint8_t launchMode;
        bool unloads;
    };
    const Row rows[] = {
        {"reached through the menu", 0, false},
        {"screensaver run reached through the menu", 10, false},
        {"configuration launch without arguments", 50, true},
        {"configuration launch /c", 51, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Screen s(row.launchMode);
        s.click(3, 12);  // start on the analog clock
        s.click(8, 8);   // colours no longer remembered
        s.press(14, 3);
        EXPECT_EQ(s.rig.store.get(kOptionsSection, "2"), "1");
        EXPECT_EQ(s.rig.store.get(kOptionsSection, "1"), "0");
        EXPECT_EQ(s.rig.store.get(kOptionsSection, "7"), "0");
        EXPECT_EQ(s.rig.window.unloaded, row.unloads);
        if (row.unloads) {
            // Unload stored the window group as on every exit.
            EXPECT_EQ(s.rig.store.get(kWindowSection, "WindowState"), "0");
            EXPECT_EQ(s.rig.store.get(kWindowSection, "Width"), "28800");
            // The window is gone in this case, so the checks of the restart below apply only to
            // the other launches.
            continue;
        }
        EXPECT_EQ(s.rig.desk.mode(), 0);
        EXPECT_TRUE(s.rig.timer.enabled());
        EXPECT_EQ(s.rig.timer.interval(), 10);
        // One tick after the restart the saved option 2 takes effect, and mode 0 leads to mode 21.
        s.rig.tick();
        EXPECT_EQ(s.rig.desk.mode(), 21);
    }
}

TEST(SettingsScreen, DeleteAsksFirstAndYesDeletesTheWholeEntry) {
    Screen s(0, {{1, "0"}, {3, "1"}, {7, "0"}});
    // Put in the window group to show that the deletion covers more than the options.
    s.rig.store.put(kWindowSection, "BackColor", "255");
    s.click(14, 10);
    EXPECT_TRUE(s.rig.desk.settings().asking());
    s.rig.tick();  // mode 51 sees the request
    s.rig.tick();  // mode 50 draws the screen with the question
    ASSERT_EQ(s.rig.desk.mode(), 51);
    // The question has 7 characters and takes columns 2 to 8. Joining the prints in drawing order
    // also checks that they come from left to right.
    std::string question;
    for (const auto& op : s.rig.surface.prints())
        if (op.y == cellY(15) && op.x >= cellX(2) && op.x <= cellX(8)) question += op.text;
    EXPECT_EQ(question, "宜しいですか?");
    EXPECT_EQ(s.look(15, 10).text, "[");
    EXPECT_EQ(s.look(15, 11).text, "は");
    EXPECT_EQ(s.look(15, 15).text, "キ");

    s.press(15, 12);
    EXPECT_TRUE(s.rig.window.unloaded);
    EXPECT_TRUE(s.rig.desk.settings().deletesStoreAtUnload());
    // Unloading normally stores the window group. Here it must not, or the entry just deleted
    // would come back with the window's size and state.
    EXPECT_EQ(s.rig.store.data.count(kAppName), 0u);

    // The next start on the same data is a start on an empty store.
    Rig next;
    next.store.data = s.rig.store.data;
    // Set to normal beforehand, so that the maximised state found below can only come from reading
    // the empty store.
    next.window.forceState(kNormal);
    SettingsContext ctx{next.app, next.store, &next.window, &next.surface};
    settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
    settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
    EXPECT_EQ(next.app.options, kOptionDefaults);
    EXPECT_EQ(next.window.windowState(), kMaximised);
    // The default background, not the 255 stored above.
    EXPECT_EQ(next.app.curBack, 0xC00000u);
    EXPECT_EQ(next.app.curFore, 0xFFC0C0u);
}

TEST(SettingsScreen, CancelWithdrawsTheQuestionAndUnsavedBoxesAreLost) {
    Screen s;
    s.click(3, 16);
    s.click(14, 20);
    s.rig.tick(2);
    ASSERT_EQ(s.look(15, 14).text, "[");
    // Column 20 is the last cell of [キャンセル], which starts at column 14 and is 7 characters long.
    s.click(15, 20);
    EXPECT_FALSE(s.rig.desk.settings().asking());
    EXPECT_FALSE(s.rig.window.unloaded);
    // Without this the question drawn earlier would still be in the record and fail the check of
    // row 15.
    s.rig.surface.reset();
    s.rig.tick(2);
    ASSERT_FALSE(s.rig.surface.ops.empty());
    for (const auto& op : s.rig.surface.prints()) EXPECT_NE(op.y, cellY(15)) << op.str();
    // Every redraw reads the store again; the press on 暦 was never saved.
    EXPECT_EQ(s.glyph(3, 8), "■");
    EXPECT_EQ(s.glyph(3, 16), "□");
    EXPECT_EQ(s.rig.store.writes, 0);
}

// When the options cannot be written the screen neither restarts nor quits as if they had been
// saved: it stays and draws itself again from what the store really holds.
TEST(SettingsScreen, FailedSaveStaysAndShowsWhatTheStoreHolds) {
    // Both ways out are covered: launch mode 0 would restart after a save and 50 would quit, and a
    // failed save must do neither.
    for (std::uint8_t launchMode : {0, 50}) {
        SCOPED_TRACE(static_cast<int>(launchMode));
        Screen s(launchMode);
        // Taken before any click, so it holds exactly one full drawing of the defaults, to compare
        // with the redraw after the failure.
        const auto firstDrawing = s.rig.surface.dump();
        s.rig.store.failWrites = true;
        s.click(3, 12);
        s.click(5, 8);
        s.press(14, 2);
        EXPECT_EQ(s.look(14, 2).look, 2);
        s.release(14, 2);
        EXPECT_FALSE(s.rig.window.unloaded);
        EXPECT_EQ(s.rig.desk.mode(), 51);
        EXPECT_GT(s.rig.store.writes, 0);  // it did try

        s.rig.surface.reset();
        // Two ticks are needed: the first, in mode 51, sees the request for a redraw, and the
        // second, in mode 50, reads the store and draws.
        s.rig.tick(2);
        EXPECT_EQ(s.rig.desk.mode(), 51);
        // The same texts and the same boxes as before any change.
        EXPECT_EQ(s.rig.surface.dump(), firstDrawing);
        EXPECT_EQ(s.glyph(3, 8), "■");
        EXPECT_EQ(s.glyph(3, 12), "□");
        EXPECT_EQ(s.rig.app.options, kOptionDefaults);

        // Once the store works again the same clicks save.
        s.rig.store.failWrites = false;
        s.click(3, 12);
        s.press(14, 2);
        EXPECT_EQ(s.rig.store.get(kOptionsSection, "2"), "1");
        EXPECT_EQ(s.rig.window.unloaded, launchMode == 50);
    }
}

TEST(SettingsScreen, OptionBytesOtherThanZeroAndOne) {
    Screen s(0, {{0, "200"}, {1, "5"}, {7, "2"}, {8, "3"}, {9, "7"}, {10, "0"}});
    // Option 8 acts when it is not 0; the others only when they are 1.
    EXPECT_EQ(s.glyph(3, 8), "□");
    EXPECT_EQ(s.glyph(8, 8), "□");
    EXPECT_EQ(s.glyph(11, 2), "■");

    // A click on a toggle gives a clean 0 or 1: option 7 goes from 2, shown as off, to 1, and
    // option 8 from 3, shown as on, to 0.
    s.click(8, 8);
    EXPECT_EQ(s.rig.app.options[7], 1);
    EXPECT_EQ(s.glyph(8, 8), "■");
    s.click(11, 2);
    EXPECT_EQ(s.rig.app.options[8], 0);
    EXPECT_EQ(s.glyph(11, 2), "□");
    s.click(3, 12);
    EXPECT_EQ(s.rig.app.options[1], 0);

    s.press(14, 2);
    const std::map<std::string, std::string> expected = {
        {"0", "200"}, {"1", "0"}, {"2", "1"}, {"3", "0"}, {"4", "0"},  {"5", "1"},
        {"6", "0"},   {"7", "1"}, {"8", "0"}, {"9", "7"}, {"10", "0"}, {"PresentDay", "0"},
    };
    // The whole section is compared, so an extra or missing key fails too. Options 0 and 9, which
    // were not clicked, must come back as 200 and 7 and not be reduced to 0 or 1.
    EXPECT_EQ(s.rig.store.data.at(kAppName).at(kOptionsSection), expected);
}

TEST(SettingsScreen, NoGridYetHitsNothing) {
    Rig rig;  // the window has not been laid out: cell is 0
    // With a cell size of 0 no row or column can be worked out from a position, so the press has
    // to end without drawing.
    rig.desk.settings().pressSettingsItem(5000, 5000, 2);
    EXPECT_TRUE(rig.surface.ops.empty());
}

}  // namespace
}  // namespace hoshi::test
