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

// Launchers (shortcuts) for the program in the user's shell folders.
class LauncherService {
public:
    virtual ~LauncherService() = default;
    // The folder behind a shell folder name ("Desktop", "Personal", "Start Menu", "Favorites");
    // empty when that location has no folder here.
    virtual std::string ShellFolderPath(std::string_view name) const = 0;
    // Writes folder/fileName as a launcher that starts the program at programPath with the picture
    // iconPng; createFolder makes the folder first.
    virtual LauncherResult CreateLauncher(const std::string& programPath, const std::string& folder,
                                          const std::string& fileName, std::string_view iconPng, bool createFolder) = 0;
};

}  // namespace vesperon
