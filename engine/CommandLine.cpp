#include "engine/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/DateTimeText.h"
#include "engine/Utf.h"

namespace vesperon {
namespace {

enum Opt {
    kShutdown,
    kReboot,
    kLogoff,
    kSuspend,
    kHibernate,
    kLock,
    kForce,
    kNoPowerOff,
    kRespectInhibitors,
    kAt,
    kDay,
    kIn,
    kIdle,
    kAfterPid,
    kCancel,
    kStatus,
    kJson,
    kHelp,
    kVersion,
    kOptCount
};

struct OptionSpec {
    std::string_view name;
    bool takesValue;
};

constexpr std::array<OptionSpec, kOptCount> kOptions = {{
    {"--shutdown", false}, {"--reboot", false},       {"--logoff", false},
    {"--suspend", false},  {"--hibernate", false},    {"--lock", false},
    {"--force", false},    {"--no-power-off", false}, {"--respect-inhibitors", false},
    {"--at", true},        {"--day", true},           {"--in", true},
    {"--idle", true},      {"--after-pid", true},     {"--cancel", false},
    {"--status", false},   {"--json", false},         {"--help", false},
    {"--version", false},
}};

constexpr std::array<std::string_view, 10> kDayNames = {"today",   "tomorrow",  "everyday", "sunday", "monday",
                                                        "tuesday", "wednesday", "thursday", "friday", "saturday"};

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kSecondsPerHour = 3'600;

// The dialog's text when a due moment cannot be written in the locale and read back.
const char kCheckInput[] = "Please check your input.";
// The actions by name, in the order of their numbers: the options are these names with "--".
constexpr std::array<std::pair<TaskAction, std::string_view>, 6> kActionNames = {{{kActionShutdown, "shutdown"},
                                                                                  {kActionReboot, "reboot"},
                                                                                  {kActionLogOff, "logoff"},
                                                                                  {kActionSuspend, "suspend"},
                                                                                  {kActionHibernate, "hibernate"},
                                                                                  {kActionLock, "lock"}}};

std::string ActionOptions() { return ActionNameList("--"); }
std::string ChooseOneAction() { return "Choose one action: " + ActionOptions() + "."; }
const char kChooseOneMoment[] = "Choose one moment: --at, --in, --idle or --after-pid.";
const char kMoments[] = "--at TIME, --in DURATION, --idle DURATION or --after-pid PID";

CommandRefusal Refuse(std::string message) { return {std::move(message), kExitRefused}; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

// User text inside a message, quoted and cut short.
std::string Quote(std::string_view text) { return "\"" + utf::Printable(text, true, 40) + "\""; }

std::optional<CommandRefusal> CheckValue(std::string_view option, std::string_view value) {
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (utf::ControlLength(value, at)) {
            return Refuse("The value of " + std::string(option) + " holds a control character.");
        }
    }
    if (value.size() > kMaxValueLength) {
        return Refuse("The value of " + std::string(option) + " is longer than " + std::to_string(kMaxValueLength) +
                      " characters.");
    }
    return std::nullopt;
}

// Up to two digits; empty when there are none or more.
std::string TakeTwoDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at - start > 2) return {};
    return std::string(text.substr(start, at - start));
}

// What the dialog's time boxes and designator list would hold.
struct ClockTime {
    std::string hour;
    std::string minute = "00";
    std::string designator;  // "AM", "PM" or empty
};

std::string TimeExample(const LocaleInfo& locale) {
    const std::string sep(1, locale.timeSeparator);
    std::string example = locale.pmDesignator.empty() ? "" : "10" + sep + "30 " + locale.pmDesignator + " or ";
    if (locale.timeSeparator != ':') example += "22" + sep + "30 or ";
    return example + "22:30";
}

