/*
 * Replaces a file through a complete, synced temporary file in the same folder, because rename
 * only replaces within one file system. WriteFileAtomically tries WriteUnnamed first and
 * WriteNamed when that yields no name. It then renames the temporary over the path and syncs the
 * folder. MakeFolders creates each missing folder along a path.
 */
#include "platform/linux/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesperon {
namespace {

// The loop retries after a signal interrupts the call and writes the rest after a short write.
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// "a.txt" gives ".", "/a" gives "/", and "/x/y/a" gives "/x/y".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The content in an unnamed file of the folder (O_TMPFILE), linked under a temporary name only once
// it is complete and on disk: a writer killed before that leaves nothing behind. The temporary
// name, or empty on any failure (also when the file system or a missing /proc cannot do this).
std::string WriteUnnamed(const std::string& folder, const std::string& path, std::string_view content, mode_t mode) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) return {};
    // fchmod sets the exact mode, since open's mode is reduced by the umask.
    bool ok = WriteAll(fd, content) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    std::string temp;
    // Linking the /proc path with AT_SYMLINK_FOLLOW gives the unnamed file a name.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // Up to 100 names are tried: EEXIST moves on to the next number, and any other error stops the
    // loop with an empty name.
    for (unsigned attempt = 0; ok && attempt < 100; ++attempt) {
        temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        if (errno != EEXIST) ok = false;
        temp.clear();
    }
    // If close fails after linking, the name is removed so no stray file stays.
    if (close(fd) != 0 && !temp.empty()) {
        unlink(temp.c_str());
        temp.clear();
    }
    return temp;
}

// mkstemp rewrites the XXXXXX in place, so it needs a writable buffer that ends in a terminator.
std::string WriteNamed(const std::string& path, std::string_view content, mode_t mode) {
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return {};
    temp.assign(name.data());
    bool ok = WriteAll(fd, content) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // close runs even after a failed write, so the descriptor is never left open.
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return {};
    }
    return temp;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode) {
    const std::string folder = FolderOf(path);
    std::string temp = WriteUnnamed(folder, path, content, mode);
    if (temp.empty()) temp = WriteNamed(path, content, mode);
    if (temp.empty()) return false;
    // rename swaps the file in one step; on failure the old file stays and the temporary is
    // removed.
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool MakeFolders(const std::string& path, mode_t mode) {
    if (path.empty()) return false;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // "/a/b" yields "/a", then "/a/b". The search starts past position 0, so a leading slash
        // is never tried alone.
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (part.empty()) continue;
        // EEXIST is accepted even for a file, and the final stat decides. The mode is reduced by
        // the umask.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vesperon
