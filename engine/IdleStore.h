#pragma once

#include <optional>
#include <variant>

#include "engine/IdleRule.h"
#include "engine/Settings.h"
#include "engine/Task.h"

namespace vesperon {

class AutoRunner;

// The dialog's idle count and unit as a rule, or the refusal the delay count would get.
std::variant<IdleRule, Refusal> ComputeIdleRule(const ScheduleInputs& inputs);

// After an accepted idle rule: writes sd_force, sd_poweroff, sd_daily ("0": no clock task comes back),
// sd_task, sd_idle and sd_idle_inhibit, switches the autostart entry on (the rule stands from start
// to start, as an "Everyday" task does), and sets task.action from a known action (else it stays).
// True when every value was stored.
bool StoreIdleTask(const IdleRule& rule, TaskAction action, bool force, bool powerOff, KeyValueStore& store,
                   AutoRunner& autoRunner, TaskState& task);

// A clock task takes the place of a stored idle rule: sd_idle becomes "0" where it held a rule, and
// a file that never had one is left as it was. True when nothing needed writing or it was written.
bool ForgetStoredIdleRule(KeyValueStore& store);

// The stored idle rule: sd_idle a whole number of minutes from 1 to kMaxIdleMinutes; nothing
// otherwise (a file without it reads as before).
std::optional<IdleRule> StoredIdleRule(const KeyValueStore& store);

// At start-up, with a stored idle rule: reads its action and flags into task as a daily task's are
// read (stopping silently at the first that cannot be read), and the options. The rule, when the
// whole task was read.
std::optional<IdleRule> ResumeIdleTask(const KeyValueStore& store, TaskState& task, AppOptions& options);

}  // namespace vesperon
