#include <gtest/gtest.h>

#include "core/app_state.h"

namespace hoshi {
namespace {

using Bytes = std::array<std::uint8_t, kOptionCount>;

// Bytes as an edited store may leave them: a group answers with the first byte that is exactly 1.
TEST(OptionView, GroupsAnswerWithTheirFirstByteThatIsExactlyOne) {
    struct Row {
        const char* name;
        Bytes bytes;
        FirstScreen screen;
        StartSize size;
    };
    const Row rows[] = {
        {"defaults", kOptionDefaults, FirstScreen::kDigital, StartSize::kMaximised},
        {"two on", {0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0}, FirstScreen::kAnalog, StartSize::kNormal},
        {"none on", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, FirstScreen::kNone, StartSize::kNone},
        {"2 is not on",
         {0, 2, 0, 1, 0, 2, 1, 0, 0, 0, 0},
         FirstScreen::kCalendar,
         StartSize::kAsLeft},
    };
    for (const auto& row : rows) {
        Bytes bytes = row.bytes;
        const OptionView view(bytes);
        EXPECT_EQ(view.firstScreen(), row.screen) << row.name;
        EXPECT_EQ(view.startSize(), row.size) << row.name;
    }
}

TEST(OptionView, SettingAGroupLeavesOneByteOnAndTheRestAlone) {
    Bytes bytes = {7, 1, 1, 1, 2, 2, 2, 5, 9, 59, 60};
    OptionView view(bytes);
    view.setFirstScreen(FirstScreen::kCalendar);
    view.setStartSize(StartSize::kNormal);
    EXPECT_EQ(bytes, (Bytes{7, 0, 0, 1, 1, 0, 0, 5, 9, 59, 60}));
    view.setFirstScreen(FirstScreen::kNone);
    EXPECT_EQ(view.firstScreen(), FirstScreen::kNone);
    // Only 1 remembers the colours; the screensaver byte counts when it is anything but 0.
    EXPECT_FALSE(view.remembersColours());
    EXPECT_TRUE(view.actsAsScreensaver());
    bytes[kOptionScreensaver] = 0;
    EXPECT_FALSE(view.actsAsScreensaver());
}

}  // namespace
}  // namespace hoshi
