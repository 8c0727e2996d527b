#include "engine/Countdown.h"

#include <cstdlib>
#include <limits>

#include "engine/Translate.h"

namespace vesperon {

std::int32_t RemainingSeconds(DateTime due, DateTime now) {
    const std::int64_t diff = due.ms - now.ms;
    std::int64_t quotient = diff / 1000;
    std::int64_t rest = diff % 1000;
    if (rest < 0) {  // floor division, so the rest is 0 to 999
        rest += 1000;
        quotient -= 1;
    }
    if (rest > 500 || (rest == 500 && quotient % 2 != 0)) quotient += 1;
    if (quotient > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (quotient < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(quotient);
}

std::string FormatRemaining(std::int32_t seconds) {
    const std::int32_t days = seconds / 86400;
    const std::int32_t rest = seconds - days * 86400;
    std::string text;
    // TRANSLATORS: the main window's remaining time, "1 day(s)  2 hour(s)  3 minute(s)  4 second(s)".
    if (seconds >= 86400) text = TrNum("%1 day(s)", "%1 day(s)", days) + "  ";
    text += TrNum("%1 hour(s)", "%1 hour(s)", rest / 3600) + "  ";
    text += TrNum("%1 minute(s)", "%1 minute(s)", (rest % 3600) / 60) + "  ";
    text += TrNum("%1 second(s)", "%1 second(s)", rest % 60);
    return text;
}

std::string SpokenRemaining(std::int32_t seconds) {
    const std::int32_t days = seconds / 86400;
    const std::int32_t rest = seconds - days * 86400;
    std::string text;
    // TRANSLATORS: the remaining time as a screen reader speaks it: "1 day 2 hours 3 minutes 4 seconds".
    if (seconds >= 86400) text = TrNum("%1 day", "%1 days", days) + " ";
    return text + TrNum("%1 hour", "%1 hours", rest / 3600) + " " +
           TrNum("%1 minute", "%1 minutes", (rest % 3600) / 60) + " " + TrNum("%1 second", "%1 seconds", rest % 60);
}

std::optional<std::string> ActionCaption(TaskAction action) {
    switch (action) {
    case kActionShutdown: return Tr("Shutdown:");
    case kActionReboot: return Tr("Reboot:");
    case kActionLogOff: return Tr("Log Off:");
    case kActionSuspend: return Tr("Suspend:");
    case kActionHibernate: return Tr("Hibernate:");
    case kActionLock: return Tr("Lock Screen:");
    default: return std::nullopt;
    }
}

std::string MenuTimeLeft(TaskAction action, std::int32_t seconds) {
    const char* pattern = nullptr;
    switch (action) {
    // TRANSLATORS: the tray menu's entry while a task counts down; %1 is the time left, "1:02:03".
    case kActionShutdown: pattern = N_("Shutdown in %1"); break;
    case kActionReboot: pattern = N_("Reboot in %1"); break;
    case kActionLogOff: pattern = N_("Log Off in %1"); break;
    case kActionSuspend: pattern = N_("Suspend in %1"); break;
    case kActionHibernate: pattern = N_("Hibernate in %1"); break;
    case kActionLock: pattern = N_("Lock Screen in %1"); break;
    default: return {};
    }
    if (seconds < 0) return {};
    const auto two = [](std::int32_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return Fill(Tr(pattern),
                {std::to_string(seconds / 3600) + ":" + two(seconds % 3600 / 60) + ":" + two(seconds % 60)});
}

std::string MenuWaitLine(TaskAction action, const std::string& moment) {
    const char* pattern = nullptr;
    switch (action) {
    // TRANSLATORS: the tray menu's entry while a task waits; %1 is "when process 1234 (make) ends".
    case kActionShutdown: pattern = N_("Shutdown %1"); break;
    case kActionReboot: pattern = N_("Reboot %1"); break;
    case kActionLogOff: pattern = N_("Log Off %1"); break;
    case kActionSuspend: pattern = N_("Suspend %1"); break;
    case kActionHibernate: pattern = N_("Hibernate %1"); break;
    case kActionLock: pattern = N_("Lock Screen %1"); break;
    default: return moment;
    }
    return Fill(Tr(pattern), {moment});
}

std::string CancelMenuText(TaskAction action) {
    switch (action) {
    // TRANSLATORS: the task rows' context menu: cancels the task.
    case kActionReboot: return Tr("cancel Reboot");
    case kActionLogOff: return Tr("cancel Log Off");
    case kActionSuspend: return Tr("cancel Suspend");
    case kActionHibernate: return Tr("cancel Hibernate");
    case kActionLock: return Tr("cancel Lock Screen");
    default: return Tr("cancel Shutdown");
    }
}

std::string WarningPhrase(TaskAction action) {
    switch (action) {
    // TRANSLATORS: the warning 30 seconds before the task, in big letters and in the notification.
    case kActionShutdown: return Tr("This computer is Shutting down!");
    case kActionReboot: return Tr("This computer is Restarting!");
    case kActionLogOff: return Tr("This computer is Logging Off!");
    case kActionSuspend: return Tr("This computer is Suspending!");
    case kActionHibernate: return Tr("This computer is Hibernating!");
    case kActionLock: return Tr("This computer is Locking!");
    default: return {};
    }
}

std::string CarriedOutStatus(TaskAction action) {
    switch (action) {
    case kActionSuspend: return Tr("< suspended >");
    case kActionHibernate: return Tr("< hibernated >");
    case kActionLock: return Tr("< locked >");
    default: return {};
    }
}

std::string RefusalMessage(TaskAction action) {
    // Each way to lock was tried in turn (logind, then the desktop's screen savers): none took it.
    if (action == kActionLock) return Tr("The screen was not locked: no screen locker answered.");
    return {};
}

Notice WarningNotice(TaskAction action, const std::string& dueText) {
    const std::string phrase = WarningPhrase(action);
    Notice notice;
    notice.summary = phrase.empty() ? Tr("Vesperon: the task is due") : phrase;
    // TRANSLATORS: the notification's text; %1 is the due moment. "Cancel" is the notification's button.
    notice.bodyWithCancel = Fill(Tr("Due at %1. Choose Cancel to abort."), {dueText});
    // TRANSLATORS: the notification's text when the desktop shows no buttons; %1 is the due moment.
    notice.bodyWithoutCancel = Fill(Tr("Due at %1. Click Cancel in the Vesperon window to abort."), {dueText});
    return notice;
}

std::string WarningText(TaskAction action, int beat) {
    if (beat % 4 == 0) return {};
    std::string phrase = WarningPhrase(action);
    // A value that is no action (never stored by the program) keeps the sentence's bare start.
    if (phrase.empty()) phrase = "This computer is ";
    return phrase + "\n\r" + Tr("Click Cancel to abort.");
}

namespace {

// A tick that found the moment gone, right after one that saw it ahead, on a machine that stayed
// awake and kept its clock: only the timer was late, and the task must not be lost for that.
bool LateTickCarriesOut(const TickInput& in) {
    // Zero before the moment itself (a tick early by a few milliseconds) still saw it ahead.
    if (!in.previous || in.previous->remaining < 0) return false;
    const std::int64_t monotonic = in.monotonicMs - in.previous->monotonicMs;
    const std::int64_t boottime = in.boottimeMs - in.previous->boottimeMs;
    const std::int64_t wall = in.now.ms - in.previous->wallMs;
    if (monotonic < 0 || monotonic >= kLateTickLimitMs) return false;
    if (boottime - monotonic > kSuspendSlackMs) return false;
    return std::llabs(wall - monotonic) <= kClockJumpToleranceMs;
}

}  // namespace

std::int64_t NextTickDelayMs(DateTime due, DateTime now) {
    std::int64_t phase = (due.ms - now.ms) % 1000;
    if (phase < 0) phase += 1000;
    const std::int64_t delay = phase + kTickLagMs;
    return delay < kTickShortestMs ? delay + 1000 : delay;
}

TickSteps DecideTick(const TickInput& in) {
    TickSteps steps;
    const std::int32_t measured = RemainingSeconds(in.due, in.now);
    steps.remaining = measured;
    steps.sample = {measured, in.now.ms, in.monotonicMs, in.boottimeMs};
    steps.beat = in.beat;

    std::int32_t r = measured;
    if (r < 0 && LateTickCarriesOut(in)) {
        r = 0;
        steps.lateTick = true;
    }
    steps.timeLeftText = FormatRemaining(r);
    if (r >= 0 && r <= kWarningSeconds) {
        // A timer late by a few milliseconds can step from 31 to 29: the first tick under 30 after
        // one above it stands in for the one at 30, or the window would never come forward.
        const bool skippedThirty = in.previous && in.previous->remaining > kWarningSeconds && r > 0;
        steps.bringForward = r == kWarningSeconds || skippedThirty;
        steps.warningStep = true;
    }
    // Rounded to zero is not yet due: the request never comes before the second shown as due.
    if (r == 0 && in.now.ms >= in.due.ms) {
        steps.execute = true;
        steps.beat = 0;  // the countdown stops
    } else if (r < 0) {
        steps.cancelMissed = true;
        steps.beat = 0;
    } else {
        if (steps.beat <= 2) {
            steps.beat += 1;
            steps.blinkerVisible = steps.beat < 2;
        }
        steps.trayIcon = r % 2 != 0 ? TrayIconChoice::AppIcon : TrayIconChoice::LiveIcon;
        steps.undoWarning = r > kWarningSeconds && (in.warningPanelShown || !in.titleInTitleColour);
    }
    return steps;
}

std::optional<WarningSteps> DecideWarning(bool warningOption, bool shapeWarningInTitleColour, TaskAction action,
                                          int beat) {
    if (!warningOption) return std::nullopt;
    return WarningSteps{shapeWarningInTitleColour, WarningText(action, beat)};
}

TickOutcome ApplyTick(CountdownDisplay& display, DateTime due, DateTime now, std::int64_t monotonicMs,
                      std::int64_t boottimeMs, bool warningOption, TaskAction action) {
    const TickSteps steps = DecideTick({due, now, monotonicMs, boottimeMs, display.previous, display.beat,
                                        display.warningShown, !display.warningFlashed});
    display.previous = steps.sample;
    TickOutcome outcome;
    outcome.remaining = steps.remaining;
    outcome.timeLeftText = steps.timeLeftText;
    outcome.bringForward = steps.bringForward;
    if (steps.warningStep) {
        // The warning's rhythm follows the counter as it was before this tick.
        if (const auto warning = DecideWarning(warningOption, !display.warningFlashed, action, display.beat)) {
            outcome.warningStarted = !display.warningShown;
            display.warningShown = true;
            display.warningFlashed = warning->flashToWarning;
            display.warningText = warning->text;
        }
    }
    if (steps.execute || steps.cancelMissed) {
        outcome.execute = steps.execute;
        outcome.cancelMissed = steps.cancelMissed;
        display = {};
        return outcome;
    }
    display.beat = steps.beat;
    if (steps.blinkerVisible) display.blinkerVisible = *steps.blinkerVisible;
    if (steps.trayIcon != TrayIconChoice::Unchanged) display.trayIcon = steps.trayIcon;
    if (steps.undoWarning) {
        display.warningShown = false;
        display.warningFlashed = false;
    }
    return outcome;
}

}  // namespace vesperon
