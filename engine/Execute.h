#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Task.h"

namespace vesperon {

// The flag word of the classic shut-down call, which the task's action and flags compose; no other
// flag is ever set. It stays inside the engine: the power service is asked for a PowerRequest.
inline constexpr std::uint32_t EWX_LOGOFF = 0;
inline constexpr std::uint32_t EWX_SHUTDOWN = 1;
inline constexpr std::uint32_t EWX_REBOOT = 2;
inline constexpr std::uint32_t EWX_FORCE = 4;
inline constexpr std::uint32_t EWX_POWEROFF = 8;

std::uint32_t ComposeExitFlags(TaskAction action, bool force, bool powerOff);

// What the system is asked to do.
enum class PowerAction {
    PowerOff,  // shut down and switch the power off
    Halt,      // shut down, the power left on
    Reboot,
    LogOff,  // end the user's session
};

struct PowerRequest {
    PowerAction action = PowerAction::LogOff;
    bool force = false;  // do not wait for programs that would hold the action up
    bool operator==(const PowerRequest&) const = default;
};

// The request a flag word stands for; nothing for a word outside the table.
std::optional<PowerRequest> RequestForFlags(std::uint32_t flags);

enum class PowerAnswer { Accepted, Refused, Error };

// Asks the system to shut down, restart or log off. Answers come later, so the caller's thread
// never waits on the system.
class PowerService {
public:
    using Callback = std::function<void(PowerAnswer)>;
    virtual ~PowerService() = default;
    // Makes the request when the system allows it without asking the user, then calls done exactly
    // once (possibly before returning). Accepted: the system has started it. Refused: not allowed,
    // or no answer in time. Error: the request failed unexpectedly.
    virtual void Request(PowerRequest request, Callback done) = 0;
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
