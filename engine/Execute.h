#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Task.h"

namespace vesperon {

// The flag word of the classic shut-down call, which the task's action and flags compose for a
// shutdown, reboot or log-off; no other flag is ever set. It stays inside the engine: the power
// service is asked for a PowerRequest.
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
    LogOff,     // end the user's session
    Suspend,    // sleep in memory; the machine comes back
    Hibernate,  // sleep on disk; the machine comes back
    Lock,       // lock the screen of the user's session
};

struct PowerRequest {
    PowerAction action = PowerAction::LogOff;
    bool force = false;  // do not wait for programs that would hold the action up
    bool operator==(const PowerRequest&) const = default;
};

// The request a flag word stands for; nothing for a word outside the table.
std::optional<PowerRequest> RequestForFlags(std::uint32_t flags);

// The request a task makes: its flag word's for a shutdown, reboot or log-off; a plain suspend,
// hibernate or lock (force and power-off mean nothing to them); nothing for any other action.
std::optional<PowerRequest> RequestForTask(const TaskState& task);

enum class PowerAnswer { Accepted, Refused, Error };

// Asks the system to shut down, restart, log off, suspend, hibernate or lock the screen. Answers
// come later, so the caller's thread never waits on the system.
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
    Terminate,  // a shutdown, reboot or log-off was accepted: the program ends normally
    GoesOn,     // a suspend, hibernate or lock was accepted: the program goes on
    Refused,    // nothing more happens
    Error,      // the countdown is cancelled and the due-time label reads "< error >"
};

// Carries the current task out and reports the outcome through done, exactly once. With no action
// chosen (outside 1 to 6) no request is made: the outcome is Refused.
void ExecuteTask(const TaskState& task, PowerService& power, std::function<void(ExecuteOutcome)> done);

// What follows the moment of a task the program goes on after (suspend, hibernate, lock), carried
// out or gone by unseen (the machine slept through it, or the clock jumped past it): a daily task
// counts down again to the first moment at its time of day that lies after both that moment and now,
// so that waking up neither runs it again nor finds the next one gone. Nothing for a one-off task,
// which is done, and for every other action.
std::optional<DateTime> NextDailyMoment(const TaskState& task, bool daily, DateTime now);

}  // namespace vesperon
