// The single-instance lock on POSIX calls of its own, and the message box, which shows outside
// text as plain text only.
//
// QLockFile is not used: it follows links, blocks on a FIFO, and treats a file it cannot parse
// as a live lock, and its fallback folder was the shared temporary folder, where any user could
// plant such a file and stop the clock of another for good.
#include "platform/qt/process/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/process/request_channel.h"

namespace hoshi {

namespace {

constexpr const char* kLockName = "hoshikaze.lock";

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    // Relative paths in these variables are to be ignored.
    return v != nullptr && v[0] == '/' ? v : "";
}

// Only this user may write in it: a directory of ours that grants nothing to group or others.
bool isPrivateFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// A file that may be the lock: a plain file of ours that no other name shares.
bool isOwnPlainFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// A folder that somebody else made private, such as the runtime folder: used only as it is.
int openPrivateFolder(const std::string& path) {
    if (path.empty()) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !isPrivateFolder(st))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A folder of the clock's own under `parent`, made with mode 0700 when missing. One that is
// there must be a real directory of ours (no link); its mode is narrowed to 0700.
int openOwnFolder(const std::string& parent, const std::string& name, std::string& path) {
    if (parent.empty()) return -1;
    path = parent + "/" + name;
    ::mkdir(path.c_str(), 0700);  // one that is there already is judged below
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder of the lock: the runtime folder when it is a proper one; else a folder of the
// user's own in the temporary folder, tmux-style; else one in the user's cache folder, for when
// another user has taken that name in the temporary folder.
int openDefaultFolder(std::string& path) {
    path = environment("XDG_RUNTIME_DIR");
    int fd = openPrivateFolder(path);
    if (fd >= 0) return fd;
    std::string tmp = environment("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    fd = openOwnFolder(tmp, "hoshikaze-" + std::to_string(::geteuid()), path);
    if (fd >= 0) return fd;
    std::string cache = environment("XDG_CACHE_HOME");
    if (cache.empty() && !environment("HOME").empty()) cache = environment("HOME") + "/.cache";
    if (!cache.empty()) ::mkdir(cache.c_str(), 0700);
    fd = openOwnFolder(cache, "hoshikaze", path);
    if (fd < 0) path.clear();
    return fd;
}

// Takes away what stands at the lock's name: the name alone, never what a link points to. A
// directory with something in it is renamed instead, so nothing in it is lost.
void removeStale(int folder, const char* name = kLockName) {
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(folder, name, 0);
    } else if (::unlinkat(folder, name, AT_REMOVEDIR) != 0) {
        const std::string aside = std::string(name) + ".stale-" + std::to_string(::getpid());
        ::renameat(folder, name, folder, aside.c_str());
    }
}

// The process that the lock's content names, for the message; 0 when it names none.
long holderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(buf, &end, 10);
    return end != buf && pid > 0 ? pid : 0;
}

// What a copy that is ending adds to its note in the lock.
constexpr const char* kEndingMark = " ending";

bool endingNoted(int fd) {
    char buf[64] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    return n > 0 && std::strstr(buf, kEndingMark) != nullptr;
}

// Waits for the lock on `fd` while its holder is ending, up to the given time; true once held.
bool lockWhenFree(int fd, int waitMs) {
    constexpr int kStepMs = 10;
    for (int waited = 0; waited < waitMs; waited += kStepMs) {
        ::usleep(kStepMs * 1000);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    }
    return false;
}

// A copy that was told to end a moment ago may not have said so in its lock yet: a start in that
// moment looks again for a little while, and waits for the copy once it says it is ending.
bool lockWhenEndingOrFree(int fd, int graceMs, int endingWaitMs) {
    constexpr int kStepMs = 10;
    for (int waited = 0;; waited += kStepMs) {
        if (endingNoted(fd)) return lockWhenFree(fd, endingWaitMs);
        if (waited >= graceMs) return false;
        ::usleep(kStepMs * 1000);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

QString QtInstanceLock::defaultFolder() {
    std::string path;
    const int fd = openDefaultFolder(path);
    if (fd >= 0) ::close(fd);
    return QString::fromStdString(path);
}

QtInstanceLock::QtInstanceLock(const QString& folder) {
    std::string dir = QFile::encodeName(folder).toStdString();
    folder_ = folder.isEmpty() ? openDefaultFolder(dir) : openPrivateFolder(dir);
    if (folder_ >= 0) {
        folderPath_ = dir;
        path_ = dir + "/" + kLockName;
    }
}

QString QtInstanceLock::requestFileName() const {
    return folder_ < 0 ? QString()
                       : QString::fromStdString(folderPath_ + "/" + RequestChannel::kName);
}

bool QtInstanceLock::listenForShow(std::function<void(const ShowRequest&)> onShow) {
    if (file_ < 0 || channel_) return false;
    // The lock is ours: a socket at the name belongs to a copy that has ended.
    removeStale(folder_, RequestChannel::kName);
    channel_ =
        RequestChannel::listen(folder_, folderPath_, std::move(onShow), [this] { return ending_; });
    return channel_ != nullptr;
}

bool QtInstanceLock::listenForShow(std::function<void()> onShow) {
    return listenForShow([onShow = std::move(onShow)](const ShowRequest&) {
        if (onShow) onShow();
    });
}

bool QtInstanceLock::askToShow() const {
    return RequestChannel::askToShow(folder_, folderPath_, ShowRequest::fromEnvironment());
}

QtInstanceLock::~QtInstanceLock() {
    release();
}

void QtInstanceLock::release() {
    // While the lock is still held, so that the socket's name is never another copy's.
    channel_.reset();
    if (file_ >= 0) {
        // The name goes before the lock is let go, and only while it is still this file: the
        // next copy then makes a fresh one.
        struct stat mine {
        }, named{};
        if (::fstat(file_, &mine) == 0 &&
            ::fstatat(folder_, kLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(mine, named))
            ::unlinkat(folder_, kLockName, 0);
        ::close(file_);
        file_ = -1;
    }
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

void QtInstanceLock::noteEnding() {
    ending_ = true;
    if (file_ < 0) return;
    const std::string content = std::to_string(::getpid()) + kEndingMark + "\n";
    const bool noted =
        ::pwrite(file_, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size());
    static_cast<void>(noted);  // without the note the next copy gives up sooner, nothing more
}

bool QtInstanceLock::acquire() {
    // Main asks, and so do the launch decisions; the answer and what is said stand once given.
    if (mayRun_) return true;
    mayRun_ = takeLock();
    return mayRun_;
}

// The copy that holds the lock is asked first: it answers once it has handled what came before
// the question, a signal to end among it, so a copy that says it stays is not ending and the
// start gives up at once. Only a copy that cannot be asked, as one that is still starting, is
// looked at for a while for the note that it is ending.
bool QtInstanceLock::lockWhenHolderEnds(int fd) {
    if (!endingNoted(fd)) {
        switch (RequestChannel::askHolder(folder_, folderPath_, kEndingGraceMs)) {
            case RequestChannel::Holder::kEnding:
                break;
            case RequestChannel::Holder::kStaying:
                // It may have let go since it answered.
                return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            case RequestChannel::Holder::kSilent:
                if (!endingNoted(fd)) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                break;
            case RequestChannel::Holder::kUnreachable:
                return lockWhenEndingOrFree(fd, kEndingGraceMs, kEndingWaitMs);
        }
    }
    return lockWhenFree(fd, kEndingWaitMs);
}

bool QtInstanceLock::takeLock() {
    if (folder_ < 0) {
        std::fputs(
            "hoshikaze: no folder of this user's own for the single-instance lock; "
            "starting without it\n",
            stderr);
        return true;
    }
    // A copy that is ending still holds the lock while it stores its settings and closes; one
    // started in that moment waits for it, once, for a little while.
    bool waited = false;
    // A few rounds, for a name that changes while it is looked at.
    for (int round = 0; round < 8; ++round) {
        struct stat st {};
        if (::fstatat(folder_, kLockName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !isOwnPlainFile(st)) {
            removeStale(folder_);
            continue;
        }
        // Never through a link, never waiting for a FIFO's other end.
        const int fd =
            ::openat(folder_, kLockName,
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EINTR) removeStale(folder_);
            continue;
        }
        if (::fstat(fd, &st) != 0 || !isOwnPlainFile(st)) {
            ::close(fd);
            removeStale(folder_);
            continue;
        }
        bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const int error = locked ? 0 : errno;
        if (!locked && error == EWOULDBLOCK && !waited) {
            waited = true;
            locked = lockWhenHolderEnds(fd);
        }
        if (!locked) {
            const long holder = holderOf(fd);
            ::close(fd);
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK) break;
            if (holder > 0)
                std::fprintf(stderr, "hoshikaze: another copy is already running (process %ld)\n",
                             holder);
            else
                std::fputs("hoshikaze: another copy is already running\n", stderr);
            return false;
        }
        // A copy that ended may have removed this file between the open and the lock; only the
        // file that the name still stands for counts.
        struct stat named {};
        if (::fstatat(folder_, kLockName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(st, named)) {
            ::close(fd);
            continue;
        }
        // A missing note of who holds the lock only makes the next copy's message less precise;
        // the lock holds all the same.
        const std::string content = std::to_string(::getpid()) + "\n";
        const bool noted =
            ::ftruncate(fd, 0) == 0 &&
            ::pwrite(fd, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size());
        static_cast<void>(noted);
        file_ = fd;
        return true;
    }
    std::fprintf(stderr,
                 "hoshikaze: the single-instance lock %s cannot be made; starting "
                 "without it\n",
                 path_.c_str());
    return true;
}

}  // namespace hoshi
