#pragma once

#include <string>
#include <string_view>

#include "engine/Launchers.h"

namespace vesperon {

// The launcher service of a Linux desktop: XDG user folders, .desktop files, the icon from the
// hicolor theme or a copy of our own.
class LauncherFiles final : public LauncherService {
public:
    std::string ShellFolderPath(std::string_view name) const override;
    LauncherResult CreateLauncher(const std::string& programPath, const std::string& folder,
                                  const std::string& fileName, std::string_view iconPng, bool createFolder) override;

private:
    std::string icon_;  // the Icon= value, found or made once
    bool iconDone_ = false;
};

// Writes folder/fileName as a launcher (.desktop, mode 0755) that starts target with no
// arguments in workingDirectory, replacing a file of the same name atomically. The folder must be
// absolute; createFolder makes it (and missing parents) first. A target no launcher can hold
// (ExecPathProblem) is refused with that reason, and nothing is written.
LauncherResult CreateShellLink(const std::string& target, const std::string& workingDirectory,
                               const std::string& folder, const std::string& fileName, const std::string& icon,
                               bool createFolder = false);

// The Icon= value for launchers: "vesperon" when that icon is installed in the hicolor theme, else
// the path of a copy of pngBytes kept under $XDG_DATA_HOME/vesperon (written when missing or
// different). Empty when neither can be had.
std::string LauncherIcon(std::string_view pngBytes);

}  // namespace vesperon
