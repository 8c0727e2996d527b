/*
 * Shared by the settings file tests: each run gets its own fresh temporary folder, files are read
 * and written whole as raw bytes so they can be compared exactly, and a folder listing taken
 * before and after an action shows whether any file was added or removed.
 */
#pragma once

// Small file helpers for the settings file tests: everything lives under the test's own TMPDIR.

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesperon::testing {

inline std::string NewTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/settings.XXXXXX";
    // mkdtemp fills in the XXXXXX in place and creates the folder with mode 0700; if it fails the
    // test process stops rather than run in a shared folder.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

inline std::string ReadFile(const std::string& path) {
    // A missing file leaves nothing to copy, so the result is an empty string rather than an
    // error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
    // Only the last folder of the path is created; its parent must already exist, and an existing
    // folder makes mkdir fail harmlessly. For ".../settings.ab12/Vesperon/registry.reg" that
    // folder is ".../Vesperon".
    const std::string folder = path.substr(0, path.rfind('/'));
    mkdir(folder.c_str(), 0700);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline bool Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

inline mode_t ModeOf(const std::string& path) {
    struct stat info {};
    // Keeps the permission bits plus setuid, setgid and sticky, and gives 0 for a missing path;
    // for example a st_mode of 0100600 gives 0600.
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The names in a folder (without . and ..); empty when it does not exist.
inline std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

inline const std::string kSection = "[HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1]";

}  // namespace vesperon::testing
