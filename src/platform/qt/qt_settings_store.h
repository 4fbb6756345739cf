// The per-user settings store on an INI file in the user's configuration folder.
#pragma once

#include <QSettings>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/settings_store.h"

namespace hoshi {

class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    ~QtSettingsStore() override;

    std::string read(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& fallback) override;
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    bool flush() override;
    bool deleteApp(const std::string& app) override;

    // Where the entry of `app` lives: $XDG_CONFIG_HOME/<app>/<app>.ini.
    QString fileName(const std::string& app);

private:
    struct Entry {
        std::unique_ptr<QSettings> settings;
        bool pending = false;       // written since the last flush that kept everything
        std::set<QString> unsaved;  // the keys of those writes
    };
    Entry& entry(const std::string& app);
    void forgetUnsaved(Entry& e);

    std::map<std::string, Entry> entries_;
};

}  // namespace hoshi
