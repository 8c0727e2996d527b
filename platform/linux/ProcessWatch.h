#pragma once

#include <memory>
#include <vector>

#include "engine/ProcessMonitor.h"

class QObject;
class QSocketNotifier;
class QTimer;

namespace vesperon {

// Processes read from /proc; the end of one told by a pidfd (Linux 5.3 and later), which becomes
// readable when the process ends: no polling, and no mistaking a later process that is given the same
// PID for it.
class ProcessWatch final : public ProcessMonitor {
public:
    ProcessWatch();
    ~ProcessWatch() override;
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    std::optional<ProcessInfo> Find(std::int64_t pid) const override;
    std::vector<ProcessInfo> Programs() const override;
    bool WatchEnd(std::int64_t pid, std::uint64_t startTime, std::function<void()> ended) override;
    void StopWatching() override;

private:
    void Ended();

    int pidfd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> alreadyEnded_;  // tells of a process gone before it could be watched
    std::function<void()> ended_;
    // Notifiers and timers stopped while one of them was telling an end: deleted once that is over
    // (the next watch or stop, or here), never from inside their own signal, and never left to an
    // event loop that may not run again.
    std::vector<std::unique_ptr<QObject>> retired_;
    int telling_ = 0;  // depth of Ended() calls on the stack
};

}  // namespace vesperon