// The locale's way (its separator and designators, before or after) or 24-hour HH:MM[:SS], as ParseTime
// reads it, but whole minutes only: the dialog has no seconds.
std::variant<ClockTime, CommandRefusal> ReadClockTime(std::string_view text, const LocaleInfo& locale) {
    const CommandRefusal notATime =
        Refuse("--at: " + Quote(text) + " is not a time; write it as " + TimeExample(locale) + ".");
    ClockTime time;
    std::size_t at = 0;
    std::size_t length = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at])) ++at;
    };
    skipBlanks();
    DayHalf half = MatchDesignator(text.substr(at), locale, length);
    at += length;
    skipBlanks();
    time.hour = TakeTwoDigits(text, at);
    if (time.hour.empty()) return notATime;
    std::string seconds;
    if (at < text.size() && (text[at] == locale.timeSeparator || text[at] == ':')) {
        const char separator = text[at++];
        time.minute = TakeTwoDigits(text, at);
        if (time.minute.empty()) return notATime;
        if (at < text.size() && text[at] == separator) {
            ++at;
            seconds = TakeTwoDigits(text, at);
            if (seconds.empty()) return notATime;
        }
    }
    skipBlanks();
    if (half == DayHalf::None) {
        half = MatchDesignator(text.substr(at), locale, length);
        at += length;
        skipBlanks();
    }
    if (at != text.size()) return notATime;
    if (seconds.find_first_not_of('0') != std::string::npos) {
        return Refuse("--at: " + Quote(text) + " has seconds; tasks are set to the minute, so write them as 00.");
    }
    time.designator = half == DayHalf::Am ? "AM" : half == DayHalf::Pm ? "PM" : "";
    return time;
}

std::variant<DayChoice, CommandRefusal> ReadDay(std::string_view text) {
    if (text.empty()) return DayChoice::Today;
    const std::string lowered = Lowered(text);
    for (std::size_t i = 0; i < kDayNames.size(); ++i) {
        if (lowered == kDayNames[i]) return static_cast<DayChoice>(i);
    }
    return Refuse("--day: " + Quote(text) + " is not a day; use today, tomorrow, everyday or sunday ... saturday.");
}

// "90s", "45m", "2h", "1d", "1d2h3m4s" (units in that order, each once, any case); a lone number counts
// minutes, as shutdown(8) reads "+M". Seconds, capped far past any limit; nothing when it is not one.
std::optional<std::int64_t> ReadDurationSeconds(std::string_view text) {
    constexpr std::string_view kUnits = "dhms";
    constexpr std::int64_t kUnitSeconds[] = {kSecondsPerDay, kSecondsPerHour, 60, 1};
    // Far past the limits, small enough that no sum overflows.
    constexpr std::int64_t kCap = 1'000'000'000'000;

    std::int64_t total = 0;
    std::size_t nextUnit = 0;
    std::size_t at = 0;
    if (text.empty()) return std::nullopt;
    while (at < text.size()) {
        std::int64_t number = 0;
        const std::size_t start = at;
        for (; at < text.size() && IsDigit(text[at]); ++at) {
            number = std::min(number * 10 + (text[at] - '0'), kCap);
        }
        if (at == start) return std::nullopt;
        std::int64_t unitSeconds = 60;
        if (at < text.size()) {
            const std::size_t unit = kUnits.find(Lower(text[at]));
            if (unit == std::string_view::npos || unit < nextUnit) return std::nullopt;
            unitSeconds = kUnitSeconds[unit];
            nextUnit = unit + 1;
            ++at;
        } else if (start != 0) {
            return std::nullopt;  // "1h30": a bare number only stands alone
        }
        total = std::min(total + number * unitSeconds, kCap);
    }
    return total;
}

std::variant<std::int64_t, CommandRefusal> ReadDuration(std::string_view text) {
    const std::optional<std::int64_t> seconds = ReadDurationSeconds(text);
    if (!seconds) return Refuse("--in: " + Quote(text) + " is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m.");
    if (*seconds < 1 || *seconds > kMaxDelaySeconds) {
        return Refuse("--in: the delay must be from 1 second to " + std::to_string(kMaxDelayCount) + " days.");
    }
    return *seconds;
}

