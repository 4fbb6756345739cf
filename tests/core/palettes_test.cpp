// The eight colour pairs, the contrast rule of pair 0 and the probe pixel at (100, 100).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/palettes.h"
#include "support/fakes.h"

namespace hoshi::test {
namespace {

TEST(Palettes, ContrastRuleMovesEachComponent128AwayFromTheMean) {
    struct Row {
        const char* name;
        Colour desktop;
        Colour text;
    };
    const Row rows[] = {
        {"mean 111 rises, blue capped at 255", 0x00A56E3A, 0x00FFEEBA},
        {"white", 0x00FFFFFF, 0x007F7F7F},
        {"black", 0x00000000, 0x00808080},
        {"mean exactly 128 lowers", 0x00808080, 0x00000000},
        {"mean 127.67 is not rounded up", 0x007F7F81, 0x00FFFFFF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(contrastColour(row.desktop), row.text);
        // Pair 0 follows the desktop colour through the window's pixel.
        Rig rig;
        rig.window.desktop = row.desktop;
        EXPECT_EQ(backPalette(0, rig.surface, rig.window), row.desktop);
        EXPECT_EQ(forePalette(0, rig.surface, rig.window), row.text);
    }
}

TEST(Palettes, TableOfPairs) {
    struct Row {
        int index;
        Colour back, fore;
    };
    const Row rows[] = {
        {1, 0x000000, 0xC0C0C0}, {2, 0x00C0C0, 0xC0FFFF}, {3, 0x008000, 0xC0FFC0},
        {4, 0x808000, 0xFFFFC0}, {5, 0xC00000, 0xFFC0C0}, {6, 0xC000C0, 0xFFC0FF},
        {7, 0x0040C0, 0xC0E0FF},
    };
    Rig rig;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(backPalette(row.index, rig.surface, rig.window), row.back);
        EXPECT_EQ(forePalette(row.index, rig.surface, rig.window), row.fore);
    }
}

TEST(Palettes, IndexOutsideThePairsGivesTheDefaultPair) {
    Rig rig;
    for (int index : {-1, 8, 255, -32768}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(backPalette(index, rig.surface, rig.window), 0xC00000u);
        EXPECT_EQ(forePalette(index, rig.surface, rig.window), 0xFFC0C0u);
    }
}

TEST(Palettes, EveryCallPutsTheProbePixelBackAsItWas) {
    for (int index : {0, 3, 5, 7, 9}) {
        SCOPED_TRACE(index);
        Rig rig;
        rig.window.desktop = 0x00123456;
        rig.surface.pixels[{100, 100}] = 0x00ABCDEF;  // something drawn there before
        backPalette(index, rig.surface, rig.window);
        forePalette(index, rig.surface, rig.window);
        EXPECT_EQ(rig.surface.pixels.at({100, 100}), 0x00ABCDEFu);
        // Each call writes the desktop colour there first, then what the pixel held.
        std::vector<std::string> writes;
        for (const auto& op : rig.surface.ops) {
            ASSERT_EQ(op.kind, DrawOp::kSetPixel) << op.str();
            EXPECT_EQ(op.x, 100);
            EXPECT_EQ(op.y, 100);
            writes.push_back(op.str());
        }
        ASSERT_EQ(writes.size(), 4u);
        EXPECT_EQ(writes[0], writes[2]);
        EXPECT_EQ(writes[1], writes[3]);
        EXPECT_NE(writes[0].find("123456"), std::string::npos) << writes[0];
        EXPECT_NE(writes[1].find("ABCDEF"), std::string::npos) << writes[1];
    }
}

TEST(Palettes, PairZeroUsesTheColourTheDisplayShows) {
    // A display with fewer colours gives back a nearby colour; pair 0 follows that one.
    Rig rig;
    rig.window.desktop = 0x00A56E3A;
    rig.surface.forcePixel = true;
    rig.surface.forcedPixel = 0x00FFFFFF;
    EXPECT_EQ(backPalette(0, rig.surface, rig.window), 0x00FFFFFFu);
    EXPECT_EQ(forePalette(0, rig.surface, rig.window), 0x007F7F7Fu);
}

}  // namespace
}  // namespace hoshi::test
