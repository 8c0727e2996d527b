#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/DateTime.h"
#include "engine/IdleRule.h"
#include "engine/LocaleInfo.h"
#include "engine/ProcessMonitor.h"
#include "engine/Task.h"
#include "engine/Translate.h"

namespace vesperon {

// Exit codes of a process started with a command.
inline constexpr int kExitDone = 0;        // carried out; --status: a countdown runs
inline constexpr int kExitNoTask = 1;      // --status: no countdown runs
inline constexpr int kExitRefused = 2;     // the command line or the task it asks for was refused
inline constexpr int kExitNoInstance = 3;  // --status: no instance of the program runs

// Longest value an option takes; anything longer is a mistake, not a time or a number.
inline constexpr std::size_t kMaxValueLength = 64;
// The longest delay: the schedule dialog's 999 days.
inline constexpr std::int64_t kMaxDelaySeconds = std::int64_t{kMaxDelayCount} * 86'400;
// The largest PID Linux hands out (PID_MAX_LIMIT on 64-bit systems).
inline constexpr std::int64_t kMaxPid = 4'194'304;

enum class CommandKind { None, Schedule, AfterProcess, WhenIdle, Cancel, Status, Help, Version };

// A task at a moment, in the text fields the command line and the D-Bus method share.
struct ScheduleRequest {
    TaskAction action = kActionShutdown;
    std::string at;   // clock time; empty when "in" is given
    std::string day;  // with "at" only; empty means today
    std::string in;   // delay; empty when "at" is given
    bool force = false;
    bool powerOff = true;
};

// A task due when a process ends.
struct AfterProcessRequest {
    TaskAction action = kActionShutdown;
    std::int64_t pid = 0;
    bool force = false;
    bool powerOff = true;
};

// A task due once the computer has been left alone for a while.
struct IdleRequest {
    TaskAction action = kActionShutdown;
    std::string idle;  // how long, as --idle writes it: "45m", "1h30m"
    bool respectInhibitors = false;
    bool force = false;
    bool powerOff = true;
};

struct Command {
    CommandKind kind = CommandKind::None;
    ScheduleRequest schedule;          // kind Schedule
    AfterProcessRequest afterProcess;  // kind AfterProcess
    IdleRequest idle;                  // kind WhenIdle
    bool json = false;                 // kind Status
};

struct CommandRefusal {
    std::string message;  // one sentence for stderr
    int exitCode = kExitRefused;
};

// Reads the program's arguments (without the program's name). No arguments: kind None. Every value
// is checked here, except what depends on the present moment or on the system.
std::variant<Command, CommandRefusal> ParseCommandLine(const std::vector<std::string>& args, const LocaleInfo& locale);

// "shutdown", "reboot", "logoff", "suspend", "hibernate", "lock" and back; nothing or empty for
// anything else.
std::optional<TaskAction> ActionFromName(std::string_view name);
std::string_view ActionName(TaskAction action);
// Every action's name, each after the prefix: "shutdown, reboot, ... or lock".
std::string ActionNameList(std::string_view prefix = {});

// What StoreTask takes, as the schedule dialog holds and computes it at its ok.
struct PlannedSchedule {
    ScheduleInputs inputs;
    ScheduledTask task;
};

// Turns a request into the dialog's inputs and runs them through ComputeSchedule; a delay the dialog
// cannot express (seconds, or a count past 999 of its unit) is reckoned with the same arithmetic.
// Refusals carry the dialog's texts where the dialog makes the same check.
std::variant<PlannedSchedule, CommandRefusal> PlanSchedule(const ScheduleRequest& request, DateTime now,
                                                           const LocaleInfo& locale);

// After StoreTask: the due moment and flags the main window takes from the dialog.
void AdoptSchedule(const PlannedSchedule& plan, TaskState& task);

// The process with that PID, or nothing when no process has it (ProcessMonitor::Find).
using ProcessLookup = std::function<std::optional<ProcessInfo>(std::int64_t pid)>;

// A task due when a process ends (then after the 30-second warning); the schedule dialog makes one
// from the program picked in its list.
struct AfterProcessTask {
    TaskAction action = kActionShutdown;
    bool force = false;
    bool powerOff = true;
    std::int64_t pid = 0;
    std::string processName;
    std::uint64_t startTime = 0;  // tells the process from a later one given its PID (0: unknown)
};

// Checks that the process runs (a zombie has ended) and is not the program itself (which would wait
// for its own end).
std::variant<AfterProcessTask, CommandRefusal> PlanAfterProcess(const AfterProcessRequest& request,
                                                                const ProcessLookup& lookup, std::int64_t ownPid);

// An idle task, checked: the action and flags as for any task, the rule from the request's time.
struct IdleTask {
    TaskAction action = kActionShutdown;
    bool force = false;
    bool powerOff = true;
    IdleRule rule;
};
std::variant<IdleTask, CommandRefusal> PlanIdleTask(const IdleRequest& request);

// "when process 1234 (make) ends": the due moment while the process runs. Control characters in
// the name, and bytes that are not UTF-8, are shown as '?'.
std::string AfterProcessText(std::int64_t pid, std::string_view processName, Words words = Words::User);
// "process 1234 (make)", the same way.
std::string AfterProcessName(std::int64_t pid, std::string_view processName, Words words = Words::User);

// The due moment as the main window shows it: "10:30:00 PM, 12/16/2026".
std::string DueText(DateTime due, const LocaleInfo& locale);

// The task an instance reports.
struct TaskStatus {
    bool counting = false;  // a countdown runs, or waits for a process
    TaskAction action = kActionNone;
    bool force = false;
    bool powerOff = true;
    std::optional<DateTime> due;  // nothing while waiting for a process to end
    bool daily = false;
    std::optional<std::int64_t> afterPid;
    std::string afterProcess;
    // A task due once the computer is left alone: its rule, the idle time now (nothing when the
    // source cannot tell), the source's name, and who holds it back (when it respects them).
    std::optional<IdleRule> idleRule;
    std::optional<std::int64_t> idleMs;
    std::string idleSource;
    std::vector<std::string> heldBy;
};

struct CommandOutput {
    std::string text;  // for stdout, ending in a newline
    int exitCode = kExitDone;
};

// What --status prints and its exit code; no status means no instance runs. The JSON form is one
// line with the keys action, force, powerOff, due, dueText, remainingSeconds, daily, afterPid,
// afterProcess, idleRuleSeconds, idleSeconds, idleSource, respectInhibitors and heldBy, null where
// there is nothing to say.
CommandOutput StatusReport(const std::optional<TaskStatus>& status, bool json, DateTime now, const LocaleInfo& locale);

// The text as a JSON string, quotes included; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// The local time as ISO 8601 without a zone: "2026-12-16T22:30:00", with ".250" when there are milliseconds.
std::string IsoLocalText(DateTime value);

// Reads IsoLocalText's form back ("2026-12-16T22:30:00", with or without ".250"); nothing for
// anything else, a date or time that does not exist included.
std::optional<DateTime> ParseIsoLocalText(std::string_view text);

// --help: usage, every option, exit codes and examples; times shown in the locale's form.
std::string HelpText(const LocaleInfo& locale);

}  // namespace vesperon
