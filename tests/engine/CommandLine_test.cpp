/*
 * Tests the command-line path from an argument list to a stored task. ParseCommandLine yields a
 * Command or a CommandRefusal; PlanSchedule and PlanAfterProcess turn its requests into a task
 * against a fixed now; StoreTask with AdoptSchedule records it. Each test walks a table of cases
 * and names the joined arguments on failure, and refusals are matched on exact message and
 * kExitRefused. All tests share an English and a German locale, and variants are copies with one
 * field changed. One test runs the dialog's ComputeSchedule beside the command path and requires
 * identical writes to two sets of fakes.
 */
#include "engine/CommandLine.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/Autostart.h"
#include "engine/DateTimeText.h"
#include "tests/fakes/Fakes.h"

namespace vesperon {
namespace {

using Args = std::vector<std::string>;

// Both helpers dereference the encode result without a check, so every date and time a case names
// must be a valid one.
DateTime Date(int y, int m, int d) { return *TryEncodeDate(y, m, d); }
DateTime Time(int h, int mi, int s, int ms = 0) { return *TryEncodeTime(h, mi, s, ms); }
// Adds the time of day's ms to the date's, giving that moment on that date; ms defaults to 0.
DateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return {Date(y, mo, d).ms + Time(h, mi, s, ms).ms};
}

// Space-joined arguments for failure messages. The separator depends on out being empty, so a
// leading empty argument adds no space: {"", "x"} gives "x", while {"a", "", "b"} gives "a  b".
std::string Joined(const Args& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

// Shared by every test; a test that needs a variant copies one of these and changes a field,
// leaving these untouched.
const LocaleInfo kEn = LocaleInfo::English();
const LocaleInfo kDe = LocaleInfo::German();

// Parses and plans the way the program does with a schedule command.
std::variant<PlannedSchedule, CommandRefusal> Plan(const Args& args, DateTime now, const LocaleInfo& locale) {
    // Parse refusals are returned as they are, keeping the parser's message and exit code.
    const auto parsed = ParseCommandLine(args, locale);
    if (const auto* refusal = std::get_if<CommandRefusal>(&parsed)) return *refusal;
    const Command& command = std::get<Command>(parsed);
    // Help, version, cancel, status and after-pid commands become a refusal with exit code -1,
    // which no expected case uses, so a case expecting a plan or a kExitRefused refusal fails on
    // them.
    if (command.kind != CommandKind::Schedule) return CommandRefusal{"not a schedule command", -1};
    return PlanSchedule(command.schedule, now, locale);
}

TEST(ParseCommandLine, RefusesBadCommandLinesWithOneMessage) {
    // One character over kMaxValueLength. The value is all digits, yet the expected text is the
    // length refusal and not a PID one, so the length check runs before the value is read as a
    // PID.
    const std::string longValue(kMaxValueLength + 1, '1');
    struct Case {
        Args args;
        std::string message;
    };
    // The cases fix which check speaks. "--sh" is not read as a prefix of --shutdown, and in "--at
    // --in 5m" --at gets no value rather than taking "--in". A lone "--" is an unexpected
    // argument, not an end of options. An unknown option is echoed with control characters and
    // stray bytes written as \xNN and, at 52 characters, is cut to its first 40 plus "...". A bare
    // number counts minutes, and 999 days are 999 × 1440 = 1438560 of them, so "1438561" is one
    // minute over, just as "999d1s" is one second over.
    const Case cases[] = {
        {{"--frobnicate"}, "Unknown option \"--frobnicate\" (vesperon --help lists the options)."},
        {{"--shutdown", "--at=22:30", "-x"}, "Unknown option \"-x\" (vesperon --help lists the options)."},
        {{"--sh"}, "Unknown option \"--sh\" (vesperon --help lists the options)."},
        {{"--\x1b[31m"}, "Unknown option \"--\\x1b[31m\" (vesperon --help lists the options)."},
        {{"shutdown"}, "Unexpected argument \"shutdown\": Vesperon takes options only (see vesperon --help)."},
        {{"--status", "--"}, "Unexpected argument \"--\": Vesperon takes options only (see vesperon --help)."},
        {{"--shutdown", "--at"}, "--at needs a value."},
        {{"--shutdown", "--at", "--in", "5m"}, "--at needs a value."},
        {{"--shutdown", "--at=22:30", "--at=23:00"}, "--at is given twice."},
        {{"--shutdown", "--shutdown", "--in", "5m"}, "--shutdown is given twice."},
        {{"--status", "--status"}, "--status is given twice."},
        {{"--shutdown", "--force=yes", "--in", "5m"}, "--force takes no value."},
        {{"--shutdown", "--at="}, "The value of --at is empty."},
        {{"--shutdown", "--in", ""}, "The value of --in is empty."},
        {{"--shutdown", "--at", "22:30\n"}, "The value of --at holds a control character."},
        {{"--shutdown", "--at", "22:30 \xc2\x9b"}, "The value of --at holds a control character."},
        {{"--\xff\xc2\x9b"}, "Unknown option \"--\\xff\\xc2\\x9b\" (vesperon --help lists the options)."},
        {{"--" + std::string(50, 'a')},
         "Unknown option \"--" + std::string(38, 'a') + "...\" (vesperon --help lists the options)."},
        {{"--shutdown", "--at", "22:30", "--day",
          "to\x7f"
          "day"},
         "The value of --day holds a control character."},
        {{"--reboot", "--after-pid", longValue}, "The value of --after-pid is longer than 64 characters."},
        {{"--shutdown", "--reboot", "--in", "5m"},
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{"--shutdown", "--at", "22:30", "--in", "5m"}, "Choose one moment: --at, --in or --after-pid."},
        {{"--logoff", "--in", "5m", "--after-pid", "42"}, "Choose one moment: --at, --in or --after-pid."},
        {{"--shutdown", "--in", "5m", "--day", "today"}, "--day goes with --at only."},
        {{"--cancel", "--force"}, "--cancel takes no other option (not --force)."},
        {{"--shutdown", "--cancel"}, "--cancel takes no other option (not --shutdown)."},
        {{"--status", "--at", "22:30"}, "--status takes no other option than --json (not --at)."},
        {{"--json"}, "--json goes with --status only."},
        {{"--at", "22:30"}, "--at needs an action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{"--force"}, "--force needs an action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{"--shutdown"}, "--shutdown needs a moment: --at TIME, --in DURATION or --after-pid PID."},
        {{"--logoff", "--force"}, "--logoff needs a moment: --at TIME, --in DURATION or --after-pid PID."},
        {{"--reboot", "--no-power-off", "--in", "5m"}, "--no-power-off goes with --shutdown only."},
        {{"--suspend", "--no-power-off", "--in", "5m"}, "--no-power-off goes with --shutdown only."},
        {{"--hibernate", "--force", "--in", "5m"}, "--force goes with --shutdown, --reboot or --logoff only."},
        {{"--suspend", "--hibernate", "--in", "5m"},
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{"--logoff", "--suspend", "--in", "5m"},
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{"--hibernate"}, "--hibernate needs a moment: --at TIME, --in DURATION or --after-pid PID."},
        // A lock takes neither flag, as a sleep does.
        {{"--lock", "--force", "--in", "5m"}, "--force goes with --shutdown, --reboot or --logoff only."},
        {{"--lock", "--no-power-off", "--at", "22:30"}, "--no-power-off goes with --shutdown only."},
        {{"--lock", "--suspend", "--in", "5m"},
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{"--lock"}, "--lock needs a moment: --at TIME, --in DURATION or --after-pid PID."},
        {{"--lock=yes", "--in", "5m"}, "--lock takes no value."},
        {{"--shutdown", "--after-pid", "0"}, "--after-pid: PID 0 is not a process; give the PID of a running process."},
        {{"--shutdown", "--after-pid=-5"},
         "--after-pid: \"-5\" is negative; a PID is a whole number from 1 to 4194304."},
        {{"--shutdown", "--after-pid", "-5"},
         "--after-pid: \"-5\" is negative; a PID is a whole number from 1 to 4194304."},
        {{"--shutdown", "--after-pid", "abc"},
         "--after-pid: \"abc\" is not a PID; a PID is a whole number from 1 to 4194304."},
        {{"--shutdown", "--after-pid", "+5"},
         "--after-pid: \"+5\" is not a PID; a PID is a whole number from 1 to 4194304."},
        {{"--shutdown", "--after-pid", "4194305"}, "--after-pid: \"4194305\" is past the largest PID, 4194304."},
        {{"--shutdown", "--after-pid", "99999999999999999999"},
         "--after-pid: \"99999999999999999999\" is past the largest PID, 4194304."},
        {{"--shutdown", "--in", "0m"}, "--in: the delay must be from 1 second to 999 days."},
        {{"--shutdown", "--in", "0"}, "--in: the delay must be from 1 second to 999 days."},
        {{"--shutdown", "--in", "0d0h0m0s"}, "--in: the delay must be from 1 second to 999 days."},
        {{"--shutdown", "--in", "999d1s"}, "--in: the delay must be from 1 second to 999 days."},
        {{"--shutdown", "--in", "1438561"}, "--in: the delay must be from 1 second to 999 days."},
        {{"--shutdown", "--in", "99999999999999999999d"}, "--in: the delay must be from 1 second to 999 days."},
        {{"--shutdown", "--in", "soon"}, "--in: \"soon\" is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."},
        {{"--shutdown", "--in", "1h30"}, "--in: \"1h30\" is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."},
        {{"--shutdown", "--in", "30m1h"}, "--in: \"30m1h\" is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."},
        {{"--shutdown", "--in", "1h1h"}, "--in: \"1h1h\" is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."},
        {{"--shutdown", "--in", "1.5h"}, "--in: \"1.5h\" is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."},
        {{"--shutdown", "--in", "-5m"}, "--in: \"-5m\" is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."},
        {{"--shutdown", "--in", "1 h"}, "--in: \"1 h\" is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."},
        {{"--shutdown", "--in", "h"}, "--in: \"h\" is not a duration; write it as 90s, 45m, 2h, 1d or 1h30m."},
        {{"--shutdown", "--at", "noon"}, "--at: \"noon\" is not a time; write it as 10:30 PM or 22:30."},
        {{"--shutdown", "--at", "22.30"}, "--at: \"22.30\" is not a time; write it as 10:30 PM or 22:30."},
        {{"--shutdown", "--at", "123:00"}, "--at: \"123:00\" is not a time; write it as 10:30 PM or 22:30."},
        {{"--shutdown", "--at", "10:30 PM PM"}, "--at: \"10:30 PM PM\" is not a time; write it as 10:30 PM or 22:30."},
        {{"--shutdown", "--at", "10:30:00.5"}, "--at: \"10:30:00.5\" is not a time; write it as 10:30 PM or 22:30."},
        {{"--shutdown", "--at", "10:30:15 PM"},
         "--at: \"10:30:15 PM\" has seconds; tasks are set to the minute, so write them as 00."},
        {{"--shutdown", "--at", "22:30", "--day", "someday"},
         "--day: \"someday\" is not a day; use today, tomorrow, everyday or sunday ... saturday."},
        {{"--shutdown", "--at", "22:30", "--day", "mon"},
         "--day: \"mon\" is not a day; use today, tomorrow, everyday or sunday ... saturday."},
    };
    // Every case runs with English; the next test checks how the time example changes with the
    // locale.
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args, kEn);
        const auto* refusal = std::get_if<CommandRefusal>(&r);
        // An accepted command has no refusal to compare, so the test stops here.
        ASSERT_TRUE(refusal) << Joined(c.args);
        EXPECT_EQ(refusal->message, c.message) << Joined(c.args);
        // Every parse refusal carries kExitRefused, whichever check made it.
        EXPECT_EQ(refusal->exitCode, kExitRefused) << Joined(c.args);
    }
}

