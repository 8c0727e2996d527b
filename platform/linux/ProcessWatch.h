#pragma once

#include <memory>

#include "engine/ProcessMonitor.h"

class QSocketNotifier;

namespace vesperon {

// Names from /proc/PID/comm; the end of a process told by a pidfd (Linux 5.3 and later), which
// becomes readable when the process ends: no polling.
class ProcessWatch final : public ProcessMonitor {
public:
    ProcessWatch();
    ~ProcessWatch() override;
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    std::optional<std::string> Name(std::int64_t pid) const override;
    bool WatchEnd(std::int64_t pid, std::function<void()> ended) override;
    void StopWatching() override;

private:
    int pidfd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> ended_;
};

}  // namespace vesperon
