#pragma once

#include <optional>
#include <string>
#include <variant>

#include "engine/DateTime.h"
#include "engine/LocaleInfo.h"

namespace vesperon {

class AutoRunner;
class AutostartStore;
class KeyValueStore;

// What the task does. 0: nothing chosen yet. Stored as decimal text.
using TaskAction = int;
inline constexpr TaskAction kActionNone = 0;
inline constexpr TaskAction kActionShutdown = 1;
inline constexpr TaskAction kActionReboot = 2;
inline constexpr TaskAction kActionLogOff = 3;
inline constexpr TaskAction kActionSuspend = 4;
inline constexpr TaskAction kActionHibernate = 5;
inline constexpr TaskAction kActionLock = 6;  // locks the screen of the user's session

// An action the program can carry out (1 to 6); any other value asks nothing of the system.
constexpr bool IsKnownAction(TaskAction action) { return action >= kActionShutdown && action <= kActionLock; }
// Suspend, hibernate and lock: the machine or the session comes back, so the program goes on after
// them, and neither flag means anything to them.
constexpr bool ProgramGoesOnAfter(TaskAction action) {
    return action == kActionSuspend || action == kActionHibernate || action == kActionLock;
}

// The one current task. The due moment is dueDate + dueTime in local clock time.
struct TaskState {
    TaskAction action = kActionNone;
    bool force = false;
    bool powerOff = true;
    DateTime dueTime;  // time of day only
    DateTime dueDate;  // whole days only

    DateTime DueMoment() const { return {dueDate.ms + dueTime.ms}; }
};

struct AppOptions {
    bool sounds = true;
    bool warning = true;
    bool autoLoad = true;
};

// Indexes of the day list and the unit list of the schedule dialog.
enum class DayChoice {
    Today = 0,
    Tomorrow,
    Everyday,
    OnSunday,
    OnMonday,
    OnTuesday,
    OnWednesday,
    OnThursday,
    OnFriday,
    OnSaturday
};
enum class DelayUnit { Days = 0, Hours, Minutes };

// The ways the schedule dialog says when a task falls due, one radio each, in their order there: at
// a clock time, after a delay (both a due moment, stored), or once a chosen program ends (a wait,
// not stored: a PID means nothing after a restart).
enum class WhenKind { AtTime = 0, AfterDelay, ProgramEnds };
inline constexpr int kWhenKinds = 3;

// The delay count accepts 1 to this (the count box takes three characters).
inline constexpr int kMaxDelayCount = 999;

struct ScheduleInputs {
    bool atTimeMode = true;  // exact clock time; otherwise a delay from now
    std::string hourText = "12";
    std::string minuteText = "00";
    std::string designatorText;
    DayChoice dayChoice = DayChoice::Today;
    bool dayListEnabled = true;
    std::string countText = "1";
    DelayUnit unit = DelayUnit::Days;
    bool force = false;
    bool powerOff = true;
    TaskAction checkedAction = kActionShutdown;  // the checked action radio; kActionNone when none is
};

struct ScheduledTask {
    std::string timeText;  // the assembled time text (exact-time mode only)
    DateTime scheduledTime;
    DateTime scheduledDate;
};

// Which input box gets the keyboard focus after a refusal.
enum class FocusTarget { Unchanged, Hour, DelayCount, ProgramList };

struct Refusal {
    std::string message;
    FocusTarget focus = FocusTarget::Unchanged;
};

// Turns the dialog's inputs into a due time and date at the given moment, or refuses them.
std::variant<ScheduledTask, Refusal> ComputeSchedule(const ScheduleInputs& inputs, DateTime now,
                                                     const LocaleInfo& locale);

// After an accepted computation: writes sd_time ... sd_task in their order, switches the autostart
// entry on for an "Everyday" task, and sets task.action from the checked radio. A value that cannot be
// stored stops nothing: the rest are still written and the task is still set. True when every value
// was stored.
bool StoreTask(const ScheduleInputs& inputs, const ScheduledTask& result, const LocaleInfo& locale,
               KeyValueStore& store, AutoRunner& autoRunner, TaskState& task);

// After the options dialog's ok: writes the start-at-login entry anew (or removes it, as the option
// says) and stores the three options. True when every value was stored; the entry's own outcome is
// for the caller to read from the store.
bool StoreOptions(const AppOptions& options, KeyValueStore& store, AutostartStore& autostart, AutoRunner& autoRunner);

}  // namespace vesperon