TEST(ParseCommandLine, TheTimeExampleFollowsTheLocale) {
    // A German copy with a dot as time separator. English lists its AM/PM form before 22:30, and
    // the dotted locale lists its own 22.30 first. Plain German, whose own form is already 22:30,
    // gives that one form only instead of repeating it.
    LocaleInfo dots = kDe;
    dots.timeSeparator = '.';
    const std::pair<const LocaleInfo*, const char*> cases[] = {
        {&kEn, "--at: \"x\" is not a time; write it as 10:30 PM or 22:30."},
        {&kDe, "--at: \"x\" is not a time; write it as 22:30."},
        {&dots, "--at: \"x\" is not a time; write it as 22.30 or 22:30."},
    };
    for (const auto& [locale, message] : cases) {
        // "x" is not a time in any locale, so only the example part of the message differs between
        // the cases.
        const auto r = ParseCommandLine({"--shutdown", "--at", "x"}, *locale);
        ASSERT_TRUE(std::holds_alternative<CommandRefusal>(r)) << message;
        EXPECT_EQ(std::get<CommandRefusal>(r).message, message);
    }
}

TEST(ParseCommandLine, ReadsWhatItAccepts) {
    struct Case {
        Args args;
        CommandKind kind;
        ScheduleRequest schedule;
        AfterProcessRequest after;
        bool json;
    };
    // An empty list gives CommandKind::None. --help wins over every other option, --version
    // included, even over an unknown one after it. Options come in any order, with a value joined
    // by = or given as the next argument, and the at, day and in texts are kept as typed, case
    // included ("SUNDAY", "1H30M"). Going by the checks below, a ScheduleRequest initializer runs
    // action, at, day, in, force, powerOff, and an AfterProcessRequest one runs action, pid,
    // force, powerOff. Here powerOff stays true unless --no-power-off is given.
    const Case cases[] = {
        {{}, CommandKind::None, {}, {}, false},
        {{"--help"}, CommandKind::Help, {}, {}, false},
        {{"--shutdown", "--help", "--bogus"}, CommandKind::Help, {}, {}, false},
        {{"--version", "--help"}, CommandKind::Help, {}, {}, false},
        {{"--version"}, CommandKind::Version, {}, {}, false},
        {{"--cancel"}, CommandKind::Cancel, {}, {}, false},
        {{"--status"}, CommandKind::Status, {}, {}, false},
        {{"--json", "--status"}, CommandKind::Status, {}, {}, true},
        {{"--reboot", "--force", "--at=7:05 AM", "--day", "SUNDAY"},
         CommandKind::Schedule,
         {kActionReboot, "7:05 AM", "SUNDAY", "", true, true},
         {},
         false},
        {{"--at", "22:30:00", "--no-power-off", "--shutdown"},
         CommandKind::Schedule,
         {kActionShutdown, "22:30:00", "", "", false, false},
         {},
         false},
        {{"--logoff", "--in=1H30M"}, CommandKind::Schedule, {kActionLogOff, "", "", "1H30M", false, true}, {}, false},
        {{"--logoff", "--force", "--after-pid", "4242"},
         CommandKind::AfterProcess,
         {},
         {kActionLogOff, 4242, true, true},
         false},
        {{"--shutdown", "--after-pid=4194304", "--no-power-off"},
         CommandKind::AfterProcess,
         {},
         {kActionShutdown, 4194304, false, false},
         false},
        {{"--suspend", "--in", "45m"}, CommandKind::Schedule, {kActionSuspend, "", "", "45m", false, true}, {}, false},
        {{"--at", "6:30", "--day", "everyday", "--hibernate"},
         CommandKind::Schedule,
         {kActionHibernate, "6:30", "everyday", "", false, true},
         {},
         false},
        {{"--hibernate", "--after-pid", "4242"},
         CommandKind::AfterProcess,
         {},
         {kActionHibernate, 4242, false, true},
         false},
        {{"--lock", "--in", "1h30m"}, CommandKind::Schedule, {kActionLock, "", "", "1h30m", false, true}, {}, false},
        {{"--lock", "--at", "9:00 PM", "--day", "everyday"},
         CommandKind::Schedule,
         {kActionLock, "9:00 PM", "everyday", "", false, true},
         {},
         false},
        {{"--after-pid=4242", "--lock"}, CommandKind::AfterProcess, {}, {kActionLock, 4242, false, true}, false},
    };
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args, kEn);
        const auto* command = std::get_if<Command>(&r);
        // On a refusal the message is streamed to show why; std::get is evaluated only on that
        // failure path, where the variant does hold a refusal.
        ASSERT_TRUE(command) << Joined(c.args) << ": " << std::get<CommandRefusal>(r).message;
        EXPECT_EQ(command->kind, c.kind) << Joined(c.args);
        EXPECT_EQ(command->json, c.json) << Joined(c.args);
        // Only the request matching the kind is compared; for other kinds neither request's fields
        // are checked.
        if (c.kind == CommandKind::Schedule) {
            const ScheduleRequest& s = command->schedule;
            EXPECT_EQ(s.action, c.schedule.action) << Joined(c.args);
            EXPECT_EQ(s.at, c.schedule.at) << Joined(c.args);
            EXPECT_EQ(s.day, c.schedule.day) << Joined(c.args);
            EXPECT_EQ(s.in, c.schedule.in) << Joined(c.args);
            EXPECT_EQ(s.force, c.schedule.force) << Joined(c.args);
            EXPECT_EQ(s.powerOff, c.schedule.powerOff) << Joined(c.args);
        }
        if (c.kind == CommandKind::AfterProcess) {
            const AfterProcessRequest& a = command->afterProcess;
            EXPECT_EQ(a.action, c.after.action) << Joined(c.args);
            EXPECT_EQ(a.pid, c.after.pid) << Joined(c.args);
            EXPECT_EQ(a.force, c.after.force) << Joined(c.args);
            EXPECT_EQ(a.powerOff, c.after.powerOff) << Joined(c.args);
        }
    }
}

