#include "engine/Countdown.h"

#include <cstdlib>
#include <limits>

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
    if (seconds >= 86400) text = std::to_string(days) + " day(s)  ";
    text += std::to_string(rest / 3600) + " hour(s)  ";
    text += std::to_string((rest % 3600) / 60) + " minute(s)  ";
    text += std::to_string(rest % 60) + " second(s)";
    return text;
}

namespace {

std::string Count(std::int32_t n, const char* unit) { return std::to_string(n) + " " + unit + (n == 1 ? "" : "s"); }

}  // namespace

std::string SpokenRemaining(std::int32_t seconds) {
    const std::int32_t days = seconds / 86400;
    const std::int32_t rest = seconds - days * 86400;
    std::string text;
    if (seconds >= 86400) text = Count(days, "day") + " ";
    return text + Count(rest / 3600, "hour") + " " + Count((rest % 3600) / 60, "minute") + " " +
           Count(rest % 60, "second");
}

std::optional<std::string> ActionCaption(TaskAction action) {
    switch (action) {
    case kActionShutdown: return "Shutdown:";
    case kActionReboot: return "Reboot:";
    case kActionLogOff: return "Log Off:";
    case kActionSuspend: return "Suspend:";
    case kActionHibernate: return "Hibernate:";
    case kActionLock: return "Lock Screen:";
    default: return std::nullopt;
    }
}

std::string MenuTimeLeft(TaskAction action, std::int32_t seconds) {
    std::optional<std::string> caption = ActionCaption(action);
    if (!caption || seconds < 0) return {};
    caption->pop_back();  // the colon
    const auto two = [](std::int32_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return *caption + " in " + std::to_string(seconds / 3600) + ":" + two(seconds % 3600 / 60) + ":" +
           two(seconds % 60);
}

std::string WarningPhrase(TaskAction action) {
    switch (action) {
    case kActionShutdown: return "Shutting down!";
    case kActionReboot: return "Restarting!";
    case kActionLogOff: return "Logging Off!";
    case kActionSuspend: return "Suspending!";
    case kActionHibernate: return "Hibernating!";
    case kActionLock: return "Locking!";
    default: return {};
    }
}

std::string CarriedOutStatus(TaskAction action) {
    switch (action) {
    case kActionSuspend: return "< suspended >";
    case kActionHibernate: return "< hibernated >";
    case kActionLock: return "< locked >";
    default: return {};
    }
}

std::string RefusalMessage(TaskAction action) {
    // Each way to lock was tried in turn (logind, then the desktop's screen savers): none took it.
    if (action == kActionLock) return "The screen was not locked: no screen locker answered.";
    return {};
}

Notice WarningNotice(TaskAction action, const std::string& dueText) {
    const std::string phrase = WarningPhrase(action);
    Notice notice;
    notice.summary = phrase.empty() ? "Vesperon: the task is due" : "This computer is " + phrase;
    notice.bodyWithCancel = "Due at " + dueText + ". Choose Cancel to abort.";
    notice.bodyWithoutCancel = "Due at " + dueText + ". Click Cancel in the Vesperon window to abort.";
    return notice;
}

std::string WarningText(TaskAction action, int beat) {
    if (beat % 4 == 0) return {};
    return "This computer is " + WarningPhrase(action) + "\n\r" + "Click Cancel to abort.";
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
