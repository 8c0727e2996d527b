#include "platform/linux/ProcessWatch.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include "engine/CommandLine.h"
#include "engine/ProgramList.h"
#include "platform/linux/ProcFiles.h"

namespace vesperon {
namespace {

Q_LOGGING_CATEGORY(lcProcesses, "vesperon.processes")

int PidfdOpen(std::int64_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

bool IsPid(std::int64_t pid) { return pid > 0 && pid <= kMaxPid; }

}  // namespace

ProcessWatch::ProcessWatch() = default;

ProcessWatch::~ProcessWatch() {
    // Not in their own signals here: deleted at once.
    notifier_.reset();
    alreadyEnded_.reset();
    StopWatching();
}

std::optional<ProcessInfo> ProcessWatch::Find(std::int64_t pid) const {
    if (!IsPid(pid)) return std::nullopt;
    if (std::optional<ProcessInfo> process = proc::ReadProcess(pid)) return process;
    // /proc may hide other users' processes (hidepid); one that exists but is not ours to signal
    // (EPERM) still runs, with a name and start we cannot tell.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return std::nullopt;
    ProcessInfo unknown;
    unknown.pid = pid;
    return unknown;
}

std::vector<ProcessInfo> ProcessWatch::Programs() const {
    return ProgramsToOffer(proc::ReadAllProcesses(), {static_cast<std::uint32_t>(getuid()), getpid(), getppid()});
}

bool ProcessWatch::WatchEnd(std::int64_t pid, std::uint64_t startTime, std::function<void()> ended) {
    StopWatching();
    if (!IsPid(pid)) return false;
    ended_ = std::move(ended);
    pidfd_ = PidfdOpen(pid);
    if (pidfd_ < 0 && errno != ESRCH) {
        qCWarning(lcProcesses) << "Process" << pid << "cannot be watched:" << strerror(errno);
        ended_ = nullptr;
        return false;
    }
    // The pidfd holds whichever process has the PID now: the one meant only if it started when that
    // one did. Read once the pidfd is open, so no later process can take the PID in between.
    bool gone = pidfd_ < 0;
    if (!gone && startTime != 0) {
        const std::optional<ProcessInfo> now = proc::ReadProcess(pid);
        gone = !now || now->startTime != startTime;
    }
    if (gone) {
        alreadyEnded_ = std::make_unique<QTimer>();
        alreadyEnded_->setSingleShot(true);
        QObject::connect(alreadyEnded_.get(), &QTimer::timeout, alreadyEnded_.get(), [this] { Ended(); });
        alreadyEnded_->start(0);
        return true;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Ended(); });
    return true;
}

void ProcessWatch::Ended() {
    ++telling_;
    const std::function<void()> callback = std::move(ended_);
    StopWatching();
    if (callback) callback();
    --telling_;
}

void ProcessWatch::StopWatching() {
    if (notifier_) {
        notifier_->setEnabled(false);
        retired_.push_back(std::move(notifier_));
    }
    if (alreadyEnded_) {
        alreadyEnded_->stop();
        retired_.push_back(std::move(alreadyEnded_));
    }
    // Inside Ended() one of them may be the one calling here.
    if (telling_ == 0) retired_.clear();
    if (pidfd_ >= 0) close(pidfd_);
    pidfd_ = -1;
    ended_ = nullptr;
}

}  // namespace vesperon
