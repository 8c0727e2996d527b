/*
 * Writes .desktop launchers into absolute folders and picks the Icon= value they carry.
 * LauncherFiles::CreateLauncher settles the icon on its first call: the theme name when the
 * hicolor theme holds it, else the path of a PNG copy under the data home. It then passes that
 * icon to CreateShellLink, which checks the folder, the file name and the target before writing
 * atomically. ThemeIconInstalled searches the data directories that DataDirs builds.
 */
#include "platform/linux/LauncherFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "engine/DesktopEntry.h"
#include "engine/Translate.h"
#include "platform/linux/AtomicFile.h"
#include "platform/linux/ShellFolders.h"
#include "platform/linux/SmallFile.h"

namespace vesperon {
namespace {

constexpr const char* kIconName = "vesperon";

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The data home comes first, then each absolute entry of XDG_DATA_DIRS, or the two defaults when
// the variable is unset or empty. For example, "/opt/share::rel:" adds only "/opt/share", because
// empty and relative entries are dropped.
std::vector<std::string> DataDirs() {
    std::vector<std::string> dirs;
    const std::string home = DataHome();
    if (!home.empty()) dirs.push_back(home);
    const char* env = std::getenv("XDG_DATA_DIRS");
    const std::string list = env && *env ? env : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // Using <= lets a final empty segment after a trailing colon be parsed and dropped; the npos
    // break is what ends the loop.
    while (start <= list.size()) {
        const std::size_t end = list.find(':', start);
        const std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && dir.front() == '/') dirs.push_back(dir);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return dirs;
}

// Whether hicolor holds our icon in any size folder of any data dir.
bool ThemeIconInstalled() {
    for (const std::string& dir : DataDirs()) {
        const std::string theme = dir + "/icons/hicolor";
        DIR* sizes = opendir(theme.c_str());
        if (!sizes) continue;
        bool found = false;
        while (dirent* entry = readdir(sizes)) {
            // Skips ".", ".." and hidden entries, which are not size folders.
            if (entry->d_name[0] == '.') continue;
            const std::string apps = theme + "/" + entry->d_name + "/apps/" + kIconName;
            if (IsFile(apps + ".png") || IsFile(apps + ".svg")) {
                found = true;
                break;
            }
        }
        // Closed before returning, so the handle is released whether or not the icon was found.
        closedir(sizes);
        if (found) return true;
    }
    return false;
}

}  // namespace

LauncherResult CreateShellLink(const std::string& target, const std::string& workingDirectory,
                               const std::string& folder, const std::string& fileName, const std::string& icon,
                               bool createFolder) {
    LauncherResult result;
    // Never relative to the root or the working directory: a location without a folder gets nothing.
    if (folder.empty() || folder.front() != '/') {
        result.error = Tr("the location has no folder");
        return result;
    }
    // The path is filled in before the file-name check, so even a refused name leaves the intended
    // location in the result.
    result.path = folder + "/" + fileName;
    if (fileName.empty() || fileName.find('/') != std::string::npos) {
        result.error = Tr("the file name is not usable");
        return result;
    }
    // A non-empty reason from ExecPathProblem becomes the error as it stands, and nothing is
    // written.
    if (std::string problem = ExecPathProblem(target); !problem.empty()) {
        result.error = std::move(problem);
        return result;
    }
    if (createFolder && !MakeFolders(folder, 0700)) {
        // TRANSLATORS: %1 is the system's reason.
        result.error = Fill(Tr("the folder could not be created (%1)"), {std::strerror(errno)});
        return result;
    }
    if (!IsFolder(folder)) {
        result.error = Tr("the folder does not exist");
        return result;
    }
    LauncherSpec spec;
    spec.name = "Vesperon 2.1";
    spec.comment = "Shuts the computer down, restarts it or logs off at a chosen moment";
    spec.executablePath = target;
    spec.workingDirectory = workingDirectory;
    spec.icon = icon;
    // Cleared so that a write failing without setting errno gets the generic message rather than
    // an older errno's text.
    errno = 0;
    if (!WriteFileAtomically(result.path, DesktopEntryText(spec), 0755)) {
        // Copied at once, before strerror or Tr can change errno.
        const int error = errno;
        result.error = error ? std::string(std::strerror(error)) : Tr("the file could not be written");
        return result;
    }
    result.ok = true;
    return result;
}

std::string LauncherIcon(std::string_view pngBytes) {
    if (ThemeIconInstalled()) return kIconName;
    const std::string data = DataHome();
    if (data.empty() || pngBytes.empty()) return {};
    const std::string folder = data + "/vesperon";
    const std::string path = folder + "/vesperon.png";
    const SmallFile existing = ReadSmallFile(path, pngBytes.size());
    // A copy that already holds exactly these bytes is returned as is, without writing.
    if (existing.outcome == ReadOutcome::Ok && existing.text == pngBytes) return path;
    // If the folder or the write fails, the result is empty and the launcher gets no icon path.
    if (!MakeFolders(folder, 0700) || !WriteFileAtomically(path, pngBytes, 0644)) return {};
    return path;
}

std::string LauncherFiles::ShellFolderPath(std::string_view name) const { return vesperon::ShellFolderPath(name); }

LauncherResult LauncherFiles::CreateLauncher(const std::string& programPath, const std::string& folder,
                                             const std::string& fileName, std::string_view iconPng, bool createFolder) {
    // The icon is worked out on the first call only. Later calls reuse it, even when it came back
    // empty.
    if (!iconDone_) {
        icon_ = LauncherIcon(iconPng);
        iconDone_ = true;
    }
    // Launchers made here always start the program in the root directory.
    return CreateShellLink(programPath, "/", folder, fileName, icon_, createFolder);
}

}  // namespace vesperon
