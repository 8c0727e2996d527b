#pragma once

#include <string>

#include "engine/Settings.h"

namespace vesperon {

// The settings key kept as a registry-export text file ($XDG_CONFIG_HOME/Vesperon/registry.reg).
// Every call opens the file afresh; every write is atomic and keeps what is not ours.
class SettingsFile final : public KeyValueStore {
public:
    SettingsFile();  // the default path below
    explicit SettingsFile(std::string path);

    static std::string DefaultPath();
    const std::string& Path() const { return path_; }

    std::optional<std::string> ReadString(std::string_view name) const override;
    bool WriteString(std::string_view name, std::string_view text) override;
    std::string Location() const override { return path_; }

private:
    std::string path_;
};

}  // namespace vesperon
