// Settings in $XDG_CONFIG_HOME/<app>/<app>.ini, a folder of its own for each application name.
// The file is read as plain text and written in the form Qt's INI format has, so that files of
// earlier versions read the same; nothing in it is ever decoded into other types, and a file far
// larger than any the clock writes is moved aside rather than read.
#include "platform/qt/settings_file/qt_settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "platform/qt/settings_file/file_replace.h"

namespace hoshi {

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString keyOf(const std::string& section, const std::string& key) {
    return fromUtf8(section) + QLatin1Char('/') + fromUtf8(key);
}

enum class FileState { kMissing, kRead, kUnreadable, kDamaged };

struct Loaded {
    FileState state = FileState::kUnreadable;
    IniEntries entries;
    QByteArray bytes;  // the file as it is, when it was read
    std::string why;   // why it could not be read
};

std::string reasonOf(int error) {
    return std::strerror(error);
}

// The file as it is now. Opening never waits (a FIFO in the file's place) and reading stops
// one byte past the largest file of ours.
Loaded load(const QString& path) {
    Loaded r;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) r.state = FileState::kMissing;
        r.why = reasonOf(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.why = reasonOf(errno);
    } else if (!S_ISREG(st.st_mode)) {
        r.why = S_ISDIR(st.st_mode) ? reasonOf(EISDIR) : "not a regular file";
    } else if (st.st_size > QtSettingsStore::kLargestFile) {
        r.state = FileState::kDamaged;
    } else {
        QByteArray data(QtSettingsStore::kLargestFile + 1, Qt::Uninitialized);
        qsizetype got = 0;
        int error = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0) break;
            got += n;
        }
        if (error != 0) {
            r.why = reasonOf(error);
        } else if (got > QtSettingsStore::kLargestFile) {
            r.state = FileState::kDamaged;
        } else {
            data.truncate(got);
            r.state = FileState::kRead;
            r.entries = parseIni(data);
            r.bytes = std::move(data);
        }
    }
    ::close(fd);
    return r;
}

// A file that is there may only be replaced when it may be written itself, as with Qt's own
// settings: a read-only file stays as it is. Returns 0 or the errno that says why not.
int mayReplace(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// The first free name of <file>.bad, <file>.2.bad, ..., or empty when there is none.
QByteArray freeBadName(const QString& path) {
    for (int n = 1; n < 100; ++n) {
        const QString to =
            n == 1 ? path + QStringLiteral(".bad") : path + QStringLiteral(".%1.bad").arg(n);
        const QByteArray target = QFile::encodeName(to);
        struct stat st {};
        if (::lstat(target.constData(), &st) != 0) return target;
    }
    return QByteArray();
}

// Keeps the file as it stands under a free .bad name, beside the one about to replace it, so
// that nothing the user may want is lost. Returns that name, or empty when no copy was made.
QByteArray keepAside(const QString& path) {
    const QByteArray target = freeBadName(path);
    if (target.isEmpty()) return target;
    // A link to the file itself, not to a symbolic link that names it: the save replaces the
    // file that such a link names.
    if (::linkat(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, target.constData(),
                 AT_SYMLINK_FOLLOW) == 0)
        return target;
    if (QFile::copy(path, QFile::decodeName(target))) return target;
    // A copy cut short by a full disk is no copy.
    ::unlink(target.constData());
    return QByteArray();
}

// One of the program's own keys, with a text the program could have written there.
bool isOwnKey(const QtSettingsStore::OwnKeyTest& ownKey, const QString& full,
              const IniValue& value) {
    const qsizetype slash = full.indexOf(u'/');
    return ownKey && slash > 0 && value.text.size() <= QtSettingsStore::kLongestOwnText &&
           ownKey(full.left(slash).toStdString(), full.mid(slash + 1).toStdString());
}

}  // namespace

QtSettingsStore::QtSettingsStore(const QString& configHome, OwnKeyTest ownKey)
    : configHome_(configHome.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      : configHome),
      ownKey_(std::move(ownKey)) {}

QtSettingsStore::~QtSettingsStore() = default;

