// The tasks a command asks for, planned as the schedule dialog would make them (declared in CommandLine.h).
#include <string>

#include "engine/CommandLine.h"
#include "engine/CommandValues.h"
#include "engine/DateTimeText.h"
#include "engine/Translate.h"
#include "engine/Utf.h"

namespace vesperon {
namespace {

using namespace command;

// The dialog's text when a due moment cannot be written in the locale and read back.
const char kCheckInput[] = N_("Please check your input.");

std::variant<PlannedSchedule, CommandRefusal> Computed(const ScheduleInputs& inputs, DateTime now,
                                                       const LocaleInfo& locale) {
    auto computed = ComputeSchedule(inputs, now, locale);
    if (auto* refusal = std::get_if<Refusal>(&computed)) return Refuse(refusal->message);
    return PlannedSchedule{inputs, std::get<ScheduledTask>(std::move(computed))};
}

// A delay the dialog's count and unit cannot hold: its arithmetic for hours and minutes, seconds added.
std::variant<PlannedSchedule, CommandRefusal> OwnDelay(ScheduleInputs inputs, std::int64_t seconds, DateTime now,
                                                       const LocaleInfo& locale) {
    inputs.countText.clear();
    inputs.unit = DelayUnit::Minutes;
    const DateTime moment{now.ms + seconds * 1000};
    const int currentYear = DecodeDate(now).year;
    const std::optional<DateTime> date = ParseDate(ShortDateText(moment.DateOnly(), locale), locale, currentYear);
    const std::optional<DateTime> time = ParseTime(LongTimeText(moment.TimeOnly(), locale), locale);
    if (!date || !time) return Refuse(Tr(kCheckInput));
    return PlannedSchedule{std::move(inputs), ScheduledTask{{}, *time, *date}};
}

}  // namespace

std::variant<PlannedSchedule, CommandRefusal> PlanSchedule(const ScheduleRequest& request, DateTime now,
                                                           const LocaleInfo& locale) {
    if (auto refusal = CheckRequest(request, locale)) return *refusal;
    ScheduleInputs inputs;
    inputs.force = request.force;
    inputs.powerOff = request.powerOff;
    inputs.checkedAction = request.action;
    if (!request.at.empty()) {
        const ClockTime time = std::get<ClockTime>(ReadClockTime(request.at, locale));
        inputs.atTimeMode = true;
        inputs.hourText = time.hour;
        inputs.minuteText = time.minute;
        inputs.designatorText = time.designator;
        inputs.dayChoice = std::get<DayChoice>(ReadDay(request.day));
        inputs.dayListEnabled = true;
        return Computed(inputs, now, locale);
    }

    const std::int64_t seconds = std::get<std::int64_t>(ReadDuration(request.in));
    inputs.atTimeMode = false;
    inputs.dayListEnabled = false;  // the dialog greys the day list out in delay mode
    // The largest unit that holds the delay whole, as a user of the dialog would choose it.
    const std::pair<std::int64_t, DelayUnit> units[] = {
        {kSecondsPerDay, DelayUnit::Days}, {kSecondsPerHour, DelayUnit::Hours}, {60, DelayUnit::Minutes}};
    for (const auto& [unitSeconds, unit] : units) {
        if (seconds % unitSeconds == 0 && seconds / unitSeconds <= kMaxDelayCount) {
            inputs.countText = std::to_string(seconds / unitSeconds);
            inputs.unit = unit;
            return Computed(inputs, now, locale);
        }
    }
    return OwnDelay(std::move(inputs), seconds, now, locale);
}

void AdoptSchedule(const PlannedSchedule& plan, TaskState& task) {
    task.dueTime = plan.task.scheduledTime;
    task.dueDate = plan.task.scheduledDate;
    task.force = plan.inputs.force;
    task.powerOff = plan.inputs.powerOff;
}

std::variant<AfterProcessTask, CommandRefusal> PlanAfterProcess(const AfterProcessRequest& request,
                                                                const ProcessLookup& lookup, std::int64_t ownPid) {
    if (auto refusal = CheckAction(request.action, request.force, request.powerOff)) return *refusal;
    if (auto refusal = CheckPid(request.pid)) return *refusal;
    if (request.pid == ownPid) {
        return Refuse(Fill(Tr("--after-pid: %1 is Vesperon itself, which cannot wait for its own end."),
                           {std::to_string(request.pid)}));
    }
    std::optional<ProcessInfo> process = lookup ? lookup(request.pid) : std::nullopt;
    if (!process) {
        return Refuse(Fill(Tr("--after-pid: no process with PID %1 is running."), {std::to_string(request.pid)}));
    }
    if (process->ended) {
        // Waiting for it would set the task off at once.
        // TRANSLATORS: %1 is "process 1234 (make)".
        return Refuse(Fill(Tr("--after-pid: %1 has already ended."), {AfterProcessName(request.pid, process->name)}));
    }
    return AfterProcessTask{request.action,           request.force,     request.powerOff, request.pid,
                            std::move(process->name), process->startTime};
}

std::variant<IdleTask, CommandRefusal> PlanIdleTask(const IdleRequest& request) {
    if (auto refusal = CheckIdleRequest(request)) return *refusal;
    return IdleTask{request.action, request.force, request.powerOff,
                    std::get<IdleRule>(ReadIdleTime(request.idle, request.respectInhibitors))};
}

std::string AfterProcessName(std::int64_t pid, std::string_view processName, Words words) {
    // TRANSLATORS: a process: %1 its PID, %2 its name, "process 1234 (make)".
    return Fill(Tr("process %1 (%2)", words), {std::to_string(pid), utf::Printable(processName, false)});
}

std::string AfterProcessText(std::int64_t pid, std::string_view processName, Words words) {
    // TRANSLATORS: the due moment of a task that waits for a process: %1 its PID, %2 its name,
    // "when process 1234 (make) ends".
    return Fill(Tr("when process %1 (%2) ends", words), {std::to_string(pid), utf::Printable(processName, false)});
}

}  // namespace vesperon
