// Hack mode's Qt side from start to end: check the display and the window, then run the core in
// the host's window until either goes away.
#include "platform/qt/window/hack_run.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/process/gui_start.h"
#include "platform/qt/process/termination_signals.h"

namespace hoshi {

namespace {

std::string hexId(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(id));
    return text;
}

}  // namespace

HackRun::HackRun(bool root, std::uint32_t id, char* programName) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        problem_ = "hoshikaze: no X display to draw on (DISPLAY is not set)";
        noDisplay_ = true;
        return;
    }
    // The host's window is an X window, whatever session the locker runs in.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qtArgv_[0] = programName;
    qtApp_ = startGui(qtArgc_, qtArgv_);

    QSize hostPixels;
    if (!root) {
        const HackWindow::Host host = HackWindow::watchHost(id);
        if (host.noConnection) {
            problem_ = std::string("hoshikaze: no X connection to display ") + display;
            noDisplay_ = true;
            return;
        }
        if (!host.pixels) {
            problem_ = "hoshikaze: there is no window " + hexId(id) + " on display " + display;
            return;
        }
        hostPixels = *host.pixels;
        host_.reset(QWindow::fromWinId(id));
    }
    window_ = std::make_unique<HackWindow>(host_.get(), hostPixels);
}

// Our window goes before the host's, and both before Qt.
HackRun::~HackRun() {
    window_.reset();
    host_.reset();
}

int HackRun::exec(WindowEvents& core, QtTimer& timer) {
    window_->attach(&core);
    timer.onTick = [&] {
        core.onTimer();
        window_->flush();
    };
    window_->onHostGone = [&] {
        timer.setEnabled(false);
        QCoreApplication::quit();
    };
    // The locker ends its hacks with SIGTERM and expects them to die of it, as its own do: the
    // drawing stops in the event loop, and the signal then ends the program.
    TerminationSignals endSignals([&timer] {
        timer.setEnabled(false);
        QCoreApplication::quit();
    });

    // Load reads the colours; the window group it would otherwise keep is the host's matter.
    core.onLoad();
    window_->start();
    const int rc = QGuiApplication::exec();
    if (endSignals.received() != 0) endBySignal(endSignals.received());
    return rc;
}

}  // namespace hoshi
