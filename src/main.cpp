// Main: one copy at a time, the options and the command line decide, then the clock window runs
// until it is unloaded.
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/desk_clock.h"
#include "app/hack_mode.h"
#include "app/launch.h"
#include "platform/qt/process/desktop_identity.h"
#include "platform/qt/process/gui_start.h"
#include "platform/qt/process/instance_lock.h"
#include "platform/qt/process/large_blocks.h"
#include "platform/qt/process/lost_connection.h"
#include "platform/qt/process/termination_signals.h"
#include "platform/qt/settings_file/qt_settings_store.h"
#include "platform/qt/time/qt_clock.h"
#include "platform/qt/time/qt_timer.h"
#include "platform/qt/window/clock_window.h"
#include "platform/qt/window/hack_run.h"
#include "platform/qt/window/message_window.h"
#include "settings/settings_io.h"

namespace {

// A screen locker's hack: the host's window, the settings read and never written, and the core.
// Returns 0 when its window went away, kNoDisplayStatus without an X display, kHackUsageStatus
// when the request cannot be served; SIGTERM, SIGINT and SIGHUP end it by that signal.
int runHack(const hoshi::HackRequest& request, char* programName) {
    const auto refuse = [](const std::string& line, int status) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return status;
    };
    if (!request.error.empty()) return refuse(request.error, hoshi::kHackUsageStatus);
    hoshi::HackRun run(request.root, request.window, programName);
    if (!run.problem().empty())
        return refuse(run.problem(),
                      run.noDisplay() ? hoshi::kNoDisplayStatus : hoshi::kHackUsageStatus);

    hoshi::AppState app;
    hoshi::QtSettingsStore disk;
    hoshi::ReadOnlyStore store(disk);
    hoshi::prepareHack(request, app, store);

    hoshi::QtTimer timer;
    hoshi::QtClock clock;
    hoshi::DeskClock desk(app, run.window().surface(), run.window(), timer, clock, store);
    return run.exec(desk, timer);
}

}  // namespace

int main(int argc, char** argv) {
    hoshi::keepLargeBlocksOffHeap();
    // The command line belongs to the clock: Qt sees the program's name alone, so none of its
    // options can act or vanish, and Qt takes its settings from the environment.
    const std::vector<std::string> rawArgs = hoshi::rawArguments(argc, argv);
    static char fallbackName[] = "hoshikaze";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};

    // --help and --version answer on stdout before anything else: no display, lock or settings.
    if (const hoshi::TextRequest asked = hoshi::textRequest(rawArgs);
        asked != hoshi::TextRequest::kNone) {
        const std::string text = asked == hoshi::TextRequest::kHelp
                                     ? hoshi::usageText()
                                     : hoshi::versionText(HOSHI_VERSION);
        return std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    }

    // A screen locker's display hack takes a path of its own: no lock, no box, nothing written.
    const hoshi::HackRequest hack =
        hoshi::parseHackRequest(rawArgs, std::getenv("XSCREENSAVER_WINDOW"));
    if (hack.hack) return runHack(hack, qtArgv[0]);
    const std::string args = hoshi::argumentText(rawArgs);

    // A second copy ends before Qt starts, so that it shows and writes nothing; the line that
    // says why is the lock's. Started as the desk clock, it asks the running copy to show
    // itself, since the user who started it is looking for the clock.
    hoshi::QtInstanceLock lock;
    if (!lock.acquire()) {
        hoshi::AppState app;
        hoshi::QtSettingsStore disk;
        hoshi::ReadOnlyStore store(disk);
        if (hoshi::asksToShowRunning(app, store, args)) lock.askToShow();
        return 0;
    }
    // No widgets: the window and the one message box are drawn on plain windows.
    const auto qtApp = hoshi::startGui(qtArgc, qtArgv);
    hoshi::applyDesktopIdentity();
    // From the start: a kill while the message box is up ends the box as its OK would and then
    // the program, and once the window is there it closes the window the normal way, with
    // Unload. The lock says meanwhile that this copy is ending, so a new one waits for it.
    bool endAsked = false;
    hoshi::TerminationSignals endSignals([&] {
        endAsked = true;
        lock.noteEnding();
        for (QWindow* w : QGuiApplication::topLevelWindows()) w->close();
    });

    hoshi::AppState app;
    hoshi::QtSettingsStore store({}, hoshi::isSettingsKey);
    // A save that failed is said once, when it first happens: the user learns that this
    // session's settings are not kept, and later saves of the session would only say it again.
    store.reportFailures([said = false](const std::string& line) mutable {
        if (!said) std::fprintf(stderr, "hoshikaze: %s\n", line.c_str());
        said = true;
    });
    hoshi::QtMessageBox box;
    const hoshi::LaunchOutcome outcome = hoshi::prepareLaunch(app, lock, store, box, args);
    if (outcome != hoshi::LaunchOutcome::kShowWindow || endAsked) return 0;

    hoshi::ClockWindow window;
    hoshi::QtTimer timer;
    hoshi::QtClock clock;
    hoshi::DeskClock desk(app, window.surface(), window, timer, clock, store);
    window.attach(&desk);
    // Building a screen frees much of what it allocated, and the heap keeps those pages: they go
    // back to the system once a frame that drew most of the window has stood for five seconds.
    QTimer heapReturn;
    heapReturn.setSingleShot(true);
    heapReturn.setInterval(std::chrono::seconds(5));
    QObject::connect(&heapReturn, &QTimer::timeout, [] { hoshi::returnFreedHeap(); });
    window.onLargeFrame([&heapReturn] { heapReturn.start(); });
    timer.onTick = [&] {
        desk.onTimer();
        window.flush();
    };

    // Load applies the stored state, bounds and colours before the window is first seen.
    desk.onLoad();
    if (window.unloadDone()) return 0;
    window.showAsRequested();
    // Qt ends the program itself when the display goes away; what Unload stores is stored first.
    hoshi::LostConnectionWatch lost([&] {
        lock.noteEnding();
        window.finish();
    });
    // A second start from now on brings this window back instead of a new one.
    lock.listenForShow([&](const hoshi::ShowRequest& marks) { window.comeForward(marks); });
    const int rc = QGuiApplication::exec();
    lock.noteEnding();
    window.finish();
    // Qt 6.4's Wayland client now and then never ends taking its display down: its event thread
    // waits in wl_display_read_events for ever while the main thread waits for it. Everything is
    // stored by now, so on Wayland the program lets go of its lock and ends without that.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        lock.release();
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
