#include "platform/linux/AutostartFile.h"

namespace vesperon {

// Placeholder until the autostart file lands.
AutostartFile::AutostartFile(std::string executablePath) : executablePath_(std::move(executablePath)) {}
std::string AutostartFile::UserEntryPath() const { return {}; }
std::string AutostartFile::MachineEntryPath() const { return {}; }
bool AutostartFile::UserEntryExists() const { return false; }
bool AutostartFile::MachineEntryExists() const { return false; }
bool AutostartFile::WriteUserEntry() { return false; }
bool AutostartFile::RemoveEntry() { return false; }
bool AutostartFile::EnsureFolder() { return false; }

}  // namespace vesperon