// Whole minutes, from one to the dialog's 999 hours.
std::variant<IdleRule, CommandRefusal> ReadIdleTime(std::string_view text, bool respectInhibitors) {
    const std::optional<std::int64_t> seconds = ReadDurationSeconds(text);
    if (!seconds) return Refuse("--idle: " + Quote(text) + " is not a duration; write it as 45m, 2h or 1h30m.");
    if (*seconds % 60 != 0) return Refuse("--idle: " + Quote(text) + " has seconds; write whole minutes.");
    if (*seconds < 60 || *seconds > std::int64_t{kMaxIdleMinutes} * 60) {
        return Refuse("--idle: the idle time must be from 1 minute to " + std::to_string(kMaxIdleMinutes / 60) +
                      " hours.");
    }
    return IdleRule{static_cast<std::int32_t>(*seconds / 60), respectInhibitors};
}

std::string PidRule() { return "a PID is a whole number from 1 to " + std::to_string(kMaxPid) + "."; }

std::variant<std::int64_t, CommandRefusal> ReadPid(std::string_view text) {
    if (!text.empty() && text[0] == '-') {
        return Refuse("--after-pid: " + Quote(text) + " is negative; " + PidRule());
    }
    std::int64_t pid = 0;
    for (char c : text) {
        if (!IsDigit(c)) return Refuse("--after-pid: " + Quote(text) + " is not a PID; " + PidRule());
        pid = std::min<std::int64_t>(pid * 10 + (c - '0'), kMaxPid + 1);
    }
    if (text.empty()) return Refuse("--after-pid: " + Quote(text) + " is not a PID; " + PidRule());
    if (pid > kMaxPid)
        return Refuse("--after-pid: " + Quote(text) + " is past the largest PID, " + std::to_string(kMaxPid) + ".");
    return pid;
}

std::optional<CommandRefusal> CheckPid(std::int64_t pid) {
    if (pid == 0) return Refuse("--after-pid: PID 0 is not a process; give the PID of a running process.");
    const std::string quoted = Quote(std::to_string(pid));
    if (pid < 0) return Refuse("--after-pid: " + quoted + " is negative; " + PidRule());
    if (pid > kMaxPid) {
        return Refuse("--after-pid: " + quoted + " is past the largest PID, " + std::to_string(kMaxPid) + ".");
    }
    return std::nullopt;
}

std::optional<CommandRefusal> CheckAction(TaskAction action, bool force, bool powerOff) {
    if (!IsKnownAction(action)) return Refuse(ChooseOneAction());
    // The dialog offers "Turn power off" for a shutdown only, and "Force shutdown" for no action the
    // program goes on after.
    if (!powerOff && action != kActionShutdown) return Refuse("--no-power-off goes with --shutdown only.");
    if (force && ProgramGoesOnAfter(action)) return Refuse("--force goes with --shutdown, --reboot or --logoff only.");
    return std::nullopt;
}

// Everything about a request that does not depend on the present moment.
std::optional<CommandRefusal> CheckRequest(const ScheduleRequest& request, const LocaleInfo& locale) {
    if (auto refusal = CheckAction(request.action, request.force, request.powerOff)) return refusal;
    if (!request.at.empty() && !request.in.empty()) return Refuse(kChooseOneMoment);
    if (request.at.empty() && request.in.empty())
        return Refuse(std::string("A task needs a moment: ") + kMoments + ".");
    if (!request.day.empty() && request.at.empty()) return Refuse("--day goes with --at only.");
    for (const auto& [option, value] :
         {std::pair{"--at", &request.at}, std::pair{"--day", &request.day}, std::pair{"--in", &request.in}}) {
        if (auto refusal = CheckValue(option, *value)) return refusal;
    }
    if (request.at.empty()) {
        const auto duration = ReadDuration(request.in);
        if (const auto* refusal = std::get_if<CommandRefusal>(&duration)) return *refusal;
        return std::nullopt;
    }
    const auto time = ReadClockTime(request.at, locale);
    if (const auto* refusal = std::get_if<CommandRefusal>(&time)) return *refusal;
    const auto day = ReadDay(request.day);
    if (const auto* refusal = std::get_if<CommandRefusal>(&day)) return *refusal;
    return std::nullopt;
}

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
    if (!date || !time) return Refuse(kCheckInput);
    return PlannedSchedule{std::move(inputs), ScheduledTask{{}, *time, *date}};
}

