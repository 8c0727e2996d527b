// What commands print: the status report, its JSON form and the help text (declared in CommandLine.h).
#include <algorithm>
#include <string>

#include "engine/CommandLine.h"
#include "engine/Countdown.h"
#include "engine/DateTimeText.h"
#include "engine/IdleRule.h"
#include "engine/Translate.h"
#include "engine/Utf.h"

namespace vesperon {
namespace {

// Pads with leading zeros up to at least `digits` characters and never cuts a longer number: 7
// with 2 digits gives "07", while 2024 with 2 digits stays "2024".
void AppendPadded(std::string& out, int value, int digits) {
    const std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits) out.append(static_cast<std::size_t>(digits) - text.size(), '0');
    out += text;
}

// Gives the translated title of each known action. Any other value falls through to the "status"
// context's word for no action, so the report's Task line is never empty.
std::string ActionTitle(TaskAction action) {
    switch (action) {
    case kActionShutdown: return Tr("Shutdown");
    case kActionReboot: return Tr("Reboot");
    case kActionLogOff: return Tr("Log Off");
    case kActionSuspend: return Tr("Suspend");
    case kActionHibernate: return Tr("Hibernate");
    case kActionLock: return Tr("Lock Screen");
    // TRANSLATORS: --status: the task's action when it has none.
    default: return TrC("status", "none");
    }
}

// TRANSLATORS: --status: the answer to "Every day:", "Force:", "Power off:".
std::string YesNo(bool on) { return on ? TrC("status", "yes") : TrC("status", "no"); }

// One line of the report: the label's translation holds its padding ("Due:       %1").
std::string Line(const char* label, const std::string& value) { return Fill(Tr(label), {value}) + "\n"; }

// RemainingSeconds rounds to the nearest second, with halves going to the even second. A due
// moment 1500 ms ahead gives 2, and 2500 ms ahead also gives 2. An overdue moment is clamped here
// to 0, so neither the report nor the JSON shows negative time.
std::int32_t RemainingAtLeastZero(DateTime due, DateTime now) { return std::max(0, RemainingSeconds(due, now)); }

// Joins the holders with "; " and passes each one through utf::Printable, so ["a", "b"] gives "a;
// b" and an empty list gives "". The separator is chosen by whether the text so far is empty, so
// an empty first entry leaves no leading "; ".
std::string HeldByText(const std::vector<std::string>& holders) {
    std::string text;
    for (const std::string& holder : holders) text += (text.empty() ? "" : "; ") + utf::Printable(holder, false);
    return text;
}

// The idle rule's lines: what it waits for, the idle time now and where it comes from, inhibitors.
std::string IdleLines(const TaskStatus& status, DateTime now) {
    // Dereferences without a check. StatusLines calls this only when idleRule is set, and any
    // other caller must keep that precondition.
    const IdleRule& rule = *status.idleRule;
    // TRANSLATORS: --status prints its labels one under the other: keep the values in one column.
    std::string out = Line(N_("Due:       %1"), IdleRuleText(rule));
    // TRANSLATORS: --status: the idle time now (or "unknown") of the time the task waits for, and
    // the idle source's name: "Idle now:  0:12:40 of 0:45:00 (logind)".
    out += Fill(Tr("Idle now:  %1 of %2 (%3)"),
                {status.idleMs ? DurationClockText(*status.idleMs) : TrC("status", "unknown"),
                 DurationClockText(rule.Ms()), status.idleSource}) +
           "\n";
    // The Time left line appears only when a due moment is known. An idle task without one shows
    // just the idle time against the rule.
    if (status.due) out += Line(N_("Time left: %1"), FormatRemaining(RemainingAtLeastZero(*status.due, now)));
    // With no holders, one line says whether inhibitors are waited for and the list is left out.
    // The early return keeps the "held by" form for when there is something to list.
    if (status.heldBy.empty())
        // TRANSLATORS: --status: whether an idle task waits while programs keep the screen awake.
        return out + (rule.respectInhibitors ? Tr("Inhibitors: waited for") : Tr("Inhibitors: not waited for")) + "\n";
    // TRANSLATORS: --status: %1 lists the programs that keep the screen awake now.
    const char* held = rule.respectInhibitors ? N_("Inhibitors: waited for; held by %1")
                                              : N_("Inhibitors: not waited for; held by %1");
    // `held` is only marked with N_, so Line translates it. The pattern must keep its %1 for the
    // holder list.
    return out + Line(held, HeldByText(status.heldBy));
}

// Exactly one moment is reported. An idle rule takes precedence, then a due time, then a process
// PID. With none of them, the report has no Due or Time left lines. Force is shown only for
// actions the program does not go on after, and Power off only for a shutdown, which matches what
// CheckAction accepts.
std::string StatusLines(const TaskStatus& status, DateTime now, const LocaleInfo& locale) {
    std::string out = Line(N_("Task:      %1"), ActionTitle(status.action));
    if (status.idleRule) {
        out += IdleLines(status, now);
    } else if (status.due) {
        out += Line(N_("Due:       %1"), DueText(*status.due, locale));
        out += Line(N_("Time left: %1"), FormatRemaining(RemainingAtLeastZero(*status.due, now)));
    } else if (status.afterPid) {
        out += Line(N_("Due:       %1"), AfterProcessText(*status.afterPid, status.afterProcess));
        // A process task has no clock time. Its time left is the fixed warning period after the
        // process ends, and TrNum picks the plural form from kWarningSeconds.
        out += TrNum("Time left: %1 second(s) after the process ends", "Time left: %1 second(s) after the process ends",
                     kWarningSeconds) +
               "\n";
    }
    out += Line(N_("Every day: %1"), YesNo(status.daily));
    if (!ProgramGoesOnAfter(status.action)) out += Line(N_("Force:     %1"), YesNo(status.force));
    if (status.action == kActionShutdown) out += Line(N_("Power off: %1"), YesNo(status.powerOff));
    return out;
}

// Builds the JSON status as one line with a fixed key order. Every key is always present. A null
// status turns every field into the literal null, the booleans included.
std::string StatusJsonLine(const TaskStatus* status, DateTime now, const LocaleInfo& locale) {
    const char* const null = "null";
    // Because the lambda checks `status` itself, "force", "powerOff" and "daily" print null rather
    // than false when there is no counting task.
    const auto boolean = [&](bool on) -> std::string { return status ? (on ? "true" : "false") : null; };
    std::string action = null;
    std::string due = null;
    std::string dueText = null;
    std::string remaining = null;
    std::string afterPid = null;
    std::string afterProcess = null;
    std::string idleRule = null;
    std::string idleNow = null;
    std::string idleSource = null;
    std::string respect = null;
    std::string heldBy = null;
    // The idle fields are filled only for an idle rule and stay null otherwise. Seconds come from
    // integer division of milliseconds, so a 45-minute rule of 2,700,000 ms gives 2700.
    if (status && status->idleRule) {
        idleRule = std::to_string(status->idleRule->Ms() / 1000);
        // An unknown idle time leaves "idleSeconds" null, while the rule's own seconds are still
        // given.
        if (status->idleMs) idleNow = std::to_string(*status->idleMs / 1000);
        idleSource = JsonString(status->idleSource);
        respect = status->idleRule->respectInhibitors ? "true" : "false";
        if (!status->heldBy.empty()) heldBy = JsonString(HeldByText(status->heldBy));
    }
    if (status) {
        // An action with an empty ActionName keeps "action" null instead of printing an empty
        // string.
        if (const std::string_view name = ActionName(status->action); !name.empty()) action = JsonString(name);
        // This takes a due time first, then a PID, then an idle rule, which is not the order the
        // text report uses. An idle task that has a due time therefore gets its "dueText" from the
        // locale's DueText. The PID and idle texts use Words::English, so only the due-time text
        // follows the locale.
        if (status->due) {
            due = JsonString(IsoLocalText(*status->due));
            dueText = JsonString(DueText(*status->due, locale));
            remaining = std::to_string(RemainingAtLeastZero(*status->due, now));
        } else if (status->afterPid) {
            dueText = JsonString(AfterProcessText(*status->afterPid, status->afterProcess, Words::English));
        } else if (status->idleRule) {
            dueText = JsonString(IdleRuleText(*status->idleRule, Words::English));
        }
        // The PID fields are set whenever a PID exists, apart from which branch above filled
        // "dueText".
        if (status->afterPid) {
            afterPid = std::to_string(*status->afterPid);
            afterProcess = JsonString(status->afterProcess);
        }
    }
    // Strings were quoted by JsonString beforehand. Numbers, booleans and null go in bare, so each
    // value here is already valid JSON text.
    return "{\"action\":" + action + ",\"force\":" + boolean(status && status->force) +
           ",\"powerOff\":" + boolean(status && status->powerOff) + ",\"due\":" + due + ",\"dueText\":" + dueText +
           ",\"remainingSeconds\":" + remaining + ",\"daily\":" + boolean(status && status->daily) +
           ",\"afterPid\":" + afterPid + ",\"afterProcess\":" + afterProcess + ",\"idleRuleSeconds\":" + idleRule +
           ",\"idleSeconds\":" + idleNow + ",\"idleSource\":" + idleSource + ",\"respectInhibitors\":" + respect +
           ",\"heldBy\":" + heldBy + "}\n";
}

}  // namespace

