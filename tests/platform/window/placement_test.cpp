// The placement model under the orders of events that window managers and compositors really
// send: one row per desktop and situation, the events in order, then what the core reads, what the
// window system was asked and what Unload stores.
#include "platform/qt/window/placement.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_host.h"

namespace hoshi {
namespace {

using Ms = Placement::Ms;

// One 1920 x 1080 screen with a 40-pixel panel along its bottom, at 96 DPI: 15 twips a pixel.
const Monitor kScreen{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};

enum class Desktop {
    X11,      // a window manager on an X server
    BareX11,  // an X server without a window manager
    Wayland,  // a compositor, which places its windows itself
};

std::string text(const Bounds& b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + " " + std::to_string(b.width) +
           "x" + std::to_string(b.height);
}

// The window system's side as the program holds it: a request to an X server takes effect on the
// program's side at once; a compositor is asked for a size only.
struct Desk : PlacementOutput {
    bool compositor = false;
    Bounds geometry;
    std::vector<std::string> log;

    Bounds applyGeometry(const Bounds& g) override {
        if (compositor) {
            geometry.width = g.width;
            geometry.height = g.height;
            log.push_back("size " + std::to_string(g.width) + "x" + std::to_string(g.height));
        } else {
            geometry = g;
            log.push_back("geometry " + text(g));
        }
        return geometry;
    }
    Bounds applyState(int state, bool show) override {
        log.push_back((show ? "show " : "state ") + std::to_string(state));
        return geometry;
    }
    void beginSystemMove() override { log.push_back("system move"); }
    void beginSystemResize() override { log.push_back("system resize"); }
    void raiseResize() override { log.push_back("Resize"); }
    void fitImage() override {}
};

struct Rig {
    explicit Rig(Desktop d) : placement(desk, d != Desktop::Wayland, d != Desktop::Wayland) {
        desk.compositor = d == Desktop::Wayland;
        placement.setMonitors({kScreen}, 0, 0);
        placement.setScale(96, 1);
        placement.setWindowManager(d != Desktop::BareX11);
    }
    Desk desk;
    Placement placement;
    Ms now{1000};
};

using Step = std::function<void(Rig&)>;

// The core's requests.
Step ask(int state) {
    return [=](Rig& r) { r.placement.setState(state); };
}
Step bounds(double left, double top, double width, double height) {
    return [=](Rig& r) {
        r.placement.setLeft(left);
        r.placement.setTop(top);
        r.placement.setWidth(width);
        r.placement.setHeight(height);
    };
}
Step show() {
    return [](Rig& r) { r.placement.show({960, 540}); };
}
// The window system's reports, in logical pixels.
Step resized(int x, int y, int w, int h) {
    return [=](Rig& r) {
        r.desk.geometry = {x, y, w, h};
        r.placement.resized(r.desk.geometry, r.now);
    };
}
Step moved(int x, int y, int w, int h) {
    return [=](Rig& r) {
        r.desk.geometry = {x, y, w, h};
        r.placement.moved(r.desk.geometry, r.now);
    };
}
// A state that the window system reports: the program's side takes it over, then tells of it.
Step report(unsigned states) {
    return [=](Rig& r) {
        r.placement.stateChanged(states);
        r.placement.statesReported(states);
    };
}
Step map(std::optional<PixelPoint> server) {
    return [=](Rig& r) { r.placement.mapped(server); };
}
Step wait(int ms) {
    return [=](Rig& r) {
        r.now += Ms(ms);
        r.placement.timePassed(r.now);
    };
}
// The user's left button, with the window's corner as the press tells it.
Step press(int x, int y) {
    return [=](Rig& r) { r.placement.leftPressed({x, y}); };
}
// The core's answer to a press: the pointer it shows, then the bounds it sets while the pointer
// moves.
Step pointer(int shape) {
    return [=](Rig& r) {
        r.placement.pointerShown(shape);
        r.placement.pressHandled();
    };
}
Step release() {
    return [](Rig& r) { r.placement.leftReleased(); };
}
// The last request so far.
Step lastAsked(std::string request) {
    return [=](Rig& r) {
        ASSERT_FALSE(r.desk.log.empty());
        EXPECT_EQ(r.desk.log.back(), request);
    };
}
// Whether a size waits for its state, and so for the clock's time to pass.
Step holds(bool held) {
    return [=](Rig& r) { EXPECT_EQ(r.placement.wakeAt().has_value(), held); };
}
// What the core reads back at this point.
Step reads(int state, double left, double top, double width, double height) {
    return [=](Rig& r) {
        EXPECT_EQ(r.placement.state(), state);
        EXPECT_EQ(r.placement.left(), left);
        EXPECT_EQ(r.placement.top(), top);
        EXPECT_EQ(r.placement.width(), width);
        EXPECT_EQ(r.placement.height(), height);
    };
}

struct Stored {
    int state;
    double left, top, width, height;
};

struct Row {
    const char* name;
    Desktop desktop;
    std::vector<Step> steps;
    std::vector<std::string> asked;  // what the window system and the core were asked, in order
    Stored stored;                   // what Unload stores
};

// The normal window most rows start from: (200, 150), 600 x 450 pixels.
const std::vector<Step> kNormalStart = {ask(kNormal), bounds(3000, 2250, 9000, 6750), show(),
                                        resized(200, 150, 600, 450)};
const std::vector<std::string> kNormalAsked = {"geometry 200,150 600x450", "show 0", "Resize"};

std::vector<Step> from(const std::vector<Step>& start, std::vector<Step> more) {
    std::vector<Step> all = start;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}
std::vector<std::string> from(const std::vector<std::string>& start,
                              std::vector<std::string> more) {
    std::vector<std::string> all = start;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

TEST(Placement, EachDesktopsOrderOfEvents) {
    const Row rows[] = {
        {"openbox: after the reparent the place is the frame's corner, and no configure follows",
         Desktop::X11,
         {ask(kNormal), bounds(3000, 2250, 9000, 6750), show(), moved(0, 0, 600, 450),
          map(PixelPoint{200, 150}), reads(kNormal, 3000, 2250, 9000, 6750)},
         {"geometry 200,150 600x450", "show 0", "geometry 200,150 600x450"},
         {kNormal, 3000, 2250, 9000, 6750}},
        {"openbox: a place the server confirms asks for nothing",
         Desktop::X11,
         from(kNormalStart, {map(PixelPoint{200, 150})}),
         kNormalAsked,
         {kNormal, 3000, 2250, 9000, 6750}},
        {"fluxbox: a new window held below a title bar for a moment is not asked to stay there",
         Desktop::X11,
         {ask(kNormal), bounds(3000, 2250, 9000, 6750), show(), map(PixelPoint{200, 168}),
          reads(kNormal, 3000, 2520, 9000, 6750), moved(200, 150, 600, 450)},
         {"geometry 200,150 600x450", "show 0"},
         {kNormal, 3000, 2250, 9000, 6750}},
        {"xfwm4: the maximise's size before its state keeps the normal bounds",
         Desktop::X11,
         from(kNormalStart, {map(PixelPoint{200, 150}), resized(0, 0, 1920, 1040),
                             reads(kNormal, 0, 0, 28800, 15600), report(kStateMaximised), wait(300),
                             reads(kMaximised, 0, 0, 28800, 15600)}),
         from(kNormalAsked, {"Resize"}),
         {kMaximised, 3000, 2250, 9000, 6750}},
        {"fluxbox: one way, then the other, then the state",
         Desktop::X11,
         from(kNormalStart,
              {resized(0, 150, 1920, 450), resized(0, 0, 1920, 1040), report(kStateMaximised)}),
         from(kNormalAsked, {"Resize", "Resize"}),
         {kMaximised, 3000, 2250, 9000, 6750}},
        {"icewm: the size, a synthetic configure, then the state",
         Desktop::X11,
         from(kNormalStart,
              {resized(0, 0, 1920, 1040), wait(200), moved(0, 0, 1920, 1040), wait(200),
               reads(kNormal, 0, 0, 28800, 15600), report(kStateMaximised)}),
         from(kNormalAsked, {"Resize"}),
         {kMaximised, 3000, 2250, 9000, 6750}},
        {"a screen-wide size with no state after it is the normal window's after a quarter second",
         Desktop::X11,
         from(kNormalStart,
              {resized(0, 0, 1920, 1040), wait(249), reads(kNormal, 0, 0, 28800, 15600), wait(1)}),
         from(kNormalAsked, {"Resize"}),
         {kNormal, 0, 0, 28800, 15600}},
        {"a size still held at the end is not stored",
         Desktop::X11,
         from(kNormalStart, {resized(0, 0, 1920, 1040)}),
         from(kNormalAsked, {"Resize"}),
         {kNormal, 3000, 2250, 9000, 6750}},
        {"a press takes a held size as the normal window's at once",
         Desktop::X11,
         from(kNormalStart,
              {resized(0, 0, 1920, 1040), holds(true), press(0, 0), holds(false), release()}),
         from(kNormalAsked, {"Resize"}),
         {kNormal, 0, 0, 28800, 15600}},
        {"kwin: a late synthetic configure tells where kwin has put the window",
         Desktop::X11,
         from(kNormalStart, {map(PixelPoint{200, 150}), moved(660, 315, 600, 450)}),
         kNormalAsked,
         {kNormal, 9900, 4725, 9000, 6750}},
        {"kwin: during a drag the answer to an earlier step does not throw the window back",
         Desktop::X11,
         from(kNormalStart,
              {press(200, 150), bounds(3450, 2550, 9000, 6750), moved(200, 150, 600, 450),
               reads(kNormal, 3450, 2550, 9000, 6750), moved(230, 170, 600, 450), release()}),
         from(kNormalAsked, {"geometry 230,150 600x450", "geometry 230,170 600x450"}),
         {kNormal, 3450, 2550, 9000, 6750}},
        {"mutter: a large normal window maximised by the window manager keeps its bounds",
         Desktop::X11,
         {ask(kNormal), bounds(150, 150, 28500, 15000), show(), resized(10, 10, 1900, 1000),
          resized(0, 0, 1920, 1040), report(kStateMaximised)},
         {"geometry 10,10 1900x1000", "show 0", "Resize", "Resize"},
         {kMaximised, 150, 150, 28500, 15000}},
        {"no window manager: the maximised window takes the free area itself",
         Desktop::BareX11,
         {show(), resized(0, 0, 1920, 1040)},
         {"geometry 33,33 400x300", "show 2", "geometry 0,0 1920x1040", "Resize"},
         {kMaximised, 495, 495, 6000, 4500}},
        {"minimised from the normal state, then the session ends",
         Desktop::X11,
         from(kNormalStart, {report(kStateMinimised), reads(kMinimised, 3000, 2250, 9000, 6750)}),
         from(kNormalAsked, {"Resize"}),
         {kNormal, 3000, 2250, 9000, 6750}},
        {"minimised from maximised, then the session ends",
         Desktop::X11,
         {show(), resized(0, 0, 1920, 1040), report(kStateMaximised), report(kStateMinimised)},
         {"geometry 33,33 400x300", "show 2", "Resize", "Resize"},
         {kMaximised, 495, 495, 6000, 4500}},
        {"a stored minimised state starts the window normal",
         Desktop::X11,
         {ask(kNormal), bounds(3000, 2250, 9000, 6750), ask(kMinimised), show(),
          reads(kNormal, 3000, 2250, 9000, 6750)},
         {"geometry 200,150 600x450", "show 0"},
         {kNormal, 3000, 2250, 9000, 6750}},
        {"sway: a size imposed while the window is reported normal is a tile",
         Desktop::Wayland,
         {ask(kNormal), bounds(3000, 2250, 9000, 6750), show(), resized(0, 0, 1920, 1080),
          reads(kMaximised, 0, 0, 28800, 16200)},
         {"size 600x450", "show 0", "Resize"},
         {kNormal, 3000, 2250, 9000, 6750}},
        {"sway: the drag is the compositor's from the press",
         Desktop::Wayland,
         {ask(kNormal), bounds(3000, 2250, 9000, 6750), show(), resized(0, 0, 600, 450),
          press(0, 0), pointer(kPointerMove), lastAsked("system move"),
          bounds(3450, 2550, 9000, 6750), release()},
         {"size 600x450", "show 0", "Resize", "system move"},
         {kNormal, 3000, 2250, 9000, 6750}},
        {"sway: the grip is the compositor's from the press, and its sizes are the window's",
         Desktop::Wayland,
         {ask(kNormal), bounds(3000, 2250, 9000, 6750), show(), resized(0, 0, 600, 450),
          press(0, 0), pointer(kPointerResize), lastAsked("system resize"),
          bounds(3000, 2250, 9450, 7050), resized(0, 0, 630, 470), release()},
         // One Resize for each of the core's two setters, one for the compositor's answer.
         {"size 600x450", "show 0", "Resize", "system resize", "Resize", "Resize", "Resize"},
         {kNormal, 3000, 2250, 9450, 7050}},
        {"weston: a restore waits until the compositor lets go of the maximised window",
         Desktop::Wayland,
         {show(), resized(0, 0, 1920, 1080), report(kStateMaximised), ask(kNormal),
          lastAsked("state 0"), reads(kNormal, 495, 495, 6000, 4500), report(0),
          resized(0, 0, 400, 300)},
         {"size 400x300", "show 2", "Resize", "state 0", "size 400x300", "Resize"},
         {kNormal, 495, 495, 6000, 4500}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig r(row.desktop);
        for (const Step& step : row.steps) step(r);
        EXPECT_EQ(r.desk.log, row.asked);
        // As Unload stores them: the state, then the bounds of the normal window.
        r.placement.close();
        EXPECT_EQ(r.placement.state(), row.stored.state);
        r.placement.setState(kNormal);
        EXPECT_EQ(r.placement.left(), row.stored.left);
        EXPECT_EQ(r.placement.top(), row.stored.top);
        EXPECT_EQ(r.placement.width(), row.stored.width);
        EXPECT_EQ(r.placement.height(), row.stored.height);
    }
}

}  // namespace
}  // namespace hoshi