std::optional<CommandRefusal> CheckIdleRequest(const IdleRequest& request) {
    if (auto refusal = CheckAction(request.action, request.force, request.powerOff)) return refusal;
    if (auto refusal = CheckValue("--idle", request.idle)) return refusal;
    const auto rule = ReadIdleTime(request.idle, request.respectInhibitors);
    if (const auto* refusal = std::get_if<CommandRefusal>(&rule)) return *refusal;
    return std::nullopt;
}

std::string FirstOtherOption(const std::vector<Opt>& seen, Opt except, Opt alsoAllowed) {
    for (Opt o : seen) {
        if (o != except && o != alsoAllowed) return std::string(kOptions[o].name);
    }
    return {};
}

}  // namespace

std::optional<TaskAction> ActionFromName(std::string_view name) {
    for (const auto& [action, actionName] : kActionNames) {
        if (name == actionName) return action;
    }
    return std::nullopt;
}

std::string_view ActionName(TaskAction action) {
    for (const auto& [known, name] : kActionNames) {
        if (known == action) return name;
    }
    return {};
}

std::string ActionNameList(std::string_view prefix) {
    std::string list;
    for (std::size_t i = 0; i < kActionNames.size(); ++i) {
        if (i > 0) list += i + 1 == kActionNames.size() ? " or " : ", ";
        list += std::string(prefix) + std::string(kActionNames[i].second);
    }
    return list;
}

