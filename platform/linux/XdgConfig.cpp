/*
 * Resolves the XDG config and runtime folders from the environment. When a variable is unset or
 * relative, it falls back to the password database's home, to /etc/xdg, or to /run/user/UID. Only
 * the runtime fallback must also pass TrustedPrivateFolder.
 */
#include "platform/linux/XdgConfig.h"

#include <cstdlib>
#include <string_view>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesperon {
namespace {

std::string HomeFolder() {
    // An empty or relative HOME is skipped in favour of the password entry; the result is empty
    // when neither is absolute.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir == '/') {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

std::string ConfigHome() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') return config;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string FirstConfigDir() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string_view list = dirs ? dirs : "";
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view dir = list.substr(0, colon);
        // Empty and relative entries are skipped, so "x::/etc/a:/etc/b" returns "/etc/a".
        if (!dir.empty() && dir.front() == '/') return std::string(dir);
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return "/etc/xdg";
}

std::string RuntimeDir() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') return runtime;
    return TrustedPrivateFolder("/run/user/" + std::to_string(getuid()));
}

std::string TrustedPrivateFolder(const std::string& folder) {
    struct stat info {};
    // lstat is used, so a symbolic link fails S_ISDIR itself; any group or other permission bit
    // rejects the folder.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 0077) != 0) {
        return {};
    }
    return folder;
}

}  // namespace vesperon
