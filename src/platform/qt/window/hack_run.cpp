// Hack mode from start to end: check the window, read the settings without ever writing them,
// and run the clock's core in the host's window.
#include "platform/qt/window/hack_run.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/desk_clock.h"
#include "platform/qt/window/hack_window.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/termination_signals.h"

namespace hoshi {

namespace {

int refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return kHackUsageStatus;
}

std::string hexId(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(id));
    return text;
}

}  // namespace

int runHack(const HackRequest& request, char* programName) {
    if (!request.error.empty()) return refuse(request.error);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return refuse("hoshikaze: no X display to draw on (DISPLAY is not set)");
    // The host's window is an X window, whatever session the locker runs in.
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QGuiApplication qtApp(qtArgc, qtArgv);

    std::unique_ptr<QWindow> host;
    QSize hostPixels;
    if (!request.root) {
        const auto size = HackWindow::watchHost(request.window);
        if (!size)
            return refuse("hoshikaze: there is no window " + hexId(request.window) +
                          " on display " + display);
        hostPixels = *size;
        host.reset(QWindow::fromWinId(request.window));
    }
    HackWindow window(host.get(), hostPixels);

    AppState app;
    QtSettingsStore disk;
    ReadOnlyStore store(disk);
    prepareHack(request, app, store);

    QtTimer timer;
    QtClock clock;
    DeskClock desk(app, window.surface(), window, timer, clock, store);
    window.attach(&desk);
    timer.onTick = [&] {
        desk.onTimer();
        window.flush();
    };
    window.onHostGone = [&] {
        timer.setEnabled(false);
        QCoreApplication::quit();
    };
    // The locker ends its hacks with SIGTERM; nothing is stored, so the end is the event loop's.
    TerminationSignals endSignals([] { QCoreApplication::quit(); });

    // Load reads the colours; the window group it would otherwise keep is the host's matter.
    desk.onLoad();
    window.start();
    return qtApp.exec();
}

}  // namespace hoshi
