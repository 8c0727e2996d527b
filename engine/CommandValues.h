#pragma once

// Reading and checking what a command gives: a time, a day, a delay, an idle time, a PID, an action
// with its flags. The command line (CommandLine.cpp) and the plans made from a request
// (CommandPlan.cpp) share them; each refusal is one sentence for the user.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/CommandLine.h"

namespace vesperon::command {

inline constexpr std::int64_t kSecondsPerDay = 86'400;
inline constexpr std::int64_t kSecondsPerHour = 3'600;

inline constexpr char kChooseOneMoment[] = N_("Choose one moment: --at, --in, --idle or --after-pid.");
// "--shutdown, --reboot, ... or --lock".
std::string ActionOptions();
std::string ChooseOneAction();
// The options that give a task its moment, with their values.
std::string Moments();

CommandRefusal Refuse(std::string message);
// User text inside a message, quoted and cut short.
std::string Quote(std::string_view text);

// No control characters, and no longer than kMaxValueLength.
std::optional<CommandRefusal> CheckValue(std::string_view option, std::string_view value);

// What the dialog's time boxes and designator list would hold.
struct ClockTime {
    std::string hour;
    std::string minute = "00";
    std::string designator;  // "AM", "PM" or empty
};
std::variant<ClockTime, CommandRefusal> ReadClockTime(std::string_view text, const LocaleInfo& locale);
std::variant<DayChoice, CommandRefusal> ReadDay(std::string_view text);
// A delay in seconds, from 1 second to the dialog's 999 days.
std::variant<std::int64_t, CommandRefusal> ReadDuration(std::string_view text);
std::variant<IdleRule, CommandRefusal> ReadIdleTime(std::string_view text, bool respectInhibitors);
std::variant<std::int64_t, CommandRefusal> ReadPid(std::string_view text);
std::optional<CommandRefusal> CheckPid(std::int64_t pid);

// An action the program knows, with only the flags that mean something for it.
std::optional<CommandRefusal> CheckAction(TaskAction action, bool force, bool powerOff);
// Everything about a request that does not depend on the present moment.
std::optional<CommandRefusal> CheckRequest(const ScheduleRequest& request, const LocaleInfo& locale);
std::optional<CommandRefusal> CheckIdleRequest(const IdleRequest& request);

}  // namespace vesperon::command
