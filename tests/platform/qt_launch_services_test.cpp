// The instance lock keeps a second copy out, also across processes, and lets the next start in
// after a copy died holding it; the message box shows its text as plain text.
#include "platform/qt/qt_launch_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <csignal>

#include "platform/child_process.h"
#include "platform/qt_app.h"
#include "settings/settings_io.h"

namespace hoshi {
namespace {

// Exit codes of the lock children; 0 is what a child that ran no role at all would return.
enum : int { kAcquired = 10, kRefused = 11 };

[[maybe_unused]] const bool kChild = [] {
    const std::string role = test::childRole();
    if (role.empty()) return false;
    QtInstanceLock lock(qEnvironmentVariable("HOSHI_LOCK_DIR"));
    const bool got = lock.acquire();
    // A copy that is killed while it runs never gets to remove its lock file.
    if (role == "lock-and-die" && got) std::raise(SIGKILL);
    if (role == "lock-and-die" || role == "lock-try") std::_Exit(got ? kAcquired : kRefused);
    return false;
}();

TEST(QtInstanceLock, RefusesASecondHolderUntilTheFirstEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<QtInstanceLock>(dir.path());
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(QFileInfo::exists(first->fileName()));
    EXPECT_TRUE(first->acquire()) << "the holder itself keeps its lock";

    QtInstanceLock second(dir.path());
    EXPECT_FALSE(second.acquire());
    const test::ChildResult other =
        test::runSelf("lock-try", {{"HOSHI_LOCK_DIR", dir.path().toStdString()}});
    EXPECT_TRUE(other.exited);
    EXPECT_EQ(other.code, kRefused) << "another process while the lock is held";

    first.reset();
    EXPECT_FALSE(QFileInfo::exists(second.fileName()));
    EXPECT_TRUE(second.acquire());
}

TEST(QtInstanceLock, ALockLeftByAKilledCopyDoesNotBlock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::ChildResult dead =
        test::runSelf("lock-and-die", {{"HOSHI_LOCK_DIR", dir.path().toStdString()}});
    ASSERT_FALSE(dead.exited) << "code " << dead.code;
    ASSERT_EQ(dead.signal, SIGKILL);
    QtInstanceLock next(dir.path());
    ASSERT_TRUE(QFileInfo::exists(next.fileName())) << "the killed copy left its lock file";
    EXPECT_TRUE(next.acquire());
    // And the one that took over keeps the following copy out again.
    const test::ChildResult after =
        test::runSelf("lock-try", {{"HOSHI_LOCK_DIR", dir.path().toStdString()}});
    EXPECT_EQ(after.code, kRefused);
}

TEST(QtInstanceLock, DefaultFolderIsTheRuntimeFolderOrTheTemporaryOne) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_EQ(QtInstanceLock().fileName(), runtime.path() + "/hoshikaze.lock");
    qputenv("XDG_RUNTIME_DIR", QByteArray("/nonexistent/runtime"));
    const QString fallback = QtInstanceLock().fileName();
    EXPECT_TRUE(fallback.startsWith(QDir::tempPath() + "/hoshikaze-")) << fallback.toStdString();
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(QtInstanceLock().fileName(), fallback);
    if (hadRuntime) qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(QtMessageBox, ShowsTheTextAsPlainTextWithOneOkButton) {
    test::qtApp();
    const std::string text = "■<b>/x</b> &amp; <img src=x>■　作者確認用";
    const auto box = QtMessageBox::make(text, kAppName);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text().toStdString(), text);
    EXPECT_EQ(box->windowTitle().toStdString(), kAppName);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->buttons().size(), 1);
}

}  // namespace
}  // namespace hoshi
