#pragma once

#include <cstdint>
#include <functional>

#include "engine/Task.h"

namespace vesperon {

// The request flags of the classic shut-down call; no other flag is ever set.
inline constexpr std::uint32_t EWX_LOGOFF = 0;
inline constexpr std::uint32_t EWX_SHUTDOWN = 1;
inline constexpr std::uint32_t EWX_REBOOT = 2;
inline constexpr std::uint32_t EWX_FORCE = 4;
inline constexpr std::uint32_t EWX_POWEROFF = 8;

std::uint32_t ComposeExitFlags(TaskAction action, bool force, bool powerOff);

enum class PowerAnswer { Accepted, Refused, Error };

// Asks the system to shut down, restart or log off. Answers come later, so the caller's thread
// never waits on the system.
class PowerService {
public:
    using Callback = std::function<void(PowerAnswer)>;
    virtual ~PowerService() = default;
    // Makes the request for a flag word when the system allows it without asking the user, then
    // calls done exactly once (possibly before returning). Accepted: the system has started it.
    // Refused: not allowed, or no answer in time. Error: the request failed unexpectedly.
    virtual void Request(std::uint32_t flags, Callback done) = 0;
};

enum class ExecuteOutcome {
    Terminate,  // the request was accepted: the program ends normally
    Refused,    // nothing more happens
    Error,      // the countdown is cancelled and the due-time label reads "< error >"
};

// Carries the current task out and reports the outcome through done, exactly once. With no action
// chosen (outside 1 to 3) no request is made: the outcome is Refused.
void ExecuteTask(const TaskState& task, PowerService& power, std::function<void(ExecuteOutcome)> done);

}  // namespace vesperon