// Expected when the clock time on the chosen day is not after now; the "now itself" case shows
// that an equal moment counts as gone.
const char kLater[] = "Shutdown time must be later than current time.";

// One row of a due-time table: a fixed now and locale, the arguments, and either the due moment or
// the exact refusal text.
struct DueCase {
    const char* why;
    DateTime now;
    const LocaleInfo* locale;
    Args args;
    DateTime due;         // ignored when refused
    const char* refusal;  // nullptr: accepted
};

// Plans each case and checks either the exact refusal with kExitRefused, or the task's date and
// time parts against the expected moment split the same way. A task whose parts merely add up to
// the right moment, such as the 16th at 24:00, still fails.
void ExpectDueCases(const DueCase* begin, const DueCase* end) {
    for (const DueCase* c = begin; c != end; ++c) {
        const auto r = Plan(c->args, c->now, *c->locale);
        // Each failure names the case and its arguments, for example "ahead (--shutdown --at 3:00
        // PM)".
        const std::string why = std::string(c->why) + " (" + Joined(c->args) + ")";
        if (c->refusal) {
            const auto* refusal = std::get_if<CommandRefusal>(&r);
            ASSERT_TRUE(refusal) << why;
            EXPECT_EQ(refusal->message, c->refusal) << why;
            EXPECT_EQ(refusal->exitCode, kExitRefused) << why;
            continue;
        }
        const auto* plan = std::get_if<PlannedSchedule>(&r);
        ASSERT_TRUE(plan) << why << ": " << std::get<CommandRefusal>(r).message;
        // On a mismatch the date is printed as slash text and the time as raw ms, which is enough
        // to see which part is off.
        EXPECT_EQ(plan->task.scheduledDate, c->due.DateOnly())
            << why << ": " << SlashDateText(plan->task.scheduledDate);
        EXPECT_EQ(plan->task.scheduledTime, c->due.TimeOnly()) << why << ": " << plan->task.scheduledTime.ms;
    }
}

