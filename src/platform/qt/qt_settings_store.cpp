// Settings in $XDG_CONFIG_HOME/<app>/<app>.ini, a folder of its own for each application name.
// The file is read as plain text and written in the form Qt's INI format has, so that files of
// earlier versions read the same; nothing in it is ever decoded into other types, and a file far
// larger than any the clock writes is moved aside rather than read.
#include "platform/qt/qt_settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <set>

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
};

// The file as it is now. Opening never waits (a FIFO in the file's place) and reading stops
// one byte past the largest file of ours.
Loaded load(const QString& path) {
    Loaded r;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) r.state = FileState::kMissing;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (st.st_size > QtSettingsStore::kLargestFile) {
            r.state = FileState::kDamaged;
        } else {
            QByteArray data(QtSettingsStore::kLargestFile + 1, Qt::Uninitialized);
            qsizetype got = 0;
            bool ok = true;
            while (got < data.size()) {
                const ssize_t n =
                    ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) ok = false;
                if (n <= 0) break;
                got += n;
            }
            if (ok && got > QtSettingsStore::kLargestFile) {
                r.state = FileState::kDamaged;
            } else if (ok) {
                data.truncate(got);
                r.state = FileState::kRead;
                r.entries = parseIni(data);
            }
        }
    }
    ::close(fd);
    return r;
}

// A file that is there may only be replaced when it may be written itself, as with Qt's own
// settings: a read-only file stays as it is.
bool mayReplace(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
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

// Renames a damaged file to a free .bad name, so that nothing the user may want is lost when the
// new file is written.
bool moveAside(const QString& path) {
    const QByteArray target = freeBadName(path);
    return !target.isEmpty() &&
           ::rename(QFile::encodeName(path).constData(), target.constData()) == 0;
}

// Keeps the file as it stands under a free .bad name, beside the one about to replace it.
void keepAside(const QString& path) {
    const QByteArray target = freeBadName(path);
    if (target.isEmpty()) return;
    if (::link(QFile::encodeName(path).constData(), target.constData()) != 0)
        QFile::copy(path, QFile::decodeName(target));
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
    IniEntries merged;
    merged.swap(e.pending);
    // The file is read again, so that what changed on disk meanwhile is kept; and after a write
    // that could not be kept, reads answer from the file as it is, not with texts never saved.
    Loaded now = load(e.path);
    e.disk = now.entries;
    if (now.state == FileState::kUnreadable) return false;
    if (now.state != FileState::kMissing && !mayReplace(e.path)) return false;
    if (now.state == FileState::kDamaged && !moveAside(e.path)) return false;
    std::set<QString> written;
    for (const auto& [key, value] : merged) written.insert(key);
    merged.merge(now.entries);  // the keys written now win over those on disk
    // The file must read back as written: the reader would take a file over the bound for a
    // damaged one and drop everything in it. Keys of others give way, never the clock's own.
    const std::size_t keysBefore = merged.size();
    const QByteArray text = formatIniWithin(merged, kLargestFile, [&](const QString& key) {
        const auto it = merged.find(key);
        return !written.count(key) && !isOwnKey(ownKey_, key, it->second);
    });
    if (text.size() > kLargestFile) return false;
    if (!QDir().mkpath(QFileInfo(e.path).absolutePath())) return false;
    // What had to go stays with the file as it was, under a .bad name.
    if (merged.size() < keysBefore && now.state == FileState::kRead) keepAside(e.path);
    QSaveFile out(e.path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(text) != text.size() || !out.commit()) return false;
    if (now.state != FileState::kRead)
        QFile::setPermissions(
            e.path, QFile::permissions(e.path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    e.disk = std::move(merged);
    return true;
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
    if (::unlink(QFile::encodeName(e.path).constData()) != 0 && errno != ENOENT) return false;
    // The folder was made for this file alone; an empty one is removed with it, anything the
    // user put there stays.
    QDir().rmdir(QFileInfo(e.path).absolutePath());
    return true;
}

}  // namespace hoshi
