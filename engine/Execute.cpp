/*
 * Turns a task into a power request and reports how it went. Shutdown, reboot and log-off are
 * composed as an EWX flag word and read back from it. Suspend, hibernate and lock map straight to
 * a request. ExecuteTask sends the request to the PowerService and turns its answer into an
 * ExecuteOutcome. NextDailyMoment picks the next due moment for a daily task that the program
 * outlives.
 */
#include "engine/Execute.h"

#include <algorithm>
#include <utility>

namespace vesperon {

// For example, a shutdown with force and power-off gives 1 | 8 | 4 = 13.
std::uint32_t ComposeExitFlags(TaskAction action, bool force, bool powerOff) {
    std::uint32_t flags = EWX_LOGOFF;
    switch (action) {
    case kActionShutdown: flags = EWX_SHUTDOWN | (powerOff ? EWX_POWEROFF : 0u); break;
    case kActionReboot: flags = EWX_REBOOT; break;
    case kActionLogOff: flags = EWX_LOGOFF; break;
    default: return EWX_LOGOFF;  // no action chosen: force counts for nothing either
    }
    return force ? (flags | EWX_FORCE) : flags;
}

std::optional<PowerRequest> RequestForFlags(std::uint32_t flags) {
    const bool force = flags & EWX_FORCE;
    // Force is masked out before the match, so 13 becomes 9 and reads as PowerOff with force true.
    // A word such as 3 matches no case and gives nothing.
    switch (flags & ~EWX_FORCE) {
    case EWX_SHUTDOWN | EWX_POWEROFF: return PowerRequest{PowerAction::PowerOff, force};
    case EWX_SHUTDOWN: return PowerRequest{PowerAction::Halt, force};
    case EWX_REBOOT: return PowerRequest{PowerAction::Reboot, force};
    case EWX_LOGOFF: return PowerRequest{PowerAction::LogOff, force};
    default: return std::nullopt;
    }
}

std::optional<PowerRequest> RequestForTask(const TaskState& task) {
    switch (task.action) {
    case kActionShutdown:
    case kActionReboot:
    case kActionLogOff: return RequestForFlags(ComposeExitFlags(task.action, task.force, task.powerOff));
    case kActionSuspend: return PowerRequest{PowerAction::Suspend, false};
    case kActionHibernate: return PowerRequest{PowerAction::Hibernate, false};
    case kActionLock: return PowerRequest{PowerAction::Lock, false};
    default: return std::nullopt;  // the flag word for "no action" would read as a log-off: never send it
    }
}

void ExecuteTask(const TaskState& task, PowerService& power, std::function<void(ExecuteOutcome)> done) {
    const std::optional<PowerRequest> request = RequestForTask(task);
    if (!request) {
        done(ExecuteOutcome::Refused);
        return;
    }
    // Decided from the action now, so the callback carries only done and this outcome, not the
    // task.
    const ExecuteOutcome accepted =
        ProgramGoesOnAfter(task.action) ? ExecuteOutcome::GoesOn : ExecuteOutcome::Terminate;
    power.Request(*request, [done = std::move(done), accepted](PowerAnswer answer) {
        switch (answer) {
        case PowerAnswer::Accepted: done(accepted); return;
        case PowerAnswer::Refused: done(ExecuteOutcome::Refused); return;
        // Error leaves the switch and reaches the shared done(Error) below, as does any value
        // outside the enum.
        case PowerAnswer::Error: break;
        }
        done(ExecuteOutcome::Error);
    });
}

std::optional<DateTime> NextDailyMoment(const TaskState& task, bool daily, DateTime now) {
    if (!daily || !ProgramGoesOnAfter(task.action)) return std::nullopt;
    const DateTime gone = task.DueMoment();
    // The day after the moment gone, or the first day whose moment is still ahead, whichever is later.
    const std::int64_t afterGone = gone.Days() + 1;
    // For example, gone on day 100 at 08:00 and now day 103 at 09:00 gives max(101, 104), so day
    // 104 at 08:00.
    const std::int64_t ahead = now.Days() + (now.TimeOnly() >= task.dueTime.TimeOnly() ? 1 : 0);
    return DateTime::FromDaysAndMs(std::max(afterGone, ahead), task.dueTime.MsOfDay());
}

}  // namespace vesperon