// Wednesday 16 December 2026, 14:00.
TEST(PlanSchedule, ClockTimesInBothLocales) {
    const DateTime now = At(2026, 12, 16, 14, 0, 0);
    // One ms before 23:59 on the year's last day, a Thursday: "11:59 PM" is still ahead, while
    // tomorrow, everyday at 23:58 and Friday all land on 1 January 2027.
    const DateTime yearEnd = At(2026, 12, 31, 23, 58, 59, 999);
    // 16 December 2026 is a Wednesday, so "Friday" gives the 18th, and "wednesday" at 15:00 gives
    // the 23rd even though 15:00 today is still ahead. Without --day, a time at or before now is
    // refused, while everyday moves 12:00 AM on to the 17th. An out-of-range time is echoed as
    // hours:minutes:seconds plus designator, with a doubled space when none was given. German
    // accepts AM/PM too but takes day names in English only.
    const DueCase cases[] = {
        {"ahead", now, &kEn, {"--shutdown", "--at", "3:00 PM"}, At(2026, 12, 16, 15, 0, 0), nullptr},
        {"24-hour in English", now, &kEn, {"--shutdown", "--at", "15:00"}, At(2026, 12, 16, 15, 0, 0), nullptr},
        {"with seconds", now, &kEn, {"--shutdown", "--at", "10:30:00 PM"}, At(2026, 12, 16, 22, 30, 0), nullptr},
        {"designator first", now, &kEn, {"--shutdown", "--at", "PM 10:30"}, At(2026, 12, 16, 22, 30, 0), nullptr},
        {"small letters", now, &kEn, {"--shutdown", "--at", "10:30pm"}, At(2026, 12, 16, 22, 30, 0), nullptr},
        {"hour only", now, &kEn, {"--shutdown", "--at", "9 PM"}, At(2026, 12, 16, 21, 0, 0), nullptr},
        {"gone today", now, &kEn, {"--shutdown", "--at", "1:00 PM"}, {}, kLater},
        {"now itself", now, &kEn, {"--shutdown", "--at", "2:00 PM"}, {}, kLater},
        {"gone, tomorrow",
         now,
         &kEn,
         {"--reboot", "--at", "1:00 PM", "--day", "tomorrow"},
         At(2026, 12, 17, 13, 0, 0),
         nullptr},
        {"midnight today has gone", now, &kEn, {"--shutdown", "--at", "12:00 AM"}, {}, kLater},
        {"midnight every day",
         now,
         &kEn,
         {"--shutdown", "--at", "12:00 AM", "--day", "everyday"},
         At(2026, 12, 17, 0, 0, 0),
         nullptr},
        {"weekday",
         now,
         &kEn,
         {"--shutdown", "--at", "10:30 PM", "--day", "Friday"},
         At(2026, 12, 18, 22, 30, 0),
         nullptr},
        {"own weekday is next week",
         now,
         &kEn,
         {"--shutdown", "--at", "3:00 PM", "--day", "wednesday"},
         At(2026, 12, 23, 15, 0, 0),
         nullptr},
        {"13 PM", now, &kEn, {"--shutdown", "--at", "13:00 PM"}, {}, "13:00:00 PM is not a valid time"},
        {"0 PM", now, &kEn, {"--shutdown", "--at", "0:30 PM"}, {}, "0:30:00 PM is not a valid time"},
        {"minute 60", now, &kEn, {"--shutdown", "--at", "10:60 PM"}, {}, "10:60:00 PM is not a valid time"},
        {"24:00", now, &kEn, {"--shutdown", "--at", "24:00"}, {}, "24:00:00  is not a valid time"},
        {"de ahead", now, &kDe, {"--shutdown", "--at", "15:00"}, At(2026, 12, 16, 15, 0, 0), nullptr},
        {"day names are English",
         now,
         &kDe,
         {"--shutdown", "--at", "22:30:00", "--day", "samstag"},
         {},
         "--day: \"samstag\" is not a day; use today, tomorrow, everyday or sunday ... saturday."},
        {"de saturday",
         now,
         &kDe,
         {"--shutdown", "--at", "22:30:00", "--day", "saturday"},
         At(2026, 12, 19, 22, 30, 0),
         nullptr},
        {"de gone", now, &kDe, {"--shutdown", "--at", "13:59"}, {}, kLater},
        {"de midnight tomorrow",
         now,
         &kDe,
         {"--logoff", "--at", "0:00", "--day", "tomorrow"},
         At(2026, 12, 17, 0, 0, 0),
         nullptr},
        {"de takes AM/PM too", now, &kDe, {"--shutdown", "--at", "3:00 PM"}, At(2026, 12, 16, 15, 0, 0), nullptr},
        {"de 24 o'clock", now, &kDe, {"--shutdown", "--at", "24:00"}, {}, "24:00:00  is not a valid time"},
        {"year end, last minute",
         yearEnd,
         &kEn,
         {"--shutdown", "--at", "11:59 PM"},
         At(2026, 12, 31, 23, 59, 0),
         nullptr},
        {"year end, midnight",
         yearEnd,
         &kEn,
         {"--shutdown", "--at", "12:00 AM", "--day", "tomorrow"},
         At(2027, 1, 1, 0, 0, 0),
         nullptr},
        {"year end, every day",
         yearEnd,
         &kDe,
         {"--shutdown", "--at", "23:58", "--day", "everyday"},
         At(2027, 1, 1, 23, 58, 0),
         nullptr},
        {"year end, friday",
         yearEnd,
         &kDe,
         {"--shutdown", "--at", "07:00", "--day", "friday"},
         At(2027, 1, 1, 7, 0, 0),
         nullptr},
    };
    ExpectDueCases(std::begin(cases), std::end(cases));
}

