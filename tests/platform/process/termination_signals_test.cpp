// The signals that end a session or a program (SIGTERM, SIGINT, SIGHUP) close the clock window
// the normal way: Unload runs once, the window group is stored, and the event loop ends with 0.
#include "platform/qt/process/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "app/desk_clock.h"
#include "platform/child_process.h"
#include "platform/qt/settings_file/qt_settings_store.h"
#include "platform/qt/window/clock_window.h"
#include "platform/qt_app.h"
#include "settings/settings_io.h"
#include "support/fakes.h"

namespace hoshi {
namespace {

// What the child found, one bit each; the parent checks them all.
enum : int {
    kLoopEndedWithZero = 1,
    kUnloaded = 2,
    kSignalSeen = 4,
    kDefaultActionBack = 8,
    kAllGood = 15,
};

// The clock as Main wires it, on the real window and settings file, sent `signal` by itself
// once the window is up.
int signalledClock(int signal) {
    QGuiApplication& app = test::qtApp();
    ::alarm(20);  // a clock that does not end dies of the alarm, which the parent sees
    AppState state;
    QtSettingsStore store(qEnvironmentVariable("HOSHI_CONFIG_DIR"));
    ClockWindow window;
    test::ManualTimer timer;
    test::FixedClock clock;
    clock.set(2024, 5, 3, 12, 0, 0);
    DeskClock desk(state, window.surface(), window, timer, clock, store);
    window.attach(&desk);
    desk.onLoad();
    window.showAsRequested();
    QTimer::singleShot(100, [signal] { ::kill(::getpid(), signal); });
    const int rc = app.exec();
    const bool unloaded = desk.unloadDone() && window.unloadDone();
    window.finish();  // what Main does after the loop: nothing more, as Unload already ran
    int bits = 0;
    if (rc == 0) bits |= kLoopEndedWithZero;
    if (unloaded) bits |= kUnloaded;
    if (window.endSignals() && window.endSignals()->received() == signal) bits |= kSignalSeen;
    struct sigaction now = {};
    if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_DFL)
        bits |= kDefaultActionBack;
    return bits;
}

[[maybe_unused]] const bool kChild = [] {
    const std::string role = test::childRole();
    if (role == "end-by-signal") std::_Exit(signalledClock(std::atoi(std::getenv("HOSHI_SIGNAL"))));
    return false;
}();

TEST(TerminationSignals, CloseTheWindowTheNormalWayAndStoreTheWindowGroup) {
    struct Row {
        const char* name;
        int signal;
    };
    const Row rows[] = {{"end of the session", SIGHUP}, {"kill", SIGTERM}, {"Ctrl-C", SIGINT}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const test::ChildResult r =
            test::runSelf("end-by-signal", {{"HOSHI_CONFIG_DIR", dir.path().toStdString()},
                                            {"HOSHI_SIGNAL", std::to_string(row.signal)}});
        ASSERT_TRUE(r.exited) << "the child died of signal " << r.signal;
        EXPECT_EQ(r.code, kAllGood) << "bits: loop ended with 0 = 1, Unload ran = 2, signal "
                                       "seen = 4, default action back = 8";
        const QString app = QString::fromStdString(kAppName);
        const QString ini = dir.path() + "/" + app + "/" + app + ".ini";
        ASSERT_TRUE(QFileInfo::exists(ini)) << "Unload stored nothing";
        QSettings stored(ini, QSettings::IniFormat);
        EXPECT_EQ(stored.value(QString::fromStdString(kWindowSection) + "/WindowState").toString(),
                  QStringLiteral("2"));
        EXPECT_EQ(stored.value(QString::fromStdString(kWindowSection) + "/Width").toString(),
                  QStringLiteral("6000"));
    }
}

TEST(TerminationSignals, OneWatcherAtATime) {
    test::qtApp();
    TerminationSignals first([] {});
    EXPECT_TRUE(first.watching());
    TerminationSignals second([] {});
    EXPECT_FALSE(second.watching()) << "the handler has one pipe to write to";
}

}  // namespace
}  // namespace hoshi
