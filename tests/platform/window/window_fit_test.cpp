// Fitting the windows to the screens, in pixels: the screen a window belongs to, the bounds it
// takes there, and the largest image a window of any reported size gets.
#include "platform/qt/window/window_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace hoshi {

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "{" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << "}";
}
std::ostream& operator<<(std::ostream& os, const Extent& e) {
    return os << e.width << " x " << e.height;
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

TEST(WindowFit, TheWindowLiesWhollyInTheFreeAreaOfItsScreen) {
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
         1,
         {2800, 500, 400, 300}},
        {"smaller than the minimum", {100, 100, 40, 30}, 0, {100, 100, 80, 60}},
        {"on a screen smaller than the minimum", {0, 1090, 100, 70}, 2, {0, 1080, 80, 60}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t i = screenOf(row.window, kScreens, 0);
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

TEST(WindowFit, AWindowOrAPointerOnNoScreenBelongsToTheNearest) {
    struct Layout {
        const char* name;
        std::vector<Bounds> screens;
        std::size_t primary;
    };
    // Two monitors of one screen side by side, the primary on the right; and a smaller one
    // centred below a larger one.
    const Layout sideBySide{"side by side", {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, 1};
    const Layout stacked{"stacked", {{0, 0, 1920, 1080}, {320, 1080, 1280, 1024}}, 0};
    const Layout none{"no screens", {}, 0};
    struct Row {
        const Layout& layout;
        const char* name;
        Bounds window;  // a pointer is a window of 1 x 1
        std::size_t screen;
    };
    const Row rows[] = {
        {sideBySide, "pointer on the left", {100, 100, 1, 1}, 0},
        {sideBySide, "pointer on the right", {2500, 500, 1, 1}, 1},
        {sideBySide, "pointer on the last column of the left", {1919, 0, 1, 1}, 0},
        {sideBySide, "above and left of the whole desk", {-900, -700, 400, 300}, 0},
        {sideBySide, "right of the whole desk", {4000, 200, 400, 300}, 1},
        {sideBySide, "across both, centre on the left", {1700, 100, 400, 300}, 0},
        {sideBySide, "centre above both, more on the right", {1800, -200, 400, 300}, 1},
        {sideBySide, "as far from both: the primary", {1720, -600, 400, 300}, 1},
        {sideBySide, "far below the left", {-500, 2000, 100, 100}, 0},
        {stacked, "left of the lower one", {0, 1500, 100, 100}, 1},
        {stacked, "right of the upper one, level with it", {2000, 500, 100, 100}, 0},
        {stacked, "below and right of both", {1700, 1200, 100, 100}, 1},
        {none, "anywhere", {0, 0, 400, 300}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.layout.name) + ": " + row.name);
        EXPECT_EQ(screenOf(row.window, row.layout.screens, row.layout.primary), row.screen);
    }
}

TEST(WindowFit, TheDefaultPlaceMovesToAnotherScreenWithIt) {
    EXPECT_EQ(movedOnto({33, 33, 400, 300}, {0, 0, 1920, 1080}, {1920, 0, 1920, 1080}),
              (Bounds{1953, 33, 400, 300}));
    EXPECT_EQ(movedOnto({33, 33, 400, 300}, {0, 0, 1920, 1080}, {-1280, -200, 1280, 1024}),
              (Bounds{-1247, -167, 400, 300}));
}

TEST(WindowFit, NoImageIsLargerThanTheScreensTogether) {
    const Bounds desk{-1920, 0, 3840, 1200};  // the combined area of two screens
    struct Row {
        const char* name;
        int width, height;
        Bounds area;
        Extent held;
    };
    const Row rows[] = {
        {"inside", 640, 480, desk, {640, 480}},
        {"the whole area", 3840, 1200, desk, {3840, 1200}},
        {"the largest X size", 32767, 32767, desk, {3840, 1200}},
        {"too wide only", 20000, 1000, desk, {3840, 1000}},
        {"too high only", 100, 15000, desk, {100, 1200}},
        {"nothing", 0, -5, desk, {1, 1}},
        {"no screens known", 32767, 2000, Bounds{}, {7680, 2000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(heldExtent(row.width, row.height, row.area), row.held);
    }
}

}  // namespace
}  // namespace hoshi
