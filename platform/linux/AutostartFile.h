#pragma once

#include <string>

#include "engine/Autostart.h"

namespace vesperon {

// The XDG autostart entry "Vesperon.desktop": the user's in $XDG_CONFIG_HOME/autostart, the
// machine-wide one in the first of $XDG_CONFIG_DIRS (default /etc/xdg), which we only read.
class AutostartFile final : public AutostartStore {
public:
    explicit AutostartFile(std::string executablePath);

    std::string UserEntryPath() const;
    std::string MachineEntryPath() const;

    bool UserEntryExists() const override;
    bool MachineEntryExists() const override;
    bool WriteUserEntry() override;
    bool RemoveEntry() override;
    bool EnsureFolder() override;

private:
    std::string executablePath_;
};

}  // namespace vesperon
