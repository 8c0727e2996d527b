#include <sstream>

#include <gtest/gtest.h>

#include "engine/CommandLine.h"

namespace vesperon {
namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return {TryEncodeDate(y, mo, d)->ms + TryEncodeTime(h, mi, s, ms)->ms};
}

const LocaleInfo kEn = LocaleInfo::English();
const LocaleInfo kDe = LocaleInfo::German();

TaskStatus Counting(TaskAction action, std::optional<DateTime> due) {
    TaskStatus s;
    s.counting = true;
    s.action = action;
    s.due = due;
    return s;
}

TEST(StatusReport, TextAndJsonForEachKindOfTask) {
    const DateTime now = At(2026, 12, 31, 23, 30, 0);
    TaskStatus shutdown = Counting(kActionShutdown, At(2027, 1, 1, 0, 15, 30));
    TaskStatus rebootDaily = Counting(kActionReboot, At(2027, 1, 2, 6, 0, 0, 250));
    rebootDaily.daily = true;
    rebootDaily.force = true;
    TaskStatus halt = Counting(kActionShutdown, At(2026, 12, 31, 23, 29, 0));  // already gone by
    halt.powerOff = false;
    TaskStatus waiting = Counting(kActionLogOff, std::nullopt);
    waiting.afterPid = 4242;
    waiting.afterProcess = "make";
    TaskStatus ended = waiting;  // the process has ended: the warning runs
    ended.due = At(2026, 12, 31, 23, 30, 30);
    TaskStatus suspendDaily = Counting(kActionSuspend, At(2027, 1, 1, 1, 0, 0));
    suspendDaily.daily = true;
    suspendDaily.force = true;  // left in the settings by an earlier task: it means nothing here
    TaskStatus hibernate = Counting(kActionHibernate, At(2026, 12, 31, 23, 45, 0));
    TaskStatus lockDaily = Counting(kActionLock, At(2027, 1, 1, 0, 0, 0));
    lockDaily.daily = true;
    struct Case {
        const char* why;
        const TaskStatus* status;
        const LocaleInfo* locale;
        const char* text;
        const char* json;
    };
    const Case cases[] = {
        {"shutdown over midnight", &shutdown, &kEn,
         "Task:      Shutdown\n"
         "Due:       12:15:30 AM, 01/01/2027\n"
         "Time left: 0 hour(s)  45 minute(s)  30 second(s)\n"
         "Every day: no\n"
         "Force:     no\n"
         "Power off: yes\n",
         R"({"action":"shutdown","force":false,"powerOff":true,"due":"2027-01-01T00:15:30",)"
         R"("dueText":"12:15:30 AM, 01/01/2027","remainingSeconds":2730,"daily":false,"afterPid":null,)"
         R"("afterProcess":null})"},
        {"daily reboot in German", &rebootDaily, &kDe,
         "Task:      Reboot\n"
         "Due:       06:00:00, 01/02/2027\n"
         "Time left: 1 day(s)  6 hour(s)  30 minute(s)  0 second(s)\n"
         "Every day: yes\n"
         "Force:     yes\n",
         R"({"action":"reboot","force":true,"powerOff":true,"due":"2027-01-02T06:00:00.250",)"
         R"("dueText":"06:00:00, 01/02/2027","remainingSeconds":109800,"daily":true,"afterPid":null,)"
         R"("afterProcess":null})"},
        {"due moment gone by", &halt, &kDe,
         "Task:      Shutdown\n"
         "Due:       23:29:00, 12/31/2026\n"
         "Time left: 0 hour(s)  0 minute(s)  0 second(s)\n"
         "Every day: no\n"
         "Force:     no\n"
         "Power off: no\n",
         R"({"action":"shutdown","force":false,"powerOff":false,"due":"2026-12-31T23:29:00",)"
         R"("dueText":"23:29:00, 12/31/2026","remainingSeconds":0,"daily":false,"afterPid":null,)"
         R"("afterProcess":null})"},
        {"waiting for a process", &waiting, &kEn,
         "Task:      Log Off\n"
         "Due:       when process 4242 (make) ends\n"
         "Time left: 30 second(s) after the process ends\n"
         "Every day: no\n"
         "Force:     no\n",
         R"({"action":"logoff","force":false,"powerOff":true,"due":null,)"
         R"("dueText":"when process 4242 (make) ends","remainingSeconds":null,"daily":false,"afterPid":4242,)"
         R"("afterProcess":"make"})"},
        {"the process has ended", &ended, &kEn,
         "Task:      Log Off\n"
         "Due:       11:30:30 PM, 12/31/2026\n"
         "Time left: 0 hour(s)  0 minute(s)  30 second(s)\n"
         "Every day: no\n"
         "Force:     no\n",
         R"({"action":"logoff","force":false,"powerOff":true,"due":"2026-12-31T23:30:30",)"
         R"("dueText":"11:30:30 PM, 12/31/2026","remainingSeconds":30,"daily":false,"afterPid":4242,)"
         R"("afterProcess":"make"})"},
        {"daily suspend", &suspendDaily, &kEn,
         "Task:      Suspend\n"
         "Due:       1:00:00 AM, 01/01/2027\n"
         "Time left: 1 hour(s)  30 minute(s)  0 second(s)\n"
         "Every day: yes\n",
         R"({"action":"suspend","force":true,"powerOff":true,"due":"2027-01-01T01:00:00",)"
         R"("dueText":"1:00:00 AM, 01/01/2027","remainingSeconds":5400,"daily":true,"afterPid":null,)"
         R"("afterProcess":null})"},
        {"hibernate", &hibernate, &kDe,
         "Task:      Hibernate\n"
         "Due:       23:45:00, 12/31/2026\n"
         "Time left: 0 hour(s)  15 minute(s)  0 second(s)\n"
         "Every day: no\n",
         R"({"action":"hibernate","force":false,"powerOff":true,"due":"2026-12-31T23:45:00",)"
         R"("dueText":"23:45:00, 12/31/2026","remainingSeconds":900,"daily":false,"afterPid":null,)"
         R"("afterProcess":null})"},
        {"daily lock at midnight", &lockDaily, &kEn,
         "Task:      Lock Screen\n"
         "Due:       12:00:00 AM, 01/01/2027\n"
         "Time left: 0 hour(s)  30 minute(s)  0 second(s)\n"
         "Every day: yes\n",
         R"({"action":"lock","force":false,"powerOff":true,"due":"2027-01-01T00:00:00",)"
         R"("dueText":"12:00:00 AM, 01/01/2027","remainingSeconds":1800,"daily":true,"afterPid":null,)"
         R"("afterProcess":null})"},
    };
    for (const Case& c : cases) {
        const CommandOutput text = StatusReport(*c.status, false, now, *c.locale);
        const CommandOutput json = StatusReport(*c.status, true, now, *c.locale);
        EXPECT_EQ(text.text, c.text) << c.why;
        EXPECT_EQ(json.text, std::string(c.json) + "\n") << c.why;
        EXPECT_EQ(text.exitCode, kExitDone) << c.why;
        EXPECT_EQ(json.exitCode, kExitDone) << c.why;
    }
}

