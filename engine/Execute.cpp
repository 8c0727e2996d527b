#include "engine/Execute.h"

#include <utility>

namespace vesperon {

std::uint32_t ComposeExitFlags(TaskAction action, bool force, bool powerOff) {
    std::uint32_t flags = EWX_LOGOFF;
    switch (action) {
    case kActionShutdown:
        flags = EWX_SHUTDOWN | (powerOff ? EWX_POWEROFF : 0u);
        break;
    case kActionReboot:
        flags = EWX_REBOOT;
        break;
    case kActionLogOff:
        flags = EWX_LOGOFF;
        break;
    default:
        return EWX_LOGOFF;  // no action chosen: force counts for nothing either
    }
    return force ? (flags | EWX_FORCE) : flags;
}

std::optional<PowerRequest> RequestForFlags(std::uint32_t flags) {
    const bool force = flags & EWX_FORCE;
    switch (flags & ~EWX_FORCE) {
    case EWX_SHUTDOWN | EWX_POWEROFF: return PowerRequest{PowerAction::PowerOff, force};
    case EWX_SHUTDOWN: return PowerRequest{PowerAction::Halt, force};
    case EWX_REBOOT: return PowerRequest{PowerAction::Reboot, force};
    case EWX_LOGOFF: return PowerRequest{PowerAction::LogOff, force};
    default: return std::nullopt;
    }
}

void ExecuteTask(const TaskState& task, PowerService& power, std::function<void(ExecuteOutcome)> done) {
    // The flag word for "no action" would read as a log-off: never send it.
    const std::optional<PowerRequest> request = RequestForFlags(ComposeExitFlags(task.action, task.force, task.powerOff));
    if (task.action < kActionShutdown || task.action > kActionLogOff || !request) {
        done(ExecuteOutcome::Refused);
        return;
    }
    power.Request(*request,
                  [done = std::move(done)](PowerAnswer answer) {
                      switch (answer) {
                      case PowerAnswer::Accepted:
                          done(ExecuteOutcome::Terminate);
                          return;
                      case PowerAnswer::Refused:
                          done(ExecuteOutcome::Refused);
                          return;
                      case PowerAnswer::Error:
                          break;
                      }
                      done(ExecuteOutcome::Error);
                  });
}

}  // namespace vesperon
