// Qt's start with and without a display: a platform that cannot connect ends the program with its
// own status instead of Qt's abort, and what Qt says on a start that works is not lost.
#include "platform/qt/process/gui_start.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/child_process.h"

namespace hoshi {
namespace {

QString seen;
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    seen += text + QLatin1Char('\n');
}

// The child starts Qt on whatever QT_QPA_PLATFORM says and reports by its exit status: 10 when
// the application stands and the handler in place beforehand saw Qt's word on the platform that
// was missing, 11 when it stands but that word was lost.
int startedGui() {
    qInstallMessageHandler(&recordMessage);
    static int argc = 1;
    static char name[] = "platform_test";
    static char* argv[] = {name, nullptr};
    const auto app = startGui(argc, argv);
    if (!app) return 12;
    return seen.contains(QStringLiteral("nosuch")) ? 10 : 11;
}

[[maybe_unused]] const bool kChild = [] {
    if (test::childRole() == "start-gui") std::_Exit(startedGui());
    return false;
}();

TEST(GuiStart, EndsWithItsOwnStatusWithoutADisplayAndPassesQtsWordsOnOtherwise) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> env;
        int code;
    } rows[] = {
        // An X display that the environment does not name: Qt would abort.
        {"no X display", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}}, kNoDisplayStatus},
        {"a Wayland display that is not there",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "nosuch-display"}},
         kNoDisplayStatus},
        // Qt names the platform it could not find, then takes the next one.
        {"a platform missing before one that works", {{"QT_QPA_PLATFORM", "nosuch;offscreen"}}, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const test::ChildResult r = test::runSelf("start-gui", row.env);
        ASSERT_TRUE(r.exited) << "the child died of signal " << r.signal;
        EXPECT_EQ(r.code, row.code);
    }
}

}  // namespace
}  // namespace hoshi
