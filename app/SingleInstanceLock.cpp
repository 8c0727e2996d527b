#include "app/SingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/XdgConfig.h"

namespace vesperon {
namespace {

constexpr const char* kLockName = "irgendwaseinmaliges.lock";

// The runtime folder, where the session that started an instance keeps it, and where a command
// from cron or ssh finds it; else a private folder of ours under the temporary directory.
std::string LockFolder() {
    if (std::string runtime = RuntimeDir(); !runtime.empty()) return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/vesperon-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Someone else's folder, or a link, would let another user hold our lock or redirect it.
    return TrustedPrivateFolder(folder);
}

}  // namespace

SingleInstanceLock::SingleInstanceLock() {
    const std::string folder = LockFolder();
    if (folder.empty()) return;
    const std::string path = folder + "/" + kLockName;
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        first_ = errno != EWOULDBLOCK;
        close(fd_);
        fd_ = -1;
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace vesperon
