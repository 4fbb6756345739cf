// The drawn chrome items: where each prints, in which font, size and colours, raised and pressed,
// each in a layer of its own, and how an item is taken away.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/fakes.h"

namespace hoshi::test {
namespace {

struct Print {
    int x, y;
    double size;
    Colour colour;
    const std::string& font;
    std::string text;
};

struct ItemRow {
    const char* name;
    double width, height;
    ItemLook look;
    int code;
    std::vector<Print> expected;
};

// 1920 x 1080 pixels: cell2 1906, fontUnit 94, shadow offset b = 95 (95.3), labels at 476
// (476.5 goes to the even 476) and size 47.
// 5880 x 4165: cell2 490, fontUnit 24 (23.5 goes to the even 24), b = 24 (24.5 goes to 24).
// 5280 x 3740: cell2 440, fontUnit 21, b = 22, labels at 110 and size 10 (10.5 goes to the even
// 10).
TEST(CaptionButtons, ItemsPrintAtTheirPlacesInBothLooksInALayerOfTheirOwn) {
    const Colour fore = 0xFFC0C0;
    const auto& sym = kSymbolFont;
    const auto& got = kGothicFont;
    const ItemRow rows[] = {
        {"close raised: shadow first, then the glyph",
         28800,
         16200,
         ItemLook::kRaised,
         1,
         {{26989, 95, 94, kBlack, sym, "r"}, {26894, 0, 94, fore, sym, "r"}}},
        {"maximise in the normal state shows the maximise box",
         28800,
         16200,
         ItemLook::kRaised,
         2,
         {{25083, 95, 94, kBlack, sym, "1"}, {24988, 0, 94, fore, sym, "1"}}},
        {"swatch 13 in its palette colour, whatever the current colours",
         28800,
         16200,
         ItemLook::kRaised,
         13,
         {{3907, 14389, 94, kBlack, got, "■"}, {3812, 14294, 94, 0x00C0C0, got, "■"}}},
        {"grip pressed: the glyph alone at the shadow place",
         28800,
         16200,
         ItemLook::kPressed,
         21,
         {{26989, 14389, 94, fore, sym, "o"}}},
        {"previous-month arrow on the top edge at full size",
         28800,
         16200,
         ItemLook::kRaised,
         35,
         {{7719, 95, 94, kBlack, sym, "3"}, {7624, 0, 94, fore, sym, "3"}}},
        {"next-month arrow pressed",
         28800,
         16200,
         ItemLook::kPressed,
         36,
         {{9625, 95, 94, fore, sym, "4"}}},
        {"a smaller window: grip follows its corner",
         5280,
         3740,
         ItemLook::kRaised,
         21,
         {{4862, 3322, 21, kBlack, sym, "o"}, {4840, 3300, 21, fore, sym, "o"}}},
        {"a smaller window: half size goes to even",
         5280,
         3740,
         ItemLook::kRaised,
         31,
         {{22, 132, 10, kBlack, got, "情報"}, {0, 110, 10, fore, got, "情報"}}},
        {"shadow offset 24.5 goes to the even 24",
         5880,
         4165,
         ItemLook::kPressed,
         1,
         {{5414, 24, 24, fore, sym, "r"}}},
        {"a smaller window: close follows its right edge",
         5280,
         3740,
         ItemLook::kPressed,
         1,
         {{4862, 22, 21, fore, sym, "r"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.sizeWindow(row.width, row.height);
        rig.desk.chrome().drawChromeItem(true, row.look, row.code);
        // The prints, and nothing but them, lie inside the item's layer.
        const auto& ops = rig.surface.ops;
        const auto begin = std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) {
            return op.kind == DrawOp::kBeginLayer;
        });
        ASSERT_NE(begin, ops.end()) << rig.surface.dump();
        EXPECT_EQ(begin->layer, row.code);
        EXPECT_EQ(ops.end() - begin, static_cast<long>(row.expected.size()) + 2)
            << rig.surface.dump();
        EXPECT_EQ(ops.back().kind, DrawOp::kEndLayer) << rig.surface.dump();
        const auto printed = rig.surface.visiblePrints();
        ASSERT_EQ(printed.size(), row.expected.size()) << rig.surface.dump();
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const auto& p = printed[i];
            const auto& e = row.expected[i];
            EXPECT_EQ(p.x, e.x) << p.str();
            EXPECT_EQ(p.y, e.y) << p.str();
            EXPECT_EQ(p.size, e.size) << p.str();
            EXPECT_EQ(p.colour, e.colour) << p.str();
            EXPECT_EQ(p.font, e.font) << p.str();
            EXPECT_EQ(p.text, e.text) << p.str();
        }
        EXPECT_EQ(rig.surface.state().fontName, kGothicFont);
    }
}

TEST(CaptionButtons, AnItemGoesAwayByATakeOfItsLayerAndNeverByAPrint) {
    // Printing an item again in the background colour would erase whatever the screen had
    // drawn beneath it.
    struct Row {
        const char* name;
        ItemLook look;
        int code;
    };
    const Row rows[] = {{"a label, raised", ItemLook::kRaised, kAnalogItem},
                        {"a label, pressed", ItemLook::kPressed, kSettingsItem},
                        {"a swatch", ItemLook::kRaised, 18},
                        {"the grip, pressed", ItemLook::kPressed, kGripItem}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.sizeWindow(28800, 16200);
        rig.desk.chrome().drawChromeItem(true, row.look, row.code);
        rig.surface.reset();
        rig.desk.chrome().drawChromeItem(false, row.look, row.code);
        const std::string layer = "take layer " + std::to_string(row.code);
        EXPECT_EQ(rig.surface.dump(), layer + " kept\n");
        // Gone already: taking it again draws nothing either.
        rig.surface.reset();
        rig.desk.chrome().drawChromeItem(false, ItemLook::kRaised, row.code);
        EXPECT_EQ(rig.surface.dump(), layer + " none\n");
    }
}

TEST(CaptionButtons, MaximiseButtonShowsRestoreOnlyWhileMaximised) {
    Rig rig;
    rig.window.forceState(kMaximised);
    rig.desk.layOutGrid();
    rig.desk.chrome().drawChromeItem(true, ItemLook::kPressed, kMaximiseItem);
    rig.window.forceState(kNormal);
    rig.window.place(0, 0, 28800, 16200);
    rig.desk.chrome().drawChromeItem(true, ItemLook::kPressed, kMaximiseItem);
    const auto printed = rig.surface.visiblePrints();
    ASSERT_EQ(printed.size(), 2u) << rig.surface.dump();
    EXPECT_EQ(printed[0].text, "2");
    EXPECT_EQ(printed[1].text, "1");
}

TEST(CaptionButtons, UnknownCodesPrintNothingButResetTheFont) {
    for (int code : {0, 3, 10, 19, 20, 22, 30, 38, 255}) {
        SCOPED_TRACE(code);
        Rig rig;
        rig.sizeWindow(28800, 16200);
        rig.surface.setFontName(kSymbolFont);
        rig.desk.chrome().drawChromeItem(true, ItemLook::kRaised, code);
        EXPECT_TRUE(rig.surface.visiblePrints().empty()) << rig.surface.dump();
        EXPECT_EQ(rig.surface.state().fontName, kGothicFont);
    }
}

}  // namespace
}  // namespace hoshi::test
