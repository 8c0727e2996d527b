#include "platform/linux/SettingsFile.h"

#include <cstdlib>

namespace vesperon {

// Placeholder until the file store lands: reads nothing, writes nothing.
SettingsFile::SettingsFile() : SettingsFile(DefaultPath()) {}
SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

std::string SettingsFile::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string base = config && *config ? config : std::string(home ? home : "") + "/.config";
    return base + "/Vesperon/registry.reg";
}

std::optional<std::string> SettingsFile::ReadString(std::string_view) const { return std::nullopt; }
bool SettingsFile::WriteString(std::string_view, std::string_view) { return false; }

}  // namespace vesperon
