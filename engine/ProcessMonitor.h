#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vesperon {

// A process as the system shows it.
struct ProcessInfo {
    std::int64_t pid = 0;
    std::int64_t parentPid = 0;
    std::uint32_t uid = 0;    // the real user it runs for
    std::string name;         // the short name the kernel keeps (at most 15 bytes); may be empty
    std::string commandLine;  // the start of its arguments, joined by blanks; empty for a kernel thread
    // When it started, in clock ticks since boot; with the PID it names the process for good (a later
    // process with the same PID started later). 0 when it cannot be read.
    std::uint64_t startTime = 0;
    bool kernelThread = false;
    bool ended = false;  // a zombie: it has ended, and its parent has not yet collected it
};

// Other processes of the system: finding one, listing the user's programs, and the end of one.
class ProcessMonitor {
public:
    virtual ~ProcessMonitor() = default;
    // The process with this PID; nothing when no such process runs.
    virtual std::optional<ProcessInfo> Find(std::int64_t pid) const = 0;
    // The user's own running programs to offer, as ProgramsToOffer (engine/ProgramList.h) leaves them.
    virtual std::vector<ProcessInfo> Programs() const = 0;
    // Calls ended once, on the GUI thread, when that process ends (at once, later, when it has
    // already gone). A startTime other than 0 that is not the process's own means the one meant has
    // ended and its PID was given again: that counts as its end. One process at a time: a new call
    // replaces the one watched. False when the process cannot be watched.
    virtual bool WatchEnd(std::int64_t pid, std::uint64_t startTime, std::function<void()> ended) = 0;
    virtual void StopWatching() = 0;
};

}  // namespace vesperon
