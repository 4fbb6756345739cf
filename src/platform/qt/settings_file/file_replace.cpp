// Replacing a file whole or not at all. Every step that can lose a byte is checked before the
// rename: a write can be short or fail (a full disk, a quota, a size limit), and a failed flush to
// the disk shows only in fsync or close.
#include "platform/qt/settings_file/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace hoshi {

namespace {

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The file that `path` names once symbolic links are followed, as far as they lead; a link to a
// file that is not there yet names that file.
QByteArray linkedFile(QByteArray path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), target.size());
        if (n <= 0 || n >= target.size()) break;
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return path;
}

// Creates a temporary file beside `path` that no other process has opened. Returns its
// descriptor, or -1 with errno set.
int createBeside(const QByteArray& path, QByteArray& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".new-%d-%u-%ld", static_cast<int>(::getpid()),
                      ++counter, static_cast<long>(now.tv_nsec));
        name = path + suffix;
        const int fd =
            ::open(name.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int writeAll(int fd, QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that takes nothing has no room left.
        if (n == 0) return ENOSPC;
        done += n;
    }
    return 0;
}

}  // namespace

int replaceFile(const QByteArray& path, QByteArrayView bytes) {
    const QByteArray target = linkedFile(path);
    QByteArray temporary;
    int fd = createBeside(target, temporary);
    if (fd < 0) return errno;
    struct stat st {};
    int error = 0;
    if (::stat(target.constData(), &st) == 0) {
        // The permissions of the file it replaces; a failure here leaves those of a new file.
        ::fchmod(fd, st.st_mode & 07777);
    } else if (::fstat(fd, &st) == 0) {
        ::fchmod(fd, (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
    }
    error = writeAll(fd, bytes);
    // A file system that cannot sync says EINVAL; anything else may mean lost bytes.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    // The new name itself reaches the disk with the folder; the file is in place whatever this
    // says.
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

int makeFolders(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    const QByteArray parent = folderOf(path);
    if (parent != path) {
        if (const int error = makeFolders(parent); error != 0) return error;
    }
    if (::mkdir(path.constData(), 0777) == 0 || errno == EEXIST) {
        if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
        return ENOTDIR;
    }
    return errno;
}

}  // namespace hoshi