std::variant<Command, CommandRefusal> ParseCommandLine(const std::vector<std::string>& args, const LocaleInfo& locale) {
    Command command;
    // --help and --version answer whatever else is there, as GNU programs do.
    for (const std::string& arg : args) {
        if (arg == "--help") command.kind = CommandKind::Help;
    }
    for (const std::string& arg : args) {
        if (arg == "--version" && command.kind == CommandKind::None) command.kind = CommandKind::Version;
    }
    if (command.kind != CommandKind::None || args.empty()) return command;

    std::array<std::optional<std::string>, kOptCount> values;
    std::vector<Opt> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
                return Refuse("Unknown option " + Quote(arg) + " (vesperon --help lists the options).");
            }
            return Refuse("Unexpected argument " + Quote(arg) + ": Vesperon takes options only (see vesperon --help).");
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::size_t id = 0;
        while (id < kOptCount && kOptions[id].name != name) ++id;
        if (id == kOptCount) return Refuse("Unknown option " + Quote(name) + " (vesperon --help lists the options).");
        const Opt opt = static_cast<Opt>(id);
        if (values[opt]) return Refuse(std::string(name) + " is given twice.");
        std::string value;
        if (!kOptions[opt].takesValue) {
            if (equals != std::string_view::npos) return Refuse(std::string(name) + " takes no value.");
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[++i];
        } else {
            return Refuse(std::string(name) + " needs a value.");
        }
        if (kOptions[opt].takesValue) {
            if (value.empty()) return Refuse("The value of " + std::string(name) + " is empty.");
            if (auto refusal = CheckValue(name, value)) return *refusal;
        }
        values[opt] = std::move(value);
        seen.push_back(opt);
    }

    const auto has = [&](Opt o) { return values[o].has_value(); };
    if (has(kCancel) && seen.size() > 1) {
        return Refuse("--cancel takes no other option (not " + FirstOtherOption(seen, kCancel, kCancel) + ").");
    }
    if (has(kStatus)) {
        const std::string other = FirstOtherOption(seen, kStatus, kJson);
        if (!other.empty()) return Refuse("--status takes no other option than --json (not " + other + ").");
    }
    if (has(kJson) && !has(kStatus)) return Refuse("--json goes with --status only.");
    // The action options stand in the order of the action numbers, from --shutdown (1) on.
    static_assert(kLock - kShutdown + 1 == kActionLock);
    int actions = 0;
    Opt actionOpt = kShutdown;
    TaskAction action = kActionShutdown;
    for (int opt = kShutdown; opt <= kLock; ++opt) {
        if (!has(static_cast<Opt>(opt))) continue;
        ++actions;
        actionOpt = static_cast<Opt>(opt);
        action = kActionShutdown + (opt - kShutdown);
    }
    if (actions > 1) return Refuse(ChooseOneAction());
    if (has(kAt) + has(kIn) + has(kIdle) + has(kAfterPid) > 1) return Refuse(kChooseOneMoment);
    if (has(kDay) && !has(kAt)) return Refuse("--day goes with --at only.");
    if (has(kRespectInhibitors) && !has(kIdle)) return Refuse("--respect-inhibitors goes with --idle only.");
    if (actions == 0) {
        for (Opt o : seen) {
            if (o == kAt || o == kIn || o == kIdle || o == kAfterPid || o == kForce || o == kNoPowerOff) {
                return Refuse(std::string(kOptions[o].name) + " needs an action: " + ActionOptions() + ".");
            }
        }
    }
    if (has(kCancel)) {
        command.kind = CommandKind::Cancel;
        return command;
    }
    if (has(kStatus)) {
        command.kind = CommandKind::Status;
        command.json = has(kJson);
        return command;
    }

    const std::string_view actionOption = kOptions[actionOpt].name;
    if (!has(kAt) && !has(kIn) && !has(kIdle) && !has(kAfterPid)) {
        return Refuse(std::string(actionOption) + " needs a moment: " + kMoments + ".");
    }
    const bool force = has(kForce);
    const bool powerOff = !has(kNoPowerOff);
    if (auto refusal = CheckAction(action, force, powerOff)) return *refusal;

    if (has(kAfterPid)) {
        const auto pid = ReadPid(*values[kAfterPid]);
        if (auto* refusal = std::get_if<CommandRefusal>(&pid)) return *refusal;
        if (auto refusal = CheckPid(std::get<std::int64_t>(pid))) return *refusal;
        command.kind = CommandKind::AfterProcess;
        command.afterProcess = {action, std::get<std::int64_t>(pid), force, powerOff};
        return command;
    }
    if (has(kIdle)) {
        command.kind = CommandKind::WhenIdle;
        command.idle = {action, *values[kIdle], has(kRespectInhibitors), force, powerOff};
        if (auto refusal = CheckIdleRequest(command.idle)) return *refusal;
        return command;
    }
    command.kind = CommandKind::Schedule;
    command.schedule = {action,  values[kAt].value_or(""), values[kDay].value_or(""), values[kIn].value_or(""), force,
                        powerOff};
    if (auto refusal = CheckRequest(command.schedule, locale)) return *refusal;
    return command;
}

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
        return Refuse("--after-pid: " + std::to_string(request.pid) +
                      " is Vesperon itself, which cannot wait for its own end.");
    }
    std::optional<ProcessInfo> process = lookup ? lookup(request.pid) : std::nullopt;
    if (!process) return Refuse("--after-pid: no process with PID " + std::to_string(request.pid) + " is running.");
    if (process->ended) {
        // Waiting for it would set the task off at once.
        return Refuse("--after-pid: " + AfterProcessName(request.pid, process->name) + " has already ended.");
    }
    return AfterProcessTask{request.action,           request.force,     request.powerOff, request.pid,
                            std::move(process->name), process->startTime};
}

std::variant<IdleTask, CommandRefusal> PlanIdleTask(const IdleRequest& request) {
    if (auto refusal = CheckIdleRequest(request)) return *refusal;
    return IdleTask{request.action, request.force, request.powerOff,
                    std::get<IdleRule>(ReadIdleTime(request.idle, request.respectInhibitors))};
}

std::string AfterProcessName(std::int64_t pid, std::string_view processName) {
    return "process " + std::to_string(pid) + " (" + utf::Printable(processName, false) + ")";
}

std::string AfterProcessText(std::int64_t pid, std::string_view processName) {
    return "when " + AfterProcessName(pid, processName) + " ends";
}

}  // namespace vesperon
