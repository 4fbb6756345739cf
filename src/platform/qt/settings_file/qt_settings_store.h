// The per-user settings store on an INI file in the user's configuration folder.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>

#include "platform/qt/settings_file/ini_text.h"
#include "platform/settings_store.h"

namespace hoshi {

class QtSettingsStore : public SettingsStore {
public:
    // A file larger than this is no file of the clock's: it is read as empty and kept aside as
    // .bad when the next save replaces it. The store never writes one: comments and keys of
    // others go, the longest lines first, before a file would.
    static constexpr qint64 kLargestFile = 64 * 1024;
    // A text under one of the clock's own names that is longer than this was never written by
    // the clock; it may go like a key of others.
    static constexpr qsizetype kLongestOwnText = 64;

    // Whether a key (section, name) is one that the program itself reads and writes; such a
    // key never gives way to keep a file within kLargestFile.
    using OwnKeyTest = std::function<bool(const std::string& section, const std::string& key)>;

    // The files live under `configHome`; by default the user's configuration folder
    // ($XDG_CONFIG_HOME, else ~/.config). Without `ownKey` only the keys written in this run are
    // kept when a file would grow too large.
    explicit QtSettingsStore(const QString& configHome = QString(), OwnKeyTest ownKey = {});
    ~QtSettingsStore() override;

    std::string read(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& fallback) override;
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    bool flush() override;
    bool deleteApp(const std::string& app) override;

    // Where the entry of `app` lives: <configHome>/<app>/<app>.ini.
    QString fileName(const std::string& app);

    // Each save or deletion that is not kept is told to `report` in one line that names the file
    // and says why, for example "settings not stored in <file>: No space left on device".
    void reportFailures(std::function<void(const std::string& line)> report);

private:
    struct Entry {
        QString path;
        IniEntries disk;     // what the file held when it was last read or written
        IniEntries pending;  // written since the last flush
    };
    Entry& entry(const std::string& app);
    bool flushEntry(Entry& e);
    bool failed(const Entry& e, const std::string& why);

    QString configHome_;
    OwnKeyTest ownKey_;
    std::map<std::string, Entry> entries_;
    std::function<void(const std::string& line)> reportFailure_;
};

}  // namespace hoshi