TEST(StatusReport, NoCountdownAndNoInstance) {
    const DateTime now = At(2026, 12, 16, 14, 0, 0);
    const char* const allNull =
        R"({"action":null,"force":null,"powerOff":null,"due":null,"dueText":null,"remainingSeconds":null,)"
        R"("daily":null,"afterPid":null,"afterProcess":null})"
        "\n";
    TaskStatus idle;  // a task may be stored, but nothing counts down
    idle.action = kActionShutdown;
    idle.due = now;
    struct Case {
        std::optional<TaskStatus> status;
        const char* text;
        int exitCode;
    };
    const Case cases[] = {
        {idle, "No task is counting down.\n", kExitNoTask},
        {std::nullopt, "Vesperon is not running.\n", kExitNoInstance},
    };
    for (const Case& c : cases) {
        for (const LocaleInfo* locale : {&kEn, &kDe}) {
            EXPECT_EQ(StatusReport(c.status, false, now, *locale).text, c.text);
            EXPECT_EQ(StatusReport(c.status, false, now, *locale).exitCode, c.exitCode) << c.text;
            EXPECT_EQ(StatusReport(c.status, true, now, *locale).text, allNull) << c.text;
            EXPECT_EQ(StatusReport(c.status, true, now, *locale).exitCode, c.exitCode) << c.text;
        }
    }
    EXPECT_NE(kExitDone, kExitNoTask);
    EXPECT_NE(kExitNoTask, kExitNoInstance);
    EXPECT_NE(kExitRefused, kExitNoInstance);
}

// A process may name itself anything (prctl): the text stays one harmless line, the JSON stays valid.
TEST(StatusReport, AProcessNameCannotBreakTheOutput) {
    TaskStatus waiting = Counting(kActionShutdown, std::nullopt);
    waiting.afterPid = 99;
    waiting.afterProcess = "a\"b\\c\n\x1b[2J\xff\xc2\x9b\xc3\xa4";
    const DateTime now = At(2026, 12, 16, 14, 0, 0);
    const std::string text = StatusReport(waiting, false, now, kEn).text;
    EXPECT_NE(text.find("Due:       when process 99 (a\"b\\c??[2J???\xc3\xa4) ends\n"), std::string::npos) << text;
    const std::string json = StatusReport(waiting, true, now, kEn).text;
    EXPECT_NE(json.find("\"afterProcess\":\"a\\\"b\\\\c\\n\\u001b[2J\\ufffd\xc2\x9b\xc3\xa4\"}"), std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("dueText":"when process 99 (a\"b\\c??[2J???)"), std::string::npos) << json;
}

