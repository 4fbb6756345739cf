// The watch on Qt's last words about a broken display connection: it acts on those words only,
// once, on the event loop's thread while Qt's own thread waits, and passes every message on.
#include "platform/qt/process/lost_connection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/qt_app.h"

namespace hoshi {
namespace {

QStringList passedOn;

void keep(QtMsgType, const QMessageLogContext&, const QString& text) {
    passedOn << text;
}

TEST(LostConnectionWatch, ActsOnceOnQtsWordsForABrokenConnection) {
    test::qtApp();
    const QtMessageHandler before = qInstallMessageHandler(&keep);
    passedOn.clear();
    int lost = 0;
    {
        LostConnectionWatch watch([&lost] { ++lost; });
        qWarning("The X11 connection was fine");
        qWarning("Wayland: The Wayland connection broke");  // not at the start: someone else's
        EXPECT_EQ(lost, 0);
        qWarning("The Wayland connection experienced a fatal error: Protocol error");
        EXPECT_EQ(lost, 1);
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        EXPECT_EQ(lost, 1) << "once";
    }
    qWarning("after the watch");
    qInstallMessageHandler(before);
    EXPECT_EQ(passedOn.size(), 5) << passedOn.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(passedOn.last(), QStringLiteral("after the watch"));
}

TEST(LostConnectionWatch, HoldsQtsThreadUntilTheEventLoopHasActed) {
    test::qtApp();
    std::atomic<bool> returned = false;
    bool returnedBeforeAct = true;
    std::thread::id actedOn;
    int lost = 0;
    LostConnectionWatch watch([&] {
        ++lost;
        actedOn = std::this_thread::get_id();
        // Qt's thread ends the process once the message has been handled.
        returnedBeforeAct = returned.load();
    });
    std::thread qtThread([&returned] {
        qWarning("The Wayland connection broke. Did the Wayland compositor die?");
        returned = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!returned && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qtThread.join();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(actedOn, std::this_thread::get_id()) << "on the event loop's thread";
    EXPECT_FALSE(returnedBeforeAct);
}

TEST(LostConnectionWatch, KnowsTheWordsOfBothPlatforms) {
    for (const char* text : {"The Wayland connection broke. Did the Wayland compositor die?",
                             "The Wayland connection experienced a fatal error: Broken pipe",
                             "The X11 connection broke (error 1). Did the X11 server die?",
                             "The X11 connection broke: I/O error (code 1)"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(LostConnectionWatch::saysConnectionLost(QString::fromLatin1(text)));
    }
}

}  // namespace
}  // namespace hoshi