QtSettingsStore::Entry& QtSettingsStore::entry(const std::string& app) {
    auto it = entries_.find(app);
    if (it == entries_.end()) {
        const QString name = fromUtf8(app);
        Entry e;
        e.path = QFileInfo(configHome_ + QLatin1Char('/') + name + QLatin1Char('/') + name +
                           QStringLiteral(".ini"))
                     .absoluteFilePath();
        // A damaged or unreadable file reads as an empty one: every key takes its default.
        e.disk = load(e.path).entries;
        it = entries_.emplace(app, std::move(e)).first;
    }
    return it->second;
}

QString QtSettingsStore::fileName(const std::string& app) {
    return entry(app).path;
}

std::string QtSettingsStore::read(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& fallback) {
    const Entry& e = entry(app);
    const QString k = keyOf(section, key);
    if (const auto it = e.pending.find(k); it != e.pending.end())
        return it->second.text.toStdString();
    if (const auto it = e.disk.find(k); it != e.disk.end()) return it->second.text.toStdString();
    return fallback;
}

void QtSettingsStore::write(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& value) {
    entry(app).pending[keyOf(section, key)] = iniValueOf(fromUtf8(value));
}

bool QtSettingsStore::flushEntry(Entry& e) {
    if (e.pending.empty()) return true;
    IniEntries written;
    written.swap(e.pending);
    // The file is read again, so that what changed on disk meanwhile is kept; and after a write
    // that could not be kept, reads answer from the file as it is, not with texts never saved.
    Loaded now = load(e.path);
    e.disk = now.entries;
    if (now.state == FileState::kUnreadable) return failed(e, now.why);
    if (now.state != FileState::kMissing) {
        if (const int error = mayReplace(e.path); error != 0) return failed(e, reasonOf(error));
    }
    // The file must read back as written: the reader would take a file over the bound for a
    // damaged one and drop everything in it. Lines of others give way, never the clock's keys.
    const IniSave save = spliceIni(now.bytes, written, kLargestFile, [&](const QString& key) {
        const auto it = now.entries.find(key);
        return it == now.entries.end() || !isOwnKey(ownKey_, key, it->second);
    });
    if (!save.readsBack) return failed(e, "the file would not read back as written");
    if (save.text.size() > kLargestFile) {
        return failed(
            e, "the file would be larger than " + std::to_string(kLargestFile / 1024) + " kB");
    }
    if (const int error = makeFolders(QFile::encodeName(QFileInfo(e.path).absolutePath()));
        error != 0) {
        return failed(e, reasonOf(error));
    }
    // A damaged file, and one whose lines had to go, stays as it was under a .bad name.
    QByteArray aside;
    if (now.state == FileState::kDamaged || (save.gone && now.state == FileState::kRead)) {
        aside = keepAside(e.path);
        if (aside.isEmpty() && now.state == FileState::kDamaged)
            return failed(e, "no copy of the damaged file could be kept");
    }
    if (const int error = replaceFile(QFile::encodeName(e.path), save.text); error != 0) {
        // The file is as it was, so its copy would only stand in the way of the next one.
        if (!aside.isEmpty()) ::unlink(aside.constData());
        return failed(e, reasonOf(error));
    }
    e.disk = parseIni(save.text);
    return true;
}

bool QtSettingsStore::failed(const Entry& e, const std::string& why) {
    if (reportFailure_)
        reportFailure_("settings not stored in " + e.path.toStdString() + ": " + why);
    return false;
}

bool QtSettingsStore::flush() {
    bool kept = true;
    for (auto& [app, e] : entries_) kept = flushEntry(e) && kept;
    return kept;
}

bool QtSettingsStore::deleteApp(const std::string& app) {
    Entry& e = entry(app);
    e.pending.clear();
    e.disk.clear();
    if (::unlink(QFile::encodeName(e.path).constData()) != 0 && errno != ENOENT) {
        if (reportFailure_)
            reportFailure_("settings not deleted from " + e.path.toStdString() + ": " +
                           reasonOf(errno));
        return false;
    }
    // The folder was made for this file alone; an empty one is removed with it, anything the
    // user put there stays.
    QDir().rmdir(QFileInfo(e.path).absolutePath());
    return true;
}

void QtSettingsStore::reportFailures(std::function<void(const std::string& line)> report) {
    reportFailure_ = std::move(report);
}

}  // namespace hoshi
