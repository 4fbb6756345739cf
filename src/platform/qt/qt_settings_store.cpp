// Settings in $XDG_CONFIG_HOME/<app>/<app>.ini through QSettings; each application name of the
// store is its own organisation and application, so the file sits in a folder of its own.
#include "platform/qt/qt_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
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
    e.settings->setValue(keyOf(section, key), fromUtf8(value));
    e.pending = true;
}

bool QtSettingsStore::flush() {
    bool kept = true;
    for (auto& [app, e] : entries_) {
        QSettings& s = *e.settings;
        s.sync();
        // The status is the first error QSettings met and stays; a failed write is not undone
        // by a later success, so a store that failed once keeps answering false.
        bool ok = s.status() == QSettings::NoError;
        if (e.pending) {
            // Do not take a quiet sync for a kept write: the file must be there and be ours to
            // write, or nothing of what was written will be found at the next start.
            const QFileInfo file(s.fileName());
            ok = ok && file.exists() && file.isWritable();
        }
        if (ok) e.pending = false;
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
    const QString path = s.fileName();
    if (QFile::exists(path) && !QFile::remove(path)) return false;
    // The folder was made for this file alone; an empty one is removed with it, anything the
    // user put there stays.
    QDir().rmdir(QFileInfo(path).absolutePath());
    return !QFile::exists(path);
}

}  // namespace hoshi