TEST(PlanSchedule, DelaysInBothLocales) {
    // A quarter second past 14:00, to show which delays keep the ms. A delay of whole days keeps
    // them, "24h" included, and any other drops them, so "2h" gives exactly 16:00:00.
    const DateTime now = At(2026, 12, 16, 14, 0, 0, 250);
    // Half a second after 23:59:30 on 31 December. "30s" gives 00:00:00.500, which loses its half
    // second and lands exactly on midnight, and "1m" gives 00:00:30.
    const DateTime yearEnd = At(2026, 12, 31, 23, 59, 30, 500);
    // A bare number counts minutes, so "45" gives 14:45, and "1000m" is 16 h 40 min, reaching
    // 06:40 the next day. "999d" from 16 December 2026 lands on 10 September 2029 and keeps the
    // 250 ms. "998d23h59m59s", one second shorter, ends at 13:59:59 with the ms dropped.
    const DueCase cases[] = {
        {"seconds drop the ms", now, &kEn, {"--shutdown", "--in", "90s"}, At(2026, 12, 16, 14, 1, 30), nullptr},
        {"hours", now, &kEn, {"--shutdown", "--in", "2h"}, At(2026, 12, 16, 16, 0, 0), nullptr},
        {"a day keeps the ms", now, &kEn, {"--shutdown", "--in", "1D"}, At(2026, 12, 17, 14, 0, 0, 250), nullptr},
        {"24 hours are a day", now, &kEn, {"--shutdown", "--in", "24h"}, At(2026, 12, 17, 14, 0, 0, 250), nullptr},
        {"lone number: minutes", now, &kEn, {"--shutdown", "--in", "45"}, At(2026, 12, 16, 14, 45, 0), nullptr},
        {"past the dialog's 999 minutes",
         now,
         &kEn,
         {"--shutdown", "--in", "1000m"},
         At(2026, 12, 17, 6, 40, 0),
         nullptr},
        {"combined", now, &kDe, {"--shutdown", "--in", "1d2h3m4s"}, At(2026, 12, 17, 16, 3, 4), nullptr},
        {"1h30m", now, &kDe, {"--shutdown", "--in", "1h30m"}, At(2026, 12, 16, 15, 30, 0), nullptr},
        {"longest", now, &kDe, {"--shutdown", "--in", "999d"}, At(2029, 9, 10, 14, 0, 0, 250), nullptr},
        {"longest in seconds",
         now,
         &kDe,
         {"--shutdown", "--in", "998d23h59m59s"},
         At(2029, 9, 10, 13, 59, 59),
         nullptr},
        {"year end, seconds", yearEnd, &kEn, {"--shutdown", "--in", "90s"}, At(2027, 1, 1, 0, 1, 0), nullptr},
        {"year end, minutes", yearEnd, &kDe, {"--shutdown", "--in", "1m"}, At(2027, 1, 1, 0, 0, 30), nullptr},
        {"year end, to midnight", yearEnd, &kDe, {"--shutdown", "--in", "30s"}, At(2027, 1, 1, 0, 0, 0), nullptr},
    };
    ExpectDueCases(std::begin(cases), std::end(cases));
}