// The locale's long time, then the date with slashes, separated by ", ".
std::string DueText(DateTime due, const LocaleInfo& locale) {
    return LongTimeText(due.TimeOnly(), locale) + ", " + SlashDateText(due.DateOnly());
}

// Accepts only the fixed layout that IsoLocalText writes. The date and time parts are local, with
// no zone or offset. Digits must sit at their exact places, and any range TryEncodeDate or
// TryEncodeTime rejects yields nullopt.
std::optional<DateTime> ParseIsoLocalText(std::string_view text) {
    // Fixed widths: YYYY-MM-DDTHH:MM:SS, then ".mmm" or nothing.
    if (text.size() != 19 && text.size() != 23) return std::nullopt;
    // Reads exactly `digits` characters as a decimal number with no sign. Any non-digit in the
    // span rejects the whole text.
    const auto number = [&](std::size_t at, std::size_t digits) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // The separators are checked before any digit spans are read.
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
    // The 23-character form must have '.' at index 19 before its three millisecond digits.
    if (text.size() == 23 && text[19] != '.') return std::nullopt;
    const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // The 19-character form counts as zero milliseconds.
    const auto ms = text.size() == 23 ? number(20, 3) : std::optional<int>(0);
    if (!year || !month || !day || !hour || !minute || !second || !ms) return std::nullopt;
    const auto date = TryEncodeDate(*year, *month, *day);
    const auto time = TryEncodeTime(*hour, *minute, *second, *ms);
    if (!date || !time) return std::nullopt;
    // The date part and the time-of-day part are added as milliseconds to make one local DateTime.
    return DateTime{date->ms + time->ms};
}

