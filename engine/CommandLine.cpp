#include "engine/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/DateTimeText.h"
#include "engine/Translate.h"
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
const char kCheckInput[] = N_("Please check your input.");
// The actions by name, in the order of their numbers: the options are these names with "--".
constexpr std::array<std::pair<TaskAction, std::string_view>, 6> kActionNames = {{{kActionShutdown, "shutdown"},
                                                                                  {kActionReboot, "reboot"},
                                                                                  {kActionLogOff, "logoff"},
                                                                                  {kActionSuspend, "suspend"},
                                                                                  {kActionHibernate, "hibernate"},
                                                                                  {kActionLock, "lock"}}};

std::string ActionOptions() { return ActionNameList("--"); }
// TRANSLATORS: %1 lists the action options, "--shutdown, --reboot, ... or --lock".
std::string ChooseOneAction() { return Fill(Tr("Choose one action: %1."), {ActionOptions()}); }
const char kChooseOneMoment[] = N_("Choose one moment: --at, --in, --idle or --after-pid.");
// TRANSLATORS: the options that give a task its moment, inside a sentence; the words in capitals
// name the values.
std::string Moments() { return Tr("--at TIME, --in DURATION, --idle DURATION or --after-pid PID"); }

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
            return Refuse(Fill(Tr("The value of %1 holds a control character."), {option}));
        }
    }
    if (value.size() > kMaxValueLength) {
        return Refuse(
            Fill(Tr("The value of %1 is longer than %2 characters."), {option, std::to_string(kMaxValueLength)}));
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
    const auto either = [](const std::string& one, const std::string& other) {
        // TRANSLATORS: joins two examples of a time of day: "10:30 PM or 22:30".
        return Fill(TrC("examples", "%1 or %2"), {one, other});
    };
    std::string example = "22:30";
    if (locale.timeSeparator != ':') example = either("22" + sep + "30", example);
    if (!locale.pmDesignator.empty()) example = either("10" + sep + "30 " + locale.pmDesignator, example);
    return example;
}

// The locale's way (its separator and designators, before or after) or 24-hour HH:MM[:SS], as ParseTime
// reads it, but whole minutes only: the dialog has no seconds.
std::variant<ClockTime, CommandRefusal> ReadClockTime(std::string_view text, const LocaleInfo& locale) {
    const CommandRefusal notATime =
        // TRANSLATORS: %1 is what was given, quoted; %2 examples of a time.
        Refuse(Fill(Tr("--at: %1 is not a time; write it as %2."), {Quote(text), TimeExample(locale)}));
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
        return Refuse(
            Fill(Tr("--at: %1 has seconds; tasks are set to the minute, so write them as 00."), {Quote(text)}));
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
    const std::string quoted = Quote(text);
    // TRANSLATORS: the day names are what --day takes: keep them in English.
    return Refuse(Fill(Tr("--day: %1 is not a day; use today, tomorrow, everyday or sunday ... saturday."), {quoted}));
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
    if (!seconds) {
        return Refuse(Fill(Tr("--in: %1 is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."), {Quote(text)}));
    }
    if (*seconds < 1 || *seconds > kMaxDelaySeconds) {
        return Refuse(Fill(Tr("--in: the delay must be from 1 second to %1 days."), {std::to_string(kMaxDelayCount)}));
    }
    return *seconds;
}

// Whole minutes, from one to the dialog's 999 hours.
std::variant<IdleRule, CommandRefusal> ReadIdleTime(std::string_view text, bool respectInhibitors) {
    const std::optional<std::int64_t> seconds = ReadDurationSeconds(text);
    if (!seconds) return Refuse(Fill(Tr("--idle: %1 is not a duration; write it as 45m, 2h or 1h30m."), {Quote(text)}));
    if (*seconds % 60 != 0) return Refuse(Fill(Tr("--idle: %1 has seconds; write whole minutes."), {Quote(text)}));
    if (*seconds < 60 || *seconds > std::int64_t{kMaxIdleMinutes} * 60) {
        return Refuse(Fill(Tr("--idle: the idle time must be from 1 minute to %1 hours."),
                           {std::to_string(kMaxIdleMinutes / 60)}));
    }
    return IdleRule{static_cast<std::int32_t>(*seconds / 60), respectInhibitors};
}

CommandRefusal NegativePid(const std::string& quoted) {
    // TRANSLATORS: %1 is what was given, quoted; %2 the largest PID.
    return Refuse(Fill(Tr("--after-pid: %1 is negative; a PID is a whole number from 1 to %2."),
                       {quoted, std::to_string(kMaxPid)}));
}
CommandRefusal NotAPid(const std::string& quoted) {
    // TRANSLATORS: %1 is what was given, quoted; %2 the largest PID.
    return Refuse(Fill(Tr("--after-pid: %1 is not a PID; a PID is a whole number from 1 to %2."),
                       {quoted, std::to_string(kMaxPid)}));
}
CommandRefusal PastLargestPid(const std::string& quoted) {
    return Refuse(Fill(Tr("--after-pid: %1 is past the largest PID, %2."), {quoted, std::to_string(kMaxPid)}));
}