// Where the dialog could take the delay, its count and unit are what ComputeSchedule saw.
TEST(PlanSchedule, TheDialogsInputs) {
    const DateTime now = At(2026, 12, 16, 14, 0, 0);
    struct Case {
        Args args;
        bool atTimeMode;
        const char* hour;
        const char* minute;
        const char* designator;
        DayChoice day;
        const char* count;  // "": the dialog's count box cannot hold the delay
        DelayUnit unit;
    };
    // Clock times fill the hour, minute and designator boxes as typed, with the minute padded to
    // two digits, so "pm 7" gives 7, 00 and PM. A delay takes the largest unit that divides it and
    // keeps the count within 999: 72h becomes 3 days, 25h stays hours, 120m becomes 2 hours and
    // 60s becomes 1 minute. When no unit fits, as for 61s or 1000h, the count is empty and the
    // unit is minutes.
    const Case cases[] = {
        {{"--shutdown", "--at", "9:05 PM", "--day", "everyday"},
         true,
         "9",
         "05",
         "PM",
         DayChoice::Everyday,
         "1",
         DelayUnit::Days},
        {{"--shutdown", "--at", "21:05"}, true, "21", "05", "", DayChoice::Today, "1", DelayUnit::Days},
        {{"--shutdown", "--at", "pm 7"}, true, "7", "00", "PM", DayChoice::Today, "1", DelayUnit::Days},
        {{"--shutdown", "--in", "3d"}, false, "12", "00", "", DayChoice::Today, "3", DelayUnit::Days},
        {{"--shutdown", "--in", "72h"}, false, "12", "00", "", DayChoice::Today, "3", DelayUnit::Days},
        {{"--shutdown", "--in", "25h"}, false, "12", "00", "", DayChoice::Today, "25", DelayUnit::Hours},
        {{"--shutdown", "--in", "120m"}, false, "12", "00", "", DayChoice::Today, "2", DelayUnit::Hours},
        {{"--shutdown", "--in", "999m"}, false, "12", "00", "", DayChoice::Today, "999", DelayUnit::Minutes},
        {{"--shutdown", "--in", "1000h"}, false, "12", "00", "", DayChoice::Today, "", DelayUnit::Minutes},
        {{"--shutdown", "--in", "60s"}, false, "12", "00", "", DayChoice::Today, "1", DelayUnit::Minutes},
        {{"--shutdown", "--in", "61s"}, false, "12", "00", "", DayChoice::Today, "", DelayUnit::Minutes},
    };
    for (const Case& c : cases) {
        const auto r = Plan(c.args, now, kEn);
        const auto* plan = std::get_if<PlannedSchedule>(&r);
        ASSERT_TRUE(plan) << Joined(c.args) << ": " << std::get<CommandRefusal>(r).message;
        const ScheduleInputs& in = plan->inputs;
        EXPECT_EQ(in.atTimeMode, c.atTimeMode) << Joined(c.args);
        // The day list is enabled exactly in clock-time mode, so both fields follow the same
        // expected flag.
        EXPECT_EQ(in.dayListEnabled, c.atTimeMode) << Joined(c.args);
        EXPECT_EQ(in.hourText, c.hour) << Joined(c.args);
        EXPECT_EQ(in.minuteText, c.minute) << Joined(c.args);
        EXPECT_EQ(in.designatorText, c.designator) << Joined(c.args);
        EXPECT_EQ(in.dayChoice, c.day) << Joined(c.args);
        // The count and unit on clock-time rows are not compared; only delays fill the count box.
        if (!c.atTimeMode) {
            EXPECT_EQ(in.countText, c.count) << Joined(c.args);
            EXPECT_EQ(in.unit, c.unit) << Joined(c.args);
        }
    }
}

// A locale whose long time cannot be read back: the dialog refuses any delay in hours or minutes, and so
// does a delay in seconds.
TEST(PlanSchedule, ADelayTheLocaleCannotReadBackGetsTheDialogsRefusal) {
    LocaleInfo odd = kDe;
    // A long time format with quoted literal text. With it the dialog refuses a five-minute delay,
    // and the command must give that same refusal for delays in minutes, in seconds, or in hours
    // and seconds together.
    odd.longTimeFormat = "hh 'Uhr' nn";
    const DateTime now = At(2026, 12, 16, 12, 0, 0);
    ScheduleInputs dialog;
    dialog.atTimeMode = false;
    dialog.countText = "5";
    dialog.unit = DelayUnit::Minutes;
    const auto fromDialog = ComputeSchedule(dialog, now, odd);
    ASSERT_TRUE(std::holds_alternative<Refusal>(fromDialog));
    for (const char* delay : {"5m", "90s", "1h1s"}) {
        const auto r = Plan({"--shutdown", "--in", delay}, now, odd);
        ASSERT_TRUE(std::holds_alternative<CommandRefusal>(r)) << delay;
        EXPECT_EQ(std::get<CommandRefusal>(r).message, std::get<Refusal>(fromDialog).message) << delay;
    }
    // A delay of whole days still plans under this locale, unlike the three above.
    EXPECT_TRUE(std::holds_alternative<PlannedSchedule>(Plan({"--shutdown", "--in", "2d"}, now, odd)));
}

