// Reading and checking what a command gives, for the command line and the plans made from it.
#include "engine/CommandValues.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/DateTimeText.h"
#include "engine/Translate.h"
#include "engine/Utf.h"

namespace vesperon::command {
namespace {

constexpr std::array<std::string_view, 10> kDayNames = {"today",   "tomorrow",  "everyday", "sunday", "monday",
                                                        "tuesday", "wednesday", "thursday", "friday", "saturday"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

// Up to two digits; empty when there are none or more.
std::string TakeTwoDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at - start > 2) return {};
    return std::string(text.substr(start, at - start));
}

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

}  // namespace

std::string ActionOptions() { return ActionNameList("--"); }
// TRANSLATORS: %1 lists the action options, "--shutdown, --reboot, ... or --lock".
std::string ChooseOneAction() { return Fill(Tr("Choose one action: %1."), {ActionOptions()}); }
// TRANSLATORS: the options that give a task its moment, inside a sentence; the words in capitals
// name the values.
std::string Moments() { return Tr("--at TIME, --in DURATION, --idle DURATION or --after-pid PID"); }

CommandRefusal Refuse(std::string message) { return {std::move(message), kExitRefused}; }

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

std::optional<CommandRefusal> CheckIdleRequest(const IdleRequest& request) {
    if (auto refusal = CheckAction(request.action, request.force, request.powerOff)) return refusal;
    if (auto refusal = CheckValue("--idle", request.idle)) return refusal;
    const auto rule = ReadIdleTime(request.idle, request.respectInhibitors);
    if (const auto* refusal = std::get_if<CommandRefusal>(&rule)) return *refusal;
    return std::nullopt;
}

}  // namespace vesperon::command