// The inverse of ParseIsoLocalText. Fields are zero-padded, so single-digit months, days and hours
// keep their fixed positions.
std::string IsoLocalText(DateTime value) {
    const CivilDate date = DecodeDate(value);
    const CivilTime time = DecodeTime(value);
    std::string out;
    AppendPadded(out, date.year, 4);
    out += '-';
    AppendPadded(out, date.month, 2);
    out += '-';
    AppendPadded(out, date.day, 2);
    out += 'T';
    AppendPadded(out, time.hour, 2);
    out += ':';
    AppendPadded(out, time.minute, 2);
    out += ':';
    AppendPadded(out, time.second, 2);
    // Milliseconds are written only when nonzero. A whole second gives the 19-character form and
    // anything else the 23-character one, and both parse back to the same value.
    if (time.millisecond != 0) {
        out += '.';
        AppendPadded(out, time.millisecond, 3);
    }
    return out;
}

// Quotes text for JSON. Valid UTF-8 sequences are copied as they are, quotes and backslashes are
// escaped, and control bytes become escapes.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf::CharacterLength(text, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        // Characters of more than one byte are copied raw, since JSON strings may hold UTF-8
        // directly.
        if (length > 1) {
            out.append(text.substr(i, length));
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20) {
            const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += static_cast<char>(byte);
        }
        i += length;
    }
    return out + "\"";
}

// The exit code has three outcomes. No instance gives kExitNoInstance, an instance with no
// counting task gives kExitNoTask, and a counting task gives kExitDone.
CommandOutput StatusReport(const std::optional<TaskStatus>& status, bool json, DateTime now, const LocaleInfo& locale) {
    const bool counting = status && status->counting;
    const int exitCode = !status ? kExitNoInstance : counting ? kExitDone : kExitNoTask;
    // For JSON, both the not-running case and the no-task case pass nullptr and print the all-null
    // object. Only the exit code tells them apart.
    if (json) return {StatusJsonLine(counting ? &*status : nullptr, now, locale), exitCode};
    if (!status) return {Tr("Vesperon is not running.") + "\n", exitCode};
    if (!counting) return {Tr("No task is counting down.") + "\n", exitCode};
    return {StatusLines(*status, now, locale), exitCode};
}

