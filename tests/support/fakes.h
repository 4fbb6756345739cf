// Small fakes that stand in for the platform in the core tests and the benchmarks: a window, a
// manual timer, a fixed clock and an in-memory store, and a Rig that wires them to a DeskClock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/desk_clock.h"
#include "support/recording_surface.h"

namespace hoshi::test {

// A window that behaves like the real one: a change of size raises the Resize handler at once,
// and while maximised it reports the screen's size.
class FakeWindow : public WindowHost {
public:
    double top() const override { return state_ == kMaximised ? 0 : top_; }
    double left() const override { return state_ == kMaximised ? 0 : left_; }
    double width() const override { return state_ == kMaximised ? screenWidth : width_; }
    double height() const override { return state_ == kMaximised ? screenHeight : height_; }
    void setTop(double v) override { top_ = v; }
    void setLeft(double v) override { left_ = v; }
    void setWidth(double v) override;
    void setHeight(double v) override;
    int windowState() const override { return state_; }
    void setWindowState(int s) override;
    void setMousePointer(int p) override { pointer = p; }
    void unload() override;
    bool detachInputMethod() override;
    bool attachInputMethod(bool saved) override;
    Colour desktopColour() const override { return desktop; }

    // Sets the normal bounds without raising Resize (the window as it was created).
    void place(double top, double left, double width, double height) {
        top_ = top;
        left_ = left;
        width_ = width;
        height_ = height;
    }
    void forceState(int s) { state_ = s; }

    DeskClock* desk = nullptr;   // receives Resize and Unload
    double screenWidth = 28800;  // 1920 x 1080 pixels at 15 twips per pixel
    double screenHeight = 16200;
    int pointer = 0;
    bool unloaded = false;
    int unloadCalls = 0;
    bool imeAttached = true;  // the platform's association
    int resizeEvents = 0;
    Colour desktop = 0x00A56E3A;

private:
    void raiseResize();
    double top_ = 495, left_ = 495, width_ = 6000, height_ = 4500;
    int state_ = kMaximised;
};

class ManualTimer : public Timer {
public:
    void setEnabled(bool on) override {
        enabled_ = on;
        idle = false;
        ++restarts;
    }
    bool enabled() const override { return enabled_; }
    void setInterval(int ms) override {
        interval_ = ms;
        idle = false;
        ++restarts;
    }
    int interval() const override { return interval_; }
    void idleUntilNextSecond() override { idle = true; }
    void wake() override { idle = false; }
    int restarts = 0;  // how often the count was restarted
    // The core said that the ticks until the next second do nothing; any restart or wake ends it.
    bool idle = false;

private:
    bool enabled_ = false;
    int interval_ = 100;
};

class FixedClock : public Clock {
public:
    LocalTime now() const override { return t; }
    // Sets the moment; the weekday is computed from the date.
    void set(int year, int month, int day, int hour, int minute, int second);
    void advanceSeconds(int seconds);  // moves on, across days, months and years
    LocalTime t;
};

class MemoryStore : public SettingsStore {
public:
    std::string read(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& fallback) override;
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    bool flush() override { return !failWrites; }
    bool deleteApp(const std::string& app) override;

    bool has(const std::string& section, const std::string& key) const;
    std::string get(const std::string& section, const std::string& key) const;
    void put(const std::string& section, const std::string& key, const std::string& value);

    // app -> section -> key -> value
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> data;
    bool failWrites = false;  // the backing file cannot be written
    int writes = 0;
    int deletions = 0;
};

// Everything a DeskClock needs, wired together; tests read like a story on it.
struct Rig {
    Rig();
    AppState app;
    RecordingSurface surface;
    FakeWindow window;
    ManualTimer timer;
    FixedClock clock;
    MemoryStore store;
    DeskClock desk;

    // Lays out the grid for a normal window of the given size in twips without raising events.
    void sizeWindow(double width, double height);
    // Runs `count` ticks of the timer in whatever mode the machine is in.
    void tick(int count = 1);
};

}  // namespace hoshi::test
