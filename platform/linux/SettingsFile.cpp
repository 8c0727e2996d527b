#include "platform/linux/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/RegText.h"
#include "platform/linux/AtomicFile.h"
#include "platform/linux/SmallFile.h"
#include "platform/linux/XdgConfig.h"

namespace vesperon {
namespace {

// A writer holds the lock for one small write; past this the holder is stuck and we give up.
constexpr int kLockWaitMs = 3000;

enum class Outcome { Ok, Missing, Failed, Damaged };

struct FileText {
    Outcome outcome = Outcome::Failed;
    std::string text;
};

FileText ReadWhole(const std::string& path) {
    SmallFile file = ReadSmallFile(path, regtext::kMaxExportSize);
    switch (file.outcome) {
    case ReadOutcome::Ok:
        if (!regtext::IsReadable(file.text)) return {Outcome::Damaged, {}};
        return {Outcome::Ok, std::move(file.text)};
    case ReadOutcome::Missing: return {Outcome::Missing, {}};
    case ReadOutcome::TooLarge: return {Outcome::Damaged, {}};
    case ReadOutcome::Failed: break;
    }
    return {Outcome::Failed, {}};
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// An exclusive flock on "<file>.lock", held until the object goes away.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        // Bounded: a stopped or hung writer elsewhere must not freeze our window for good.
        for (int waited = 0; waited <= kLockWaitMs; waited += 10) {
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            const timespec pause{0, 10'000'000};
            nanosleep(&pause, nullptr);
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) close(fd_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// A file we cannot read is not ours to throw away: before it is replaced it gets a second name
// beside it ("registry.reg.damaged", "-2", ...). A hard link never overwrites anything and leaves
// no moment without a settings file; where the file system has no hard links (FAT, some network
// shares) the file is renamed aside instead, which overwrites nothing either. False when no such
// name can be made.
bool KeepDamagedFile(const std::string& path) {
    for (int n = 1; n <= 100; ++n) {
        std::string aside = path + ".damaged";
        if (n > 1) aside.append("-").append(std::to_string(n));
        if (link(path.c_str(), aside.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

SettingsFile::SettingsFile() : SettingsFile(DefaultPath()) {}
SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

std::string SettingsFile::DefaultPath() {
    const std::string config = ConfigHome();
    return config.empty() ? std::string() : config + "/Vesperon/registry.reg";
}

std::optional<std::string> SettingsFile::ReadString(std::string_view name) const {
    if (path_.empty()) return std::nullopt;
    const FileText file = ReadWhole(path_);
    if (file.outcome != Outcome::Ok) return std::nullopt;
    return regtext::FindString(file.text, regtext::SettingsSection(), name);
}

bool SettingsFile::WriteString(std::string_view name, std::string_view text) {
    const std::string folder = FolderOf(path_);
    if (folder.empty() || !MakeFolders(folder, 0700)) return false;
    const WriteLock lock(path_);
    if (!lock.Locked()) return false;

    FileText file = ReadWhole(path_);
    switch (file.outcome) {
    case Outcome::Ok:
    case Outcome::Missing: break;
    case Outcome::Damaged:
        // The user's task and options matter more than a file nobody can read: when it cannot be
        // kept, it is replaced all the same, or every later write would fail too.
        (void)KeepDamagedFile(path_);
        file.text.clear();
        break;
    case Outcome::Failed: return false;
    }
    const std::optional<std::string> updated = regtext::SetString(file.text, regtext::SettingsSection(), name, text);
    return updated && WriteFileAtomically(path_, *updated, 0600);
}

}  // namespace vesperon