TEST(JsonString, EscapesWhatJsonRequiresAndMendsBadUtf8) {
    struct Case {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain text / 10:30 PM", R"("plain text / 10:30 PM")"},
        {"\"\\", R"("\"\\")"},
        {"\n\t\r\b\f", R"("\n\t\r\u0008\u000c")"},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"M\xC3\xA4rz \xE2\x82\xAC \xF0\x9F\x98\x80", "\"M\xC3\xA4rz \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"\xff"
         "a",
         R"("\ufffda")"},
        {"\xC3", R"("\ufffd")"},                                // cut short at the end
        {"\xC3(", R"("\ufffd(")"},                              // cut short by another character
        {"\xC0\xAF", R"("\ufffd\ufffd")"},                      // overlong '/'
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.out;
}

TEST(IsoLocalText, DatesTimesAndMilliseconds) {
    EXPECT_EQ(IsoLocalText(At(2027, 1, 1, 0, 0, 0)), "2027-01-01T00:00:00");
    EXPECT_EQ(IsoLocalText(At(2028, 2, 29, 23, 59, 59, 999)), "2028-02-29T23:59:59.999");
    EXPECT_EQ(IsoLocalText(At(999, 7, 4, 5, 6, 7, 8)), "0999-07-04T05:06:07.008");
}

TEST(HelpText, NamesEveryOptionInTheLocalesWay) {
    const char* const options[] = {"--shutdown", "--reboot",    "--logoff",       "--suspend", "--hibernate",
                                   "--lock",     "--force",     "--no-power-off", "--at",      "--day",
                                   "--in",       "--after-pid", "--cancel",       "--status",  "--json",
                                   "--help",     "--version"};
    struct Case {
        const LocaleInfo* locale;
        const char* example;
    };
    for (const Case& c : {Case{&kEn, "--at '10:30 PM'"}, Case{&kDe, "--at '22:30'"}}) {
        const std::string help = HelpText(*c.locale);
        for (const char* option : options) {
            EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option;
            // Every option it lists is one the command line takes.
            const auto r = ParseCommandLine({option}, *c.locale);
            if (const auto* refusal = std::get_if<CommandRefusal>(&r)) {
                EXPECT_EQ(refusal->message.find("Unknown option"), std::string::npos) << option;
            }
        }
        EXPECT_NE(help.find(c.example), std::string::npos) << help;
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
}

// What an instance sends over D-Bus comes back as it went.
TEST(ParseIsoLocalText, ReadsWhatIsoLocalTextWrites) {
    for (const DateTime moment : {DateTime{TryEncodeDate(2026, 12, 16)->ms + TryEncodeTime(22, 30, 0, 0)->ms},
                                  DateTime{TryEncodeDate(2028, 2, 29)->ms + TryEncodeTime(0, 0, 1, 250)->ms},
                                  DateTime{TryEncodeDate(1999, 12, 31)->ms + TryEncodeTime(23, 59, 59, 999)->ms}}) {
        EXPECT_EQ(ParseIsoLocalText(IsoLocalText(moment)), moment) << IsoLocalText(moment);
    }
    for (const char* bad :
         {"", "2026-12-16", "2026-12-16 22:30:00", "2026-13-01T00:00:00", "2027-02-29T00:00:00", "2026-12-16T24:00:00",
          "2026-12-16T22:30:00.25", "2026-12-16T22:30:00Z", "2026-12-16T22:3a:00", "+026-12-16T22:30:00"}) {
        EXPECT_FALSE(ParseIsoLocalText(bad)) << bad;
    }
}

// The names the command line, D-Bus and the status share, both ways.
TEST(ActionName, EveryActionAndBack) {
    const std::pair<TaskAction, const char*> names[] = {{kActionShutdown, "shutdown"},   {kActionReboot, "reboot"},
                                                        {kActionLogOff, "logoff"},       {kActionSuspend, "suspend"},
                                                        {kActionHibernate, "hibernate"}, {kActionLock, "lock"}};
    for (const auto& [action, name] : names) {
        EXPECT_EQ(ActionName(action), name);
        EXPECT_EQ(ActionFromName(name), action) << name;
    }
    for (TaskAction action : {-1, 0, 7}) EXPECT_EQ(ActionName(action), "") << action;
    for (const char* name : {"", "Suspend", "sleep", "hybrid-sleep", "none", "Lock", "lock-screen"})
        EXPECT_FALSE(ActionFromName(name)) << name;
    EXPECT_EQ(ActionNameList(), "shutdown, reboot, logoff, suspend, hibernate or lock");
    EXPECT_EQ(ActionNameList("--"), "--shutdown, --reboot, --logoff, --suspend, --hibernate or --lock");
}

}  // namespace
}  // namespace vesperon
