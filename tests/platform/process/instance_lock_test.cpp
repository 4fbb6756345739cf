// The instance lock keeps a second copy out, also across processes, lets the next start in after
// a copy died holding it, takes away whatever else stands at its name, and lives in a folder only
// the user can write; beside it the holder takes a second start's request to show its window.
#include "platform/qt/process/instance_lock.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/qt/process/termination_signals.h"
#include "platform/qt_app.h"
#include "settings/settings_io.h"

namespace hoshi {
namespace {

// A fixture the case builds: a link that cannot be made fails the case rather than testing
// something else.
void made(int rc) {
    EXPECT_EQ(rc, 0) << std::strerror(errno);
}

// Exit codes of the lock children; 0 is what a child that ran no role at all would return.
enum : int { kAcquired = 10, kRefused = 11 };

void putText(const std::string& path, const std::string& text);

// A running copy as Main has it: it holds the lock and takes requests, and a signal makes it note
// that it is ending and let go a moment later, the time it takes to store its settings.
int runListeningHolder() {
    const std::string dir = qEnvironmentVariable("HOSHI_LOCK_DIR").toStdString();
    static int argc = 1;
    static char name[] = "platform_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtInstanceLock lock(QString::fromStdString(dir));
    if (!lock.acquire() || !lock.listenForShow([&dir] { putText(dir + "/shown", ""); }))
        return kRefused;
    TerminationSignals end([&] {
        lock.noteEnding();
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
    });
    putText(dir + "/held", "");
    QCoreApplication::exec();
    return kAcquired;
}

[[maybe_unused]] const bool kChild = [] {
    const std::string role = test::childRole();
    // The children of other tests' roles run this too; they must leave the lock alone.
    if (role == "lock-and-listen") std::_Exit(runListeningHolder());
    if (role != "lock-and-die" && role != "lock-try" && role != "lock-and-wait") return false;
    const std::string dir = qEnvironmentVariable("HOSHI_LOCK_DIR").toStdString();
    QtInstanceLock lock(QString::fromStdString(dir));
    const bool got = lock.acquire();
    // A copy that is killed while it runs never gets to remove its lock file.
    if (role == "lock-and-die" && got) std::raise(SIGKILL);
    if (role == "lock-and-die" || role == "lock-try") std::_Exit(got ? kAcquired : kRefused);
    if (role == "lock-and-wait") {
        if (!got) std::_Exit(kRefused);
        putText(dir + "/held", "");
        for (;;) ::pause();
    }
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

    // A holder that lets go before its end, as a program ending without its destructors does,
    // lets the next one in at once; its end afterwards takes nothing from the next holder.
    auto third = std::make_unique<QtInstanceLock>(dir.path());
    EXPECT_FALSE(third->acquire());
    second.release();
    EXPECT_TRUE(third->acquire());
    {
        QtInstanceLock gone(dir.path());
        ASSERT_FALSE(gone.acquire());
        gone.release();
    }
    EXPECT_TRUE(QFileInfo::exists(third->fileName())) << "a released lock removed another's";
}

TEST(QtInstanceLock, AStartWaitsBrieflyForACopyThatIsEnding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The copy that is ending stores its settings and closes, then lets go, while the next one
    // starts; the next one runs.
    auto ending = std::make_unique<QtInstanceLock>(dir.path());
    ASSERT_TRUE(ending->acquire());
    ending->noteEnding();
    std::thread closing([&ending] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ending.reset();
    });
    QtInstanceLock next(dir.path());
    EXPECT_TRUE(next.acquire());
    closing.join();
    EXPECT_TRUE(QFileInfo::exists(next.fileName())) << "the next copy holds a lock file of its own";
    QtInstanceLock third(dir.path());
    EXPECT_FALSE(third.acquire()) << "the copy that took over keeps the following ones out";

    // A copy that says it is ending but never lets go is given up on after the wait.
    next.noteEnding();
    QtInstanceLock late(dir.path());
    EXPECT_FALSE(late.acquire());
}

TEST(QtInstanceLock, AStartJustAfterTheKillWaitsForTheNoteOfTheEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The kill has come, but the copy has not noted it yet when the next one looks at the lock:
    // it notes it a moment later and lets go after storing its settings.
    auto ending = std::make_unique<QtInstanceLock>(dir.path());
    ASSERT_TRUE(ending->acquire());
    std::thread closing([&ending] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ending->noteEnding();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ending.reset();
    });
    QtInstanceLock next(dir.path());
    EXPECT_TRUE(next.acquire());
    closing.join();
}

