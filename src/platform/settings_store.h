// The per-user settings store: texts addressed by application, section and key.
#pragma once

#include <string>

namespace hoshi {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or `fallback` when the key is absent.
    virtual std::string read(const std::string& app, const std::string& section,
                             const std::string& key, const std::string& fallback) = 0;
    virtual void write(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    // Pushes pending writes to lasting storage; false when they could not be kept.
    virtual bool flush() = 0;
    // Removes the application's whole entry, all sections and keys; false when it could not.
    virtual bool deleteApp(const std::string& app) = 0;
};

}  // namespace hoshi