// The example times follow the locale. With a PM designator the evening example is "10<sep>30 PM",
// and without one it is "22<sep>30", so a '.' separator gives "22.30". The morning example is
// built the same way with the AM designator.
std::string HelpText(const LocaleInfo& locale) {
    const std::string sep(1, locale.timeSeparator);
    const std::string localTime =
        locale.pmDesignator.empty() ? "22" + sep + "30" : "10" + sep + "30 " + locale.pmDesignator;
    const std::string morning =
        locale.amDesignator.empty() ? "6" + sep + "00" : "6" + sep + "00 " + locale.amDesignator;
    // The help fills in the same kWarningSeconds that the process task's status line and the
    // countdown use, so the numbers it prints match them.
    const std::string warning = std::to_string(kWarningSeconds);
    // The help is laid out as it prints; each paragraph is one text for the translators.
    // clang-format off
    // TRANSLATORS: --help. Option names and the words in capitals after them stay as they are; keep
    // each line under 80 columns and the descriptions in one column.
    return Tr("Usage: vesperon {--shutdown | --reboot | --logoff} [--force] [--no-power-off]\n"
              "                MOMENT\n"
              "   or: vesperon {--suspend | --hibernate | --lock} MOMENT\n"
              "  MOMENT: --at TIME [--day DAY] | --in DURATION | --after-pid PID\n"
              "          | --idle DURATION [--respect-inhibitors]\n"
              "   or: vesperon --cancel | --status [--json] | --help | --version\n") +
           Tr("Shut the computer down, restart it, log off, suspend or hibernate it, or lock\n"
              "the screen at a chosen moment, or once the computer has been left alone.\n"
              "Without options Vesperon starts in the tray. A task goes to the Vesperon that\n"
              "runs (or starts one with it) and replaces the task counting down there.\n") +
           "\n" +
           Tr("Actions (one of them, with one moment):\n"
              "  --shutdown          shut the computer down\n"
              "  --reboot            restart the computer\n"
              "  --logoff            end the session\n"
              "  --suspend           suspend the computer to memory; Vesperon goes on\n"
              "                      running, and an everyday task comes again the next day\n"
              "  --hibernate         hibernate the computer to disk; as with --suspend\n"
              "  --lock              lock the screen; as with --suspend\n"
              "  --force             force it: a log-off ends the session without asking\n"
              "                      programs to save their work (a shutdown or restart is\n"
              "                      the same either way)\n"
              "  --no-power-off      with --shutdown: halt, leaving the power on\n") +
           "\n" +
           // TRANSLATORS: --help. %1 is a time of day as the locale writes it ("10:30 PM"), %2 the
           // longest delay in days, %3 the warning's seconds, %4 the longest idle time in hours. The
           // day names after --day are what the option takes: keep them in English.
           Fill(Tr("Moments:\n"
                   "  --at TIME           at a time of day: as your locale writes it (%1)\n"
                   "                      or on the 24-hour clock, HH:MM or HH:MM:SS (seconds 00)\n"
                   "  --day DAY           with --at: today (the default), tomorrow, everyday,\n"
                   "                      or sunday, monday, ... saturday (the next one after today)\n"
                   "  --in DURATION       after a delay: 90s, 45m, 2h, 1d, or combined: 1h30m,\n"
                   "                      1d2h3m4s; a lone number counts minutes; from 1 second\n"
                   "                      to %2 days\n"
                   "  --after-pid PID     when process PID ends, after the %3-second warning\n"
                   "  --idle DURATION     every time nobody has used the keyboard or the pointer for\n"
                   "                      that long (whole minutes: 45m, 1h30m; from 1 minute to\n"
                   "                      %4 hours); the warning comes %3 seconds before.\n"
                   "                      A standing rule: it comes back at every start until\n"
                   "                      another task is set\n"
                   "  --respect-inhibitors\n"
                   "                      with --idle: wait while a program keeps the screen awake\n"
                   "                      (a video player, a presentation); without it only the\n"
                   "                      keyboard and the pointer count\n"),
                {localTime, std::to_string(kMaxDelayCount), warning, std::to_string(kMaxIdleMinutes / 60)}) +
           "\n" +
           Tr("Other commands:\n"
              "  --cancel            cancel the task counting down\n"
              "  --status            show the task counting down\n"
              "  --json              with --status: one JSON object on one line\n"
              "  --help              show this help and exit\n"
              "  --version           show the version and exit\n") +
           "\n" +
           Tr("Every option taking a value may also be written --option=VALUE.\n") +
           "\n" +
           Tr("Exit status:\n"
              "  0  done; for --status: a task is counting down\n"
              "  1  for --status: no task is counting down\n"
              "  2  the command line or the task was refused (the reason is on standard error)\n"
              "  3  for --status: Vesperon is not running\n") +
           "\n" +
           Tr("Examples:\n") +
           "  vesperon --shutdown --at '" + localTime + "'\n"
           "  vesperon --reboot --at '" + morning + "' --day sunday\n"
           "  vesperon --shutdown --in 1h30m\n"
           "  vesperon --logoff --force --after-pid 4242\n"
           "  vesperon --suspend --in 45m\n"
           "  vesperon --lock --at '" + localTime + "' --day everyday\n"
           "  vesperon --suspend --idle 45m\n"
           "  vesperon --status --json\n"
           "  vesperon --cancel\n";
    // clang-format on
}

}  // namespace vesperon
