// Fitting the normal window to the screen it opens on, on a desk of three screens in pixels.
#include "platform/qt/window/window_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace hoshi {

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "{" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << "}";
}

namespace {

// The primary screen of 1920 x 1080 has a 40-pixel panel along its bottom; a second screen of
// 1280 x 1024 stands to its right; a tiny third one, smaller than the window's minimum of 80 x 60,
// stands below the primary's left corner.
constexpr std::array<Bounds, 3> kScreens = {Bounds{0, 0, 1920, 1080}, Bounds{1920, 0, 1280, 1024},
                                            Bounds{0, 1080, 60, 50}};
constexpr std::array<Bounds, 3> kFree = {Bounds{0, 0, 1920, 1040}, Bounds{1920, 0, 1280, 1024},
                                         Bounds{0, 1080, 60, 50}};
constexpr int kMinW = 80, kMinH = 60;

TEST(WindowFit, TheWindowLiesWhollyInTheFreeAreaOfTheScreenThatHoldsItsCentre) {
    struct Row {
        const char* name;
        Bounds window;
        std::size_t screen;
        Bounds fitted;
    };
    const Row rows[] = {
        {"inside already", {100, 100, 400, 300}, 0, {100, 100, 400, 300}},
        {"exactly the free area", {0, 0, 1920, 1040}, 0, {0, 0, 1920, 1040}},
        {"larger than any screen, centre on none", {100, 100, 32767, 32767}, 0, {0, 0, 1920, 1040}},
        {"as wide as the desk, centre on the primary", {0, 0, 3200, 1000}, 0, {0, 0, 1920, 1000}},
        {"off the left", {-300, 200, 400, 300}, 0, {0, 200, 400, 300}},
        {"off the top", {500, -250, 400, 300}, 0, {500, 0, 400, 300}},
        {"over the right edge, centre still on the primary",
         {1700, 200, 400, 300},
         0,
         {1520, 200, 400, 300}},
        {"into the panel, centre on the primary", {500, 900, 400, 300}, 0, {500, 740, 400, 300}},
        {"on the second screen", {2000, 100, 400, 300}, 1, {2000, 100, 400, 300}},
        {"centre on the first column of the second screen",
         {1720, 100, 400, 300},
         1,
         {1920, 100, 400, 300}},
        {"larger than the second screen", {2000, 100, 1600, 1200}, 1, {1920, 0, 1280, 1024}},
        {"off the second screen's right, centre on none",
         {3100, 500, 400, 300},
         0,
         {1520, 500, 400, 300}},
        {"smaller than the minimum", {100, 100, 40, 30}, 0, {100, 100, 80, 60}},
        {"on a screen smaller than the minimum", {0, 1090, 100, 70}, 2, {0, 1080, 80, 60}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t i = screenHolding(row.window, kScreens, 0);
        EXPECT_EQ(i, row.screen);
        EXPECT_EQ(fitToArea(row.window, kFree[i], kMinW, kMinH), row.fitted);
    }
}

TEST(WindowFit, AResizeFromOutsideIsHeldToAllScreensTogether) {
    const Bounds desk = combinedArea(kFree);
    EXPECT_EQ(desk, (Bounds{0, 0, 3200, 1130}));
    EXPECT_EQ(fitToArea({100, 100, 32767, 32767}, desk, kMinW, kMinH), desk);
    // Across both screens is allowed as long as it stays on the desk.
    EXPECT_EQ(fitToArea({1500, 200, 1000, 800}, desk, kMinW, kMinH),
              (Bounds{1500, 200, 1000, 800}));
    // Without any screen only the minimum holds.
    EXPECT_EQ(combinedArea({}), Bounds{});
    EXPECT_EQ(fitToArea({-50, 7, 40, 3000}, Bounds{}, kMinW, kMinH), (Bounds{-50, 7, 80, 3000}));
}

}  // namespace
}  // namespace hoshi
