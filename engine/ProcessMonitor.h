#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vesperon {

// Other processes of the system: their names, and the end of one of them.
class ProcessMonitor {
public:
    virtual ~ProcessMonitor() = default;
    // The name of the process with this PID; nothing when no such process runs.
    virtual std::optional<std::string> Name(std::int64_t pid) const = 0;
    // Calls ended once, on the GUI thread, when that process ends (at once, later, when it has
    // already gone). One process at a time: a new call replaces the one watched. False when the
    // process cannot be watched.
    virtual bool WatchEnd(std::int64_t pid, std::function<void()> ended) = 0;
    virtual void StopWatching() = 0;
};

}  // namespace vesperon