// The D-Bus method hands over the same fields unchecked.
TEST(PlanSchedule, RefusesRequestsTheCommandLineCannotMake) {
    const DateTime now = At(2026, 12, 16, 14, 0, 0);
    struct Case {
        ScheduleRequest request;
        const char* message;
    };
    // Action numbers outside the known set (7, -1) are refused like kActionNone, and suspend,
    // hibernate and lock take neither flag. A request with neither at nor in gets the general "A
    // task needs a moment" text. Control characters and values over 64 characters are refused here
    // just as in the parser.
    const Case cases[] = {
        {{kActionNone, "22:30", "", "", false, true},
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{7, "22:30", "", "", false, true},
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{-1, "22:30", "", "", false, true},
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{kActionSuspend, "", "", "5m", true, true}, "--force goes with --shutdown, --reboot or --logoff only."},
        {{kActionHibernate, "", "", "5m", false, false}, "--no-power-off goes with --shutdown only."},
        {{kActionLock, "", "", "5m", true, true}, "--force goes with --shutdown, --reboot or --logoff only."},
        {{kActionLock, "22:30", "", "", false, false}, "--no-power-off goes with --shutdown only."},
        {{kActionShutdown, "", "", "", false, true},
         "A task needs a moment: --at TIME, --in DURATION or --after-pid PID."},
        {{kActionShutdown, "22:30", "", "5m", false, true}, "Choose one moment: --at, --in or --after-pid."},
        {{kActionShutdown, "", "today", "5m", false, true}, "--day goes with --at only."},
        {{kActionLogOff, "", "", "5m", false, false}, "--no-power-off goes with --shutdown only."},
        {{kActionShutdown, "22:30\r", "", "", false, true}, "The value of --at holds a control character."},
        {{kActionShutdown, "", "", std::string(65, '1'), false, true},
         "The value of --in is longer than 64 characters."},
        {{kActionShutdown, "22:30", "yesterday", "", false, true},
         "--day: \"yesterday\" is not a day; use today, tomorrow, everyday or sunday ... saturday."},
    };
    for (const Case& c : cases) {
        // PlanSchedule is called with no ParseCommandLine in front, so each of these checks is
        // made by PlanSchedule itself.
        const auto r = PlanSchedule(c.request, now, kEn);
        ASSERT_TRUE(std::holds_alternative<CommandRefusal>(r)) << c.message;
        EXPECT_EQ(std::get<CommandRefusal>(r).message, c.message);
    }
}

// What the dialog's ok stores, and what the command stores, value for value.
TEST(PlanSchedule, StoresExactlyWhatTheDialogStores) {
    // Each path gets its own memory store, fake autostart with the runner built on it, and task
    // state, so the two paths' writes and autostart calls can be compared whole.
    struct Side {
        testing::MemoryStore store;
        testing::FakeAutostart autostart;
        // Declared after autostart, so the object it is given is constructed first.
        AutoRunner runner{autostart};
        TaskState task;
    };
    const auto dialogAt = [](const char* h, const char* m, const char* designator, DayChoice day) {
        ScheduleInputs in;
        in.hourText = h;
        in.minuteText = m;
        in.designatorText = designator;
        in.dayChoice = day;
        return in;
    };
    ScheduleInputs rebootFriday = dialogAt("9", "30", "PM", DayChoice::OnFriday);
    rebootFriday.force = true;
    rebootFriday.checkedAction = kActionReboot;
    ScheduleInputs haltDaily = dialogAt("06", "15", "", DayChoice::Everyday);
    haltDaily.powerOff = false;
    // Delay mode needs both atTimeMode and dayListEnabled cleared, matching the day-list rule
    // checked in TheDialogsInputs.
    ScheduleInputs logoffIn3h;
    logoffIn3h.atTimeMode = false;
    logoffIn3h.dayListEnabled = false;
    logoffIn3h.countText = "3";
    logoffIn3h.unit = DelayUnit::Hours;
    logoffIn3h.checkedAction = kActionLogOff;
    struct Case {
        const LocaleInfo* locale;
        Args args;
        ScheduleInputs dialog;
    };
    const Case cases[] = {
        {&kEn, {"--reboot", "--force", "--at", "9:30 PM", "--day", "friday"}, rebootFriday},
        {&kDe, {"--shutdown", "--no-power-off", "--at", "06:15", "--day", "everyday"}, haltDaily},
        {&kDe, {"--logoff", "--in", "3h"}, logoffIn3h},
    };
    // Odd seconds and ms in now, so both paths must round the due moment the same way.
    const DateTime now = At(2026, 12, 16, 14, 5, 33, 250);
    for (const Case& c : cases) {
        Side dialog;
        Side command;
        // Both task states start from the same action, so any difference comes from what each path
        // writes.
        dialog.task.action = kActionShutdown;
        command.task.action = kActionShutdown;
        // The dialog's ok, then what the main window takes from it.
        const auto computed = ComputeSchedule(c.dialog, now, *c.locale);
        ASSERT_TRUE(std::holds_alternative<ScheduledTask>(computed)) << Joined(c.args);
        const ScheduledTask& scheduled = std::get<ScheduledTask>(computed);
        EXPECT_TRUE(StoreTask(c.dialog, scheduled, *c.locale, dialog.store, dialog.runner, dialog.task));
        // The dialog side copies the due time and date, force and power-off by hand. On the
        // command side AdoptSchedule does this, and the comparisons below hold it to the same
        // values.
        dialog.task.dueTime = scheduled.scheduledTime;
        dialog.task.dueDate = scheduled.scheduledDate;
        dialog.task.force = c.dialog.force;
        dialog.task.powerOff = c.dialog.powerOff;

        const auto planned = Plan(c.args, now, *c.locale);
        ASSERT_TRUE(std::holds_alternative<PlannedSchedule>(planned)) << std::get<CommandRefusal>(planned).message;
        const PlannedSchedule& plan = std::get<PlannedSchedule>(planned);
        EXPECT_TRUE(StoreTask(plan.inputs, plan.task, *c.locale, command.store, command.runner, command.task));
        AdoptSchedule(plan, command.task);

        // Compared with ==, so every recorded store write and autostart call must match between
        // the two paths.
        EXPECT_EQ(command.store.writes, dialog.store.writes) << Joined(c.args);
        EXPECT_EQ(command.autostart.log, dialog.autostart.log) << Joined(c.args);
        EXPECT_EQ(command.task.action, dialog.task.action) << Joined(c.args);
        EXPECT_EQ(command.task.DueMoment(), dialog.task.DueMoment()) << Joined(c.args);
        EXPECT_EQ(command.task.force, dialog.task.force) << Joined(c.args);
        EXPECT_EQ(command.task.powerOff, dialog.task.powerOff) << Joined(c.args);
        // Rules out both sides matching only because neither set a due moment.
        EXPECT_NE(command.task.DueMoment(), DateTime{}) << Joined(c.args);
    }
}

