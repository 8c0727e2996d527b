#include "platform/linux/ProcessWatch.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QMetaObject>
#include <QSocketNotifier>

namespace vesperon {
namespace {

int PidfdOpen(std::int64_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

ProcessWatch::ProcessWatch() = default;

ProcessWatch::~ProcessWatch() {
    notifier_.reset();  // not in its own signal here
    StopWatching();
}

std::optional<std::string> ProcessWatch::Name(std::int64_t pid) const {
    if (pid <= 0 || pid > 4'194'304) return std::nullopt;
    // A process that exists but is not ours to signal (EPERM) still runs.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return std::nullopt;
    // /proc files report no size: read what is there, at most a name's length.
    std::string comm;
    const int fd = open(("/proc/" + std::to_string(pid) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return comm;  // gone in between, or /proc hidden: a name we cannot tell
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n > 0) comm.assign(buffer, static_cast<std::size_t>(n));
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) comm.pop_back();
    return comm;
}

bool ProcessWatch::WatchEnd(std::int64_t pid, std::function<void()> ended) {
    StopWatching();
    if (pid <= 0 || pid > 4'194'304) return false;
    pidfd_ = PidfdOpen(pid);
    if (pidfd_ < 0) return false;
    ended_ = std::move(ended);
    notifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        const std::function<void()> callback = std::move(ended_);
        StopWatching();
        if (callback) callback();
    });
    return true;
}

void ProcessWatch::StopWatching() {
    if (notifier_) {
        // It may be the one calling here: deleted once its signal is done.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    if (pidfd_ >= 0) close(pidfd_);
    pidfd_ = -1;
    ended_ = nullptr;
}

}  // namespace vesperon
