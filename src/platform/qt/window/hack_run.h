// What a hack needs of Qt and the X server before the core runs: the display, the host's window
// and ours inside it. The core itself is made and handed in by Main.
#pragma once

#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/time/qt_timer.h"
#include "platform/qt/window/hack_window.h"
#include "platform/window_events.h"

namespace hoshi {

class HackRun {
public:
    // Connects to the X display and finds the window `id` to draw into, or with `root` draws over
    // the root window. `programName` is the program's own argv[0]; Qt is given nothing else.
    HackRun(bool root, std::uint32_t id, char* programName);
    ~HackRun();
    HackRun(const HackRun&) = delete;
    HackRun& operator=(const HackRun&) = delete;

    // The line to print before ending when the hack cannot run, empty when it can; and whether
    // the problem is the display, not the request.
    const std::string& problem() const { return problem_; }
    bool noDisplay() const { return noDisplay_; }
    // The window to draw into; only when there is no problem.
    HackWindow& window() { return *window_; }

    // Loads the core, shows the window and runs until the host's window goes away (and returns
    // the exit status) or the locker ends the hack with SIGTERM, SIGINT or SIGHUP, which then
    // ends the process by that signal.
    int exec(WindowEvents& core, QtTimer& timer);

private:
    int qtArgc_ = 1;
    char* qtArgv_[2] = {nullptr, nullptr};
    std::unique_ptr<QGuiApplication> qtApp_;
    std::unique_ptr<QWindow> host_;
    std::unique_ptr<HackWindow> window_;
    std::string problem_;
    bool noDisplay_ = false;
};

}  // namespace hoshi