TEST(PlanAfterProcess, ThePidMustBeAnotherRunningProcess) {
    // A fake process table keyed by PID; the lookup below returns a copy of an entry, or nothing
    // for a PID that is not listed.
    std::map<std::int64_t, ProcessInfo> running;
    running[1] = {1, 0, 0, "systemd", "/sbin/init", 1, false, false};
    running[4242] = {4242, 3000, 1000, "make", "make -j2", 90210, false, false};
    running[777] = {777, 3000, 1000, "vesperon", "vesperon", 80000, false, false};
    running[5150] = {5150, 4242, 1000, "cc1plus", "", 95000, false, true};  // ended, not yet collected
    running[6000] = {6000, 1, 0, "", "", 0, false, false};                  // another user's, hidden from us: no name
    const ProcessLookup lookup = [&](std::int64_t pid) -> std::optional<ProcessInfo> {
        const auto it = running.find(pid);
        if (it == running.end()) return std::nullopt;
        return it->second;
    };
    // The PID taken as the caller's own; asking to wait for it is refused.
    const std::int64_t own = 777;
    struct Case {
        AfterProcessRequest request;
        const char* name;  // nullptr: refused
        const char* message;
    };
    // A process with an empty name, as 6000 has, is accepted and keeps that empty name, while one
    // that has ended is refused by its name. PIDs 0, -1 and 4294967295 get the parser's range
    // texts instead of the not-running one, so range checks come before the lookup. The action and
    // flag rules are those PlanSchedule applies.
    const Case cases[] = {
        {{kActionReboot, 4242, true, true}, "make", nullptr},
        {{kActionShutdown, 1, false, false}, "systemd", nullptr},
        {{kActionShutdown, 4243, false, true}, nullptr, "--after-pid: no process with PID 4243 is running."},
        {{kActionShutdown, 5150, false, true}, nullptr, "--after-pid: process 5150 (cc1plus) has already ended."},
        {{kActionLock, 6000, false, true}, "", nullptr},
        {{kActionLock, 4242, false, true}, "make", nullptr},
        {{kActionShutdown, 777, false, true},
         nullptr,
         "--after-pid: 777 is Vesperon itself, which cannot wait for its own end."},
        {{kActionShutdown, 0, false, true},
         nullptr,
         "--after-pid: PID 0 is not a process; give the PID of a running process."},
        {{kActionShutdown, -1, false, true},
         nullptr,
         "--after-pid: \"-1\" is negative; a PID is a whole number from 1 to 4194304."},
        {{kActionShutdown, 4294967295, false, true},
         nullptr,
         "--after-pid: \"4294967295\" is past the largest PID, 4194304."},
        {{kActionLogOff, 4242, false, false}, nullptr, "--no-power-off goes with --shutdown only."},
        {{kActionSuspend, 4242, false, true}, "make", nullptr},
        {{kActionHibernate, 4242, true, true}, nullptr, "--force goes with --shutdown, --reboot or --logoff only."},
        {{7, 4242, false, true},
         nullptr,
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
        {{kActionNone, 4242, false, true},
         nullptr,
         "Choose one action: --shutdown, --reboot, --logoff, --suspend, --hibernate or --lock."},
    };
    for (const Case& c : cases) {
        const auto r = PlanAfterProcess(c.request, lookup, own);
        const std::string why = "pid " + std::to_string(c.request.pid);
        if (!c.name) {
            ASSERT_TRUE(std::holds_alternative<CommandRefusal>(r)) << why;
            EXPECT_EQ(std::get<CommandRefusal>(r).message, c.message) << why;
            EXPECT_EQ(std::get<CommandRefusal>(r).exitCode, kExitRefused) << why;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<AfterProcessTask>(r)) << why << ": " << std::get<CommandRefusal>(r).message;
        const AfterProcessTask& task = std::get<AfterProcessTask>(r);
        EXPECT_EQ(task.processName, c.name);
        EXPECT_EQ(task.pid, c.request.pid);
        EXPECT_EQ(task.action, c.request.action);
        EXPECT_EQ(task.force, c.request.force);
        EXPECT_EQ(task.powerOff, c.request.powerOff);
        EXPECT_EQ(task.startTime, running[c.request.pid].startTime) << why;  // to tell it from a later one
    }
    // No way to look processes up: nothing runs as far as the engine can tell.
    const auto blind = PlanAfterProcess({kActionShutdown, 4242, false, true}, nullptr, own);
    // The result is the same text an unknown PID gets, with no wording of its own for the missing
    // lookup.
    ASSERT_TRUE(std::holds_alternative<CommandRefusal>(blind));
    EXPECT_EQ(std::get<CommandRefusal>(blind).message, "--after-pid: no process with PID 4242 is running.");
}

}  // namespace
}  // namespace vesperon