std::variant<std::int64_t, CommandRefusal> ReadPid(std::string_view text) {
    if (!text.empty() && text[0] == '-') {
        return NegativePid(Quote(text));
    }
    std::int64_t pid = 0;
    for (char c : text) {
        if (!IsDigit(c)) return NotAPid(Quote(text));
        pid = std::min<std::int64_t>(pid * 10 + (c - '0'), kMaxPid + 1);
    }
    if (text.empty()) return NotAPid(Quote(text));
    if (pid > kMaxPid) return PastLargestPid(Quote(text));
    return pid;
}

std::optional<CommandRefusal> CheckPid(std::int64_t pid) {
    if (pid == 0) return Refuse(Tr("--after-pid: PID 0 is not a process; give the PID of a running process."));
    const std::string quoted = Quote(std::to_string(pid));
    if (pid < 0) return NegativePid(quoted);
    if (pid > kMaxPid) return PastLargestPid(quoted);
    return std::nullopt;
}

std::optional<CommandRefusal> CheckAction(TaskAction action, bool force, bool powerOff) {
    if (!IsKnownAction(action)) return Refuse(ChooseOneAction());
    // The dialog offers "Turn power off" for a shutdown only, and "Force shutdown" for no action the
    // program goes on after.
    if (!powerOff && action != kActionShutdown) return Refuse(Tr("--no-power-off goes with --shutdown only."));
    if (force && ProgramGoesOnAfter(action))
        return Refuse(Tr("--force goes with --shutdown, --reboot or --logoff only."));
    return std::nullopt;
}

// Everything about a request that does not depend on the present moment.
std::optional<CommandRefusal> CheckRequest(const ScheduleRequest& request, const LocaleInfo& locale) {
    if (auto refusal = CheckAction(request.action, request.force, request.powerOff)) return refusal;
    if (!request.at.empty() && !request.in.empty()) return Refuse(Tr(kChooseOneMoment));
    if (request.at.empty() && request.in.empty()) return Refuse(Fill(Tr("A task needs a moment: %1."), {Moments()}));
    if (!request.day.empty() && request.at.empty()) return Refuse(Tr("--day goes with --at only."));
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
    if (!date || !time) return Refuse(Tr(kCheckInput));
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
        const std::string name = std::string(prefix) + std::string(kActionNames[i].second);
        if (i == 0) {
            list = name;
        } else if (i + 1 < kActionNames.size()) {
            list += ", " + name;
        } else {
            // TRANSLATORS: the last of a list of option names: "--shutdown, --reboot or --lock".
            list = Fill(TrC("list", "%1 or %2"), {list, name});
        }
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
                return Refuse(Fill(Tr("Unknown option %1 (vesperon --help lists the options)."), {Quote(arg)}));
            }
            return Refuse(
                Fill(Tr("Unexpected argument %1: Vesperon takes options only (see vesperon --help)."), {Quote(arg)}));
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::size_t id = 0;
        while (id < kOptCount && kOptions[id].name != name) ++id;
        if (id == kOptCount)
            return Refuse(Fill(Tr("Unknown option %1 (vesperon --help lists the options)."), {Quote(name)}));
        const Opt opt = static_cast<Opt>(id);
        if (values[opt]) return Refuse(Fill(Tr("%1 is given twice."), {name}));
        std::string value;
        if (!kOptions[opt].takesValue) {
            if (equals != std::string_view::npos) return Refuse(Fill(Tr("%1 takes no value."), {name}));
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[++i];
        } else {
            return Refuse(Fill(Tr("%1 needs a value."), {name}));
        }
        if (kOptions[opt].takesValue) {
            if (value.empty()) return Refuse(Fill(Tr("The value of %1 is empty."), {name}));
            if (auto refusal = CheckValue(name, value)) return *refusal;
        }
        values[opt] = std::move(value);
        seen.push_back(opt);
    }

    const auto has = [&](Opt o) { return values[o].has_value(); };
    if (has(kCancel) && seen.size() > 1) {
        return Refuse(Fill(Tr("--cancel takes no other option (not %1)."), {FirstOtherOption(seen, kCancel, kCancel)}));
    }
    if (has(kStatus)) {
        const std::string other = FirstOtherOption(seen, kStatus, kJson);
        if (!other.empty()) return Refuse(Fill(Tr("--status takes no other option than --json (not %1)."), {other}));
    }
    if (has(kJson) && !has(kStatus)) return Refuse(Tr("--json goes with --status only."));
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
    if (has(kAt) + has(kIn) + has(kIdle) + has(kAfterPid) > 1) return Refuse(Tr(kChooseOneMoment));
    if (has(kDay) && !has(kAt)) return Refuse(Tr("--day goes with --at only."));
    if (has(kRespectInhibitors) && !has(kIdle)) return Refuse(Tr("--respect-inhibitors goes with --idle only."));
    if (actions == 0) {
        for (Opt o : seen) {
            if (o == kAt || o == kIn || o == kIdle || o == kAfterPid || o == kForce || o == kNoPowerOff) {
                // TRANSLATORS: %1 is an option, %2 lists the action options.
                return Refuse(Fill(Tr("%1 needs an action: %2."), {kOptions[o].name, ActionOptions()}));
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
        // TRANSLATORS: %1 is an action option, %2 lists the moment options.
        return Refuse(Fill(Tr("%1 needs a moment: %2."), {actionOption, Moments()}));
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
