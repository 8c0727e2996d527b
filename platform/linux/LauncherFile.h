#pragma once

#include <string>
#include <string_view>

namespace vesperon {

// What became of one launcher file.
struct LauncherResult {
    bool ok = false;
    std::string path;   // the file written or attempted
    std::string error;  // plain words when !ok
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
