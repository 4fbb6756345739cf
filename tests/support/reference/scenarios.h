// The rows of the frame tests: each screen driven through ticks and input events, step by step,
// on any surface. The frozen streams are these rows recorded on today's screens; the frame test
// runs them again on the image surface and compares every step's frame with the stream's.
#pragma once

#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace hoshi::test {

// One clock on one surface: the core with its own window, timer, clock and store.
struct ClockRig {
    ClockRig(Surface& surface, double width, double height, const LocalTime& start);
    AppState app;
    FakeWindow window;
    ManualTimer timer;
    FixedClock clock;
    MemoryStore store;
    DeskClock desk;
};

// Drives one clock through a row; after every step, stepped() looks at what it drew.
class Driver {
public:
    // `devicePixels` at `dpr` device pixels to the logical pixel, 15 twips to the logical one.
    Driver(Surface& surface, QSize devicePixels, double dpr, const LocalTime& start);
    virtual ~Driver() = default;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    void step(const std::function<void(ClockRig&)>& act);
    void ticks(int n);
    // `seconds` seconds of `perSecond` ticks each, the clock moving on after each.
    void seconds(int seconds, int perSecond);
    void setMode(std::uint8_t mode);

    // The chrome's places in twips: menu slot n (1..7) in the top strip, swatch k (0..7) in the
    // bottom one.
    int strip() const { return rig_->desk.context().geo.cell2; }
    double slotX(int n) const { return (n - 1) * strip() + strip() / 2.0; }
    double topY() const { return strip() / 2.0; }
    double swatchX(int k) const { return k * strip() + strip() / 2.0; }
    double bottomY() const { return rig_->window.height() - strip() / 2.0; }

    void hover(double x, double y, int buttons = 0);
    void click(double x, double y);
    // A press or a release in cell (row, column) of the settings screen's grid.
    void settingsCell(int row, int column, int kind);
    // The window in the normal state at the image's size, as a window dragged by its grip is.
    void normalWindow();
    // The window's image and then the window itself given a new size in device pixels, as the
    // Qt window does on a resize.
    void resize(QSize devicePixels);

    ClockRig& rig() { return *rig_; }
    int stepCount() const { return steps_; }

protected:
    // After each step, with the mode the clock is left in.
    virtual void stepped() = 0;
    // Gives the surface a new size in device pixels, before the window learns of it.
    virtual void resizeSurface(QSize devicePixels) = 0;

private:
    double dpr_;
    std::unique_ptr<ClockRig> rig_;
    int steps_ = 0;
};

struct Scenario {
    const char* key;   // names the frozen streams, with the size
    const char* name;  // what the row does
    LocalTime start;
    std::function<void(Driver&)> run;
    int leastChanged;  // steps that must change pixels, so that the row shows something
};

struct FrameSize {
    const char* name;
    QSize devicePixels;
    double dpr;
    // Names the frozen streams: sizes of the same logical pixels share them, as the screens
    // draw in twips.
    const char* stream;
};

// For the test runner's messages.
inline void PrintTo(const FrameSize& size, std::ostream* out) {
    *out << size.name;
}

// The rows run at every size of kFrameSizes; the resized row at its own size only.
const std::vector<Scenario>& scenarios();
const std::vector<FrameSize>& frameSizes();
const Scenario& resizedScenario();
const FrameSize& resizedSize();

// The file of the frozen stream of a row at a size, in `folder`.
std::string streamFile(const std::string& folder, const Scenario& row, const FrameSize& size);

}  // namespace hoshi::test
