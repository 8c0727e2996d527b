#include "platform/linux/ShellFolders.h"

#include <cstdlib>

#include <sys/stat.h>

#include "platform/linux/SmallFile.h"

namespace vesperon {
namespace {

// The file holds a handful of lines; a bigger one in its place is not read.
constexpr std::size_t kMaxUserDirsBytes = 1 << 20;

std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // Relative values are invalid in the XDG rules and are ignored.
    return value && *value == '/' ? std::string(value) : std::string();
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ConfigHome() {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (!config.empty()) return config;
    const std::string home = AbsoluteEnv("HOME");
    return home.empty() ? std::string() : home + "/.config";
}

// One value of user-dirs.dirs: "$HOME/yyy" or "/yyy" in double quotes, shell-escaped. Anything else
// is not a path we can trust and reads as none.
std::string ParseUserDirValue(std::string_view value, const std::string& home) {
    if (value.size() < 2 || value.front() != '"') return {};
    value.remove_prefix(1);
    std::string path;
    bool closed = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            path += value[++i];
        } else if (c == '"') {
            closed = true;
            break;
        } else {
            path += c;
        }
    }
    if (!closed) return {};
    if (path.rfind("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/')) {
        if (home.empty()) return {};
        path = home + path.substr(5);
    }
    if (path.empty() || path.front() != '/') return {};
    return StripTrailingSlashes(path);
}

}  // namespace

std::string DataHome() {
    std::string data = AbsoluteEnv("XDG_DATA_HOME");
    if (!data.empty()) return StripTrailingSlashes(data);
    const std::string home = AbsoluteEnv("HOME");
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string XdgUserDir(std::string_view key) {
    const std::string home = StripTrailingSlashes(AbsoluteEnv("HOME"));
    if (home.empty()) return {};
    const std::string wanted = "XDG_" + std::string(key) + "_DIR";
    std::string found;
    bool named = false;
    const std::string config = ConfigHome();
    if (!config.empty()) {
        const SmallFile file = ReadSmallFile(config + "/user-dirs.dirs", kMaxUserDirsBytes);
        ForEachLine(file.text, [&](std::string_view view) {
            while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
            if (view.empty() || view.front() == '#') return;
            const std::size_t equals = view.find('=');
            if (equals == std::string_view::npos || view.substr(0, equals) != wanted) return;
            named = true;
            found = ParseUserDirValue(view.substr(equals + 1), home);  // the last line wins, as in a shell
        });
    }
    if (named) return found;
    if (key == "DESKTOP") return home + "/Desktop";
    if (key == "DOCUMENTS") return home + "/Documents";
    return {};
}

std::string ShellFolderPath(std::string_view name) {
    std::string_view trimmed = name;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    if (trimmed == "Desktop" || trimmed == "Personal") {
        const std::string folder = XdgUserDir(trimmed == "Desktop" ? "DESKTOP" : "DOCUMENTS");
        // A user directory set to the home folder itself means "none" to xdg-user-dirs.
        const std::string home = StripTrailingSlashes(AbsoluteEnv("HOME"));
        if (folder == home || !IsFolder(folder)) return {};
        return folder;
    }
    if (trimmed == "Start Menu") {
        const std::string data = DataHome();
        return data.empty() ? std::string() : data + "/applications";
    }
    return {};  // "Favorites" and anything else: no such folder here
}

}  // namespace vesperon