TEST(QtInstanceLock, SaysOnceThatItRunsWithoutALock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder others may enter is no place for the lock.
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::ExeOther));
    QtInstanceLock lock(dir.path());
    ASSERT_TRUE(lock.fileName().isEmpty());
    testing::internal::CaptureStderr();
    const bool first = lock.acquire();
    const bool second = lock.acquire();  // as Main and then the launch decisions ask
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(said,
              "hoshikaze: no folder of this user's own for the single-instance lock; starting "
              "without it\n");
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

// Sets environment variables for one scope and puts back what was there.
class EnvironmentGuard {
public:
    ~EnvironmentGuard() {
        for (const auto& [name, old] : saved_) {
            if (old)
                ::setenv(name.c_str(), old->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::string* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A copy of the program that holds the lock in `dir` until it is killed, in the given role.
pid_t startHolder(const std::string& dir, const char* role = "lock-and-wait") {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv(test::kChildRoleVariable, role, 1);
        ::setenv("HOSHI_LOCK_DIR", dir.c_str(), 1);
        ::execl("/proc/self/exe", "platform_test", "--gtest_filter=-*",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 200 && !QFileInfo::exists(QString::fromStdString(dir + "/held")); ++i)
        ::usleep(50 * 1000);
    return pid;
}

void endHolder(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(QtInstanceLock, WhatStandsAtTheLockPath) {
    // The process id of a copy that has ended.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string own = std::to_string(::getpid()) + "\n";

    struct Row {
        const char* name;
        // Puts the thing at `lock`; `outside` is a folder for what links point to.
        std::function<void(const std::string& lock, const std::string& outside)> plant;
        // What must hold afterwards besides the lock itself.
        std::function<void(const std::string& folder, const std::string& outside)> after;
    };
    const Row rows[] = {
        {"nothing", [](auto&, auto&) {}, {}},
        {"garbage", [](auto& lock, auto&) { putText(lock, "\x01\x02 no number\n[F1]\n"); }, {}},
        {"an empty file", [](auto& lock, auto&) { putText(lock, ""); }, {}},
        {"an empty directory", [](auto& lock, auto&) { ::mkdir(lock.c_str(), 0700); }, {}},
        {"a directory with a file in it",
         [](auto& lock, auto&) {
             ::mkdir(lock.c_str(), 0700);
             putText(lock + "/note", "keep me");
         },
         [](auto& folder, auto&) {
             const QStringList aside = QDir(QString::fromStdString(folder))
                                           .entryList({"hoshikaze.lock.stale-*"}, QDir::Dirs);
             ASSERT_EQ(aside.size(), 1) << "the directory was not moved aside";
             EXPECT_EQ(fileText(folder + "/" + aside[0].toStdString() + "/note"), "keep me");
         }},
        {"a link to /dev/zero",
         [](auto& lock, auto&) { made(::symlink("/dev/zero", lock.c_str())); },
         {}},
        {"a link to a file of the user's",
         [](auto& lock, auto& outside) {
             putText(outside + "/precious", "keep me");
             made(::symlink((outside + "/precious").c_str(), lock.c_str()));
         },
         [](auto&, auto& outside) { EXPECT_EQ(fileText(outside + "/precious"), "keep me"); }},
        {"a link to nothing",
         [](auto& lock, auto& outside) {
             made(::symlink((outside + "/made").c_str(), lock.c_str()));
         },
         [](auto&, auto& outside) {
             EXPECT_EQ(modeOf(outside + "/made"), 0u) << "a file was made through the link";
         }},
        {"a FIFO", [](auto& lock, auto&) { ::mkfifo(lock.c_str(), 0600); }, {}},
        {"a second name of a file of the user's",
         [](auto& lock, auto& outside) {
             putText(outside + "/linked", "keep me");
             made(::link((outside + "/linked").c_str(), lock.c_str()));
         },
         [](auto&, auto& outside) { EXPECT_EQ(fileText(outside + "/linked"), "keep me"); }},
        {"the lock of a copy that died",
         [dead](auto& lock, auto&) { putText(lock, std::to_string(dead) + "\n"); },
         {}},
        {"a note naming a live process that holds no lock",
         [own](auto& lock, auto&) { putText(lock, own); },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder, outside;
        ASSERT_TRUE(folder.isValid() && outside.isValid());
        const std::string lock = folder.path().toStdString() + "/hoshikaze.lock";
        row.plant(lock, outside.path().toStdString());
        ::alarm(20);  // a lock that waits for something ends the test run here
        QtInstanceLock mine(folder.path());
        EXPECT_TRUE(mine.acquire()) << "the start was refused";
        ::alarm(0);
        EXPECT_TRUE(S_ISREG(modeOf(lock)));
        EXPECT_EQ(fileText(lock), own);
        EXPECT_FALSE(QtInstanceLock(folder.path()).acquire()) << "the lock is not really held";
        if (row.after) row.after(folder.path().toStdString(), outside.path().toStdString());
    }

    // A lock that a running copy holds keeps the next start out, with one line saying so.
    QTemporaryDir folder;
    const pid_t holder = startHolder(folder.path().toStdString());
    ASSERT_TRUE(QFileInfo::exists(folder.path() + "/held")) << "the first copy did not start";
    testing::internal::CaptureStderr();
    const bool second = QtInstanceLock(folder.path()).acquire();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(second);
    EXPECT_EQ(said, "hoshikaze: another copy is already running (process " +
                        std::to_string(holder) + ")\n");
    // Killed, it leaves its file behind, which no longer keeps anybody out.
    endHolder(holder);
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "/hoshikaze.lock"));
    QtInstanceLock next(folder.path());
    EXPECT_TRUE(next.acquire());
}

TEST(QtInstanceLock, TheLockLivesInAFolderOnlyTheUserCanWrite) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string base = root.path().toStdString();
    const std::string uid = std::to_string(::geteuid());
    const std::string runtime = base + "/runtime", tmp = base + "/tmp", home = base + "/home";
    const std::string tmpOwn = tmp + "/hoshikaze-" + uid, cacheOwn = home + "/.cache/hoshikaze";
    struct Row {
        const char* name;
        std::function<void()> prepare;
        bool runtimeSet;
        std::string folder;  // where the lock is
    };
    const Row rows[] = {
        {"the runtime folder", [&] { ::chmod(runtime.c_str(), 0700); }, true, runtime},
        {"a runtime folder that others may enter is passed over",
         [&] { ::chmod(runtime.c_str(), 0755); }, true, tmpOwn},
        {"no runtime folder: a folder of our own in the temporary folder", [] {}, false, tmpOwn},
        {"our folder there with too wide a mode is narrowed to 0700",
         [&] {
             ::mkdir(tmpOwn.c_str(), 0777);
             ::chmod(tmpOwn.c_str(), 0777);
         },
         false, tmpOwn},
        {"a link in our folder's place is passed over for the cache folder",
         [&] { made(::symlink(runtime.c_str(), tmpOwn.c_str())); }, false, cacheOwn},
        {"a file in our folder's place is passed over for the cache folder",
         [&] { putText(tmpOwn, ""); }, false, cacheOwn},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string& d : {runtime, tmp, home}) {
            QDir(QString::fromStdString(d)).removeRecursively();
            ::mkdir(d.c_str(), 0700);
        }
        ::chmod(tmp.c_str(), 01777);
        row.prepare();
        EnvironmentGuard env;
        env.set("XDG_RUNTIME_DIR", row.runtimeSet ? &runtime : nullptr);
        env.set("TMPDIR", &tmp);
        env.set("HOME", &home);
        env.set("XDG_CACHE_HOME", nullptr);
        QtInstanceLock lock;
        EXPECT_EQ(lock.fileName().toStdString(), row.folder + "/hoshikaze.lock");
        EXPECT_TRUE(lock.acquire());
        EXPECT_EQ(modeOf(row.folder) & 07777, 0700u);
    }
    // Our folder's name in the temporary folder taken by another user: the cache folder.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        QDir(QString::fromStdString(home)).removeRecursively();
        ::mkdir(home.c_str(), 0700);
        QDir(QString::fromStdString(tmpOwn)).removeRecursively();
        ::unlink(tmpOwn.c_str());
        ::mkdir(tmpOwn.c_str(), 0700);
        ASSERT_EQ(::chown(tmpOwn.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        EnvironmentGuard env;
        env.set("XDG_RUNTIME_DIR", nullptr);
        env.set("TMPDIR", &tmp);
        env.set("HOME", &home);
        EXPECT_EQ(QtInstanceLock().fileName().toStdString(), cacheOwn + "/hoshikaze.lock");
    }
}

// Runs the event loop until `done` holds or the time has passed.
bool processUntil(const std::function<bool()>& done, int ms = 2000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A raw client of the request socket that sends `bytes` and closes.
void sendRaw(const QString& socketPath, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    made(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    if (!bytes.empty()) {
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    ::close(fd);
}

TEST(QtInstanceLock, ASecondStartAsksTheHolderToShowItsWindow) {
    test::qtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto holder = std::make_unique<QtInstanceLock>(dir.path());
    QtInstanceLock second(dir.path());
    EXPECT_FALSE(second.askToShow()) << "nobody listens yet";
    ASSERT_TRUE(holder->acquire());
    ASSERT_FALSE(second.acquire());
    int shown = 0;
    EXPECT_FALSE(second.listenForShow([] {})) << "only the holder of the lock listens";
    ASSERT_TRUE(holder->listenForShow([&shown] { ++shown; }));
    EXPECT_EQ(modeOf(holder->requestFileName().toStdString()), unsigned(S_IFSOCK | 0600));

    EXPECT_TRUE(second.askToShow());
    EXPECT_TRUE(processUntil([&] { return shown == 1; }));
    EXPECT_TRUE(second.askToShow());
    EXPECT_TRUE(processUntil([&] { return shown == 2; })) << "every start asks anew";

    // What no second start says, or nothing at all, shows nothing and holds nothing up.
    sendRaw(holder->requestFileName(), "hello\n");
    sendRaw(holder->requestFileName(), "");
    sendRaw(holder->requestFileName(), "show");
    EXPECT_TRUE(second.askToShow());
    EXPECT_TRUE(processUntil([&] { return shown == 3; }));
    processUntil([] { return false; }, 300);
    EXPECT_EQ(shown, 3);

    holder.reset();
    EXPECT_FALSE(QFileInfo::exists(second.requestFileName())) << "the socket goes with the lock";
    EXPECT_FALSE(second.askToShow());
}

TEST(QtInstanceLock, ASecondStartPassesOnItsLaunchersMarks) {
    test::qtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtInstanceLock holder(dir.path());
    ASSERT_TRUE(holder.acquire());
    std::vector<ShowRequest> shown;
    ASSERT_TRUE(
        holder.listenForShow([&shown](const ShowRequest& marks) { shown.push_back(marks); }));
    const struct Row {
        const char* token;  // null: not set
        const char* startupId;
        const char* gotToken;
        const char* gotStartupId;
    } rows[] = {
        {"sway-token-0a1b", "xterm-1234-host_TIME5678", "sway-token-0a1b",
         "xterm-1234-host_TIME5678"},
        {nullptr, nullptr, "", ""},
        {"", "id_TIME1", "", "id_TIME1"},
        {"a token\nstartup-id forged", nullptr, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.token ? row.token : "(no token)");
        const auto put = [](const char* name, const char* value) {
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        };
        put("XDG_ACTIVATION_TOKEN", row.token);
        put("DESKTOP_STARTUP_ID", row.startupId);
        shown.clear();
        QtInstanceLock second(dir.path());
        ASSERT_FALSE(second.acquire());
        EXPECT_TRUE(second.askToShow());
        EXPECT_TRUE(processUntil([&] { return !shown.empty(); }));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].activationToken, row.gotToken);
        EXPECT_EQ(shown[0].startupId, row.gotStartupId);
    }
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    ::unsetenv("DESKTOP_STARTUP_ID");
}

TEST(QtInstanceLock, TheRequestSocketReplacesWhatAnEndedCopyLeft) {
    test::qtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string name = dir.path().toStdString() + "/hoshikaze.sock";
    const struct Row {
        const char* name;
        std::function<void()> leave;
    } rows[] = {
        {"a socket nobody listens on",
         [&] {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             std::memcpy(a.sun_path, name.c_str(), name.size() + 1);
             made(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a));
             ::close(fd);
         }},
        {"a plain file", [&] { putText(name, "x"); }},
        {"a link", [&] { made(::symlink("/nonexistent", name.c_str())); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.leave();
        QtInstanceLock other(dir.path());
        EXPECT_FALSE(other.askToShow());
        int shown = 0;
        {
            QtInstanceLock holder(dir.path());
            ASSERT_TRUE(holder.acquire());
            ASSERT_TRUE(holder.listenForShow([&shown] { ++shown; }));
            EXPECT_TRUE(other.askToShow());
            EXPECT_TRUE(processUntil([&] { return shown == 1; }));
        }
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(name)));
    }
}

TEST(QtInstanceLock, TheRequestSocketWorksInAFolderWithALongPath) {
    test::qtApp();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Longer than a socket address can hold.
    std::string deep = root.path().toStdString();
    while (deep.size() < 150) {
        deep += "/a-folder-with-a-long-name";
        made(::mkdir(deep.c_str(), 0700));
    }
    QtInstanceLock holder(QString::fromStdString(deep));
    ASSERT_TRUE(holder.acquire());
    int shown = 0;
    ASSERT_TRUE(holder.listenForShow([&shown] { ++shown; }));
    EXPECT_TRUE(QFileInfo::exists(holder.requestFileName()));
    QtInstanceLock second(QString::fromStdString(deep));
    EXPECT_TRUE(second.askToShow());
    EXPECT_TRUE(processUntil([&] { return shown == 1; }));
}

// Waits, without the event loop, until `done` holds or the time has passed.
bool waitUntil(const std::function<bool()>& done, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) ::usleep(10 * 1000);
    return done();
}

// A peer that connects to the request socket at `path` and never says anything; -1 when it
// was not let in within the time.
int silentPeer(const std::string& path, int ms) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // A copy busy with earlier peers lets this one in later, once there is room in its queue.
    bool in = false;
    waitUntil(
        [&] {
            return in = in || ::connect(fd, reinterpret_cast<const sockaddr*>(&address),
                                        sizeof address) == 0;
        },
        ms);
    if (in) return fd;
    ::close(fd);
    return -1;
}

// Ends the running copy of a case however the case ends.
struct HolderGuard {
    pid_t pid;
    ~HolderGuard() {
        if (pid > 0) endHolder(pid);
    }
};

TEST(QtInstanceLock, ASecondStartIsHeardThroughAFloodOfSilentPeers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const pid_t holder = startHolder(folder, "lock-and-listen");
    HolderGuard guard{holder};
    ASSERT_TRUE(QFileInfo::exists(dir.path() + "/held")) << "the running copy did not start";
    // Peers that connect one after another as fast as they are let in and never say anything,
    // all held open to the end.
    std::vector<int> silent;
    std::atomic<int> connected = 0;
    std::atomic<bool> stop = false;
    std::thread flood([&] {
        while (!stop && silent.size() < 300) {
            const int fd = silentPeer(folder + "/hoshikaze.sock", 20);
            if (fd < 0) continue;
            silent.push_back(fd);
            ++connected;
        }
    });
    EXPECT_TRUE(waitUntil([&] { return connected >= 50; }, 60000)) << connected << " connected";
    QtInstanceLock second(dir.path());
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.askToShow()) << "the running copy did not take the request";
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(dir.path() + "/shown"); }, 10000))
        << "the running copy did not show its window";
    stop = true;
    flood.join();
    for (int fd : silent) ::close(fd);
}

TEST(QtInstanceLock, AStartRightAfterAKillWaitsForTheCopyThatTakesRequests) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const pid_t holder = startHolder(dir.path().toStdString(), "lock-and-listen");
    HolderGuard guard{holder};
    ASSERT_TRUE(QFileInfo::exists(dir.path() + "/held")) << "the running copy did not start";
    ::kill(holder, SIGTERM);
    QtInstanceLock next(dir.path());
    EXPECT_TRUE(next.acquire()) << "the start gave up on a copy that was ending";
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    guard.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kAcquired) << "status " << status;
}

}  // namespace
}  // namespace hoshi
