// Settings in $XDG_CONFIG_HOME/<app>/<app>.ini through QSettings; each application name of the
// store is its own organisation and application, so the file sits in a folder of its own.
#include "platform/qt/qt_settings_store.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace hoshi {

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString keyOf(const std::string& section, const std::string& key) {
    return fromUtf8(section) + QLatin1Char('/') + fromUtf8(key);
}

}  // namespace

QtSettingsStore::QtSettingsStore() = default;

QtSettingsStore::~QtSettingsStore() = default;

QtSettingsStore::Entry& QtSettingsStore::entry(const std::string& app) {
    auto it = entries_.find(app);
    if (it == entries_.end()) {
        const QString name = fromUtf8(app);
        Entry e;
        e.settings =
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, name, name);
        it = entries_.emplace(app, std::move(e)).first;
    }
    return it->second;
}

QString QtSettingsStore::fileName(const std::string& app) {
    return entry(app).settings->fileName();
}

std::string QtSettingsStore::read(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& fallback) {
    const QVariant v = entry(app).settings->value(keyOf(section, key));
    if (!v.isValid()) return fallback;
    // A hand-edited value with a comma reads back as a list; it is still the text that was there.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", ")).toStdString();
    // Values such as "@Rect(...)" read back as other types; they are no text of this store.
    if (!v.canConvert<QString>()) return fallback;
    return v.toString().toStdString();
}

void QtSettingsStore::write(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& value) {
    Entry& e = entry(app);
    const QString k = keyOf(section, key);
    e.settings->setValue(k, fromUtf8(value));
    e.pending = true;
    e.unsaved.insert(k);
}

void QtSettingsStore::forgetUnsaved(Entry& e) {
    // QSettings keeps what it could not write and answers later reads with it, as if it had been
    // saved; a new QSettings object for the same file shares that memory. The settings screen
    // shows what the store holds after a failed save, so every key written since the last kept
    // flush is set back to what the file on disk says, read from a copy of it, which no other
    // QSettings object shares.
    QSettings& s = *e.settings;
    QTemporaryDir scratch;
    std::unique_ptr<QSettings> disk;
    if (scratch.isValid()) {
        const QString copy = scratch.filePath(QStringLiteral("disk.ini"));
        if (QFile::copy(s.fileName(), copy))
            disk = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    }
    for (const QString& k : e.unsaved) {
        const QVariant v = disk ? disk->value(k) : QVariant();
        if (v.isValid())
            s.setValue(k, v);
        else
            s.remove(k);
    }
}

bool QtSettingsStore::flush() {
    bool kept = true;
    for (auto& [app, e] : entries_) {
        QSettings& s = *e.settings;
        const QByteArray path = QFile::encodeName(s.fileName());
        struct stat before {};
        const bool existed = ::stat(path.constData(), &before) == 0;
        s.sync();
        // The status is the first problem QSettings met, and it stays: a file that did not
        // parse says FormatError for ever, although it is written like any other, and hides an
        // AccessError that comes after it. So a write counts as kept when the file on disk is
        // new since the sync began: a fresh file, or one put in place of the old one.
        bool ok = s.status() != QSettings::AccessError;
        if (e.pending) {
            struct stat after {};
            ok = ok && ::stat(path.constData(), &after) == 0 &&
                 (!existed || after.st_ino != before.st_ino ||
                  after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                  after.st_mtim.tv_nsec != before.st_mtim.tv_nsec) &&
                 QFileInfo(s.fileName()).isWritable();
        }
        if (!ok && e.pending) forgetUnsaved(e);
        e.pending = false;
        e.unsaved.clear();
        kept = kept && ok;
    }
    return kept;
}

bool QtSettingsStore::deleteApp(const std::string& app) {
    Entry& e = entry(app);
    QSettings& s = *e.settings;
    s.clear();
    s.sync();
    e.pending = false;
    e.unsaved.clear();
    const QString path = s.fileName();
    if (QFile::exists(path) && !QFile::remove(path)) return false;
    // The folder was made for this file alone; an empty one is removed with it, anything the
    // user put there stays.
    QDir().rmdir(QFileInfo(path).absolutePath());
    return !QFile::exists(path);
}

}  // namespace hoshi
