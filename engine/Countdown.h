#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/DateTime.h"
#include "engine/Notifier.h"
#include "engine/Task.h"

namespace vesperon {

// Seconds before the due moment at which the main window comes forward and the warning starts.
inline constexpr std::int32_t kWarningSeconds = 30;

// Whole seconds from now to the due moment: exact milliseconds divided by 1000, rounded to the
// nearest, a half to the even neighbour. Saturates at the limits of 32 bits.
std::int32_t RemainingSeconds(DateTime due, DateTime now);

// "1 hour(s)  2 minute(s)  5 second(s)", with a leading day group from one day on.
std::string FormatRemaining(std::int32_t seconds);
// The same as a screen reader says it: "0 hours 1 minute 28 seconds", days first when there are any.
std::string SpokenRemaining(std::int32_t seconds);

// The tray menu's first line, on hosts that show no tooltip: "Shutdown in 0:12:30" (hours go on
// past 24: "Reboot in 26:00:05"); empty for an action outside 1 to 6 or a negative remainder.
std::string MenuTimeLeft(TaskAction action, std::int32_t seconds);

// The caption of the task label for an action; nothing for a value outside 1 to 6 (the caption
// then stays as it was).
std::optional<std::string> ActionCaption(TaskAction action);

// The warning's sentence, "This computer is Shutting down!" ("Restarting!", "Logging Off!",
// "Suspending!", "Hibernating!", "Locking!"), in the user's language; empty for any other value.
std::string WarningPhrase(TaskAction action);

// The tray menu's line while a task waits for a moment: "Shutdown when process 1234 (make) ends".
std::string MenuWaitLine(TaskAction action, const std::string& moment);
// The task rows' menu entry: "cancel Shutdown", "cancel Reboot" ...
std::string CancelMenuText(TaskAction action);

// The due-time label's status once a one-off task the program goes on after was carried out:
// "< suspended >", "< hibernated >", "< locked >"; empty for any other action.
std::string CarriedOutStatus(TaskAction action);

// What the user is told when the system refused a task, beyond its "< cancelled >": for a lock,
// that the screen is not locked; empty for any other action, whose refusal the status says enough.
std::string RefusalMessage(TaskAction action);

// The warning label's text for the beat: empty when it is a multiple of 4 (the
// first tick of a countdown), else the phrase and the hint to cancel.
std::string WarningText(TaskAction action, int beat);

// The desktop notification that goes out with the warning, for users who cannot see the window:
// the phrase, and the due moment as the window shows it ("10:30:00 PM, 12/16/2026").
Notice WarningNotice(TaskAction action, const std::string& dueText);

// What one tick saw; the next tick compares itself with it.
struct TickSample {
    std::int32_t remaining = 0;
    std::int64_t wallMs = 0;
    std::int64_t monotonicMs = 0;
    std::int64_t boottimeMs = 0;
};

struct TickInput {
    DateTime due;
    DateTime now;
    std::int64_t monotonicMs = 0;
    std::int64_t boottimeMs = 0;
    std::optional<TickSample> previous;  // the previous tick of this countdown, if any
    int beat = 0;                        // the tick counter before this tick
    bool warningPanelShown = false;
    bool titleInTitleColour = true;
};

enum class TrayIconChoice { Unchanged, AppIcon, LiveIcon };

// The steps a tick takes, in the order the window takes them.
struct TickSteps {
    std::int32_t remaining = 0;          // what the clock says
    std::string timeLeftText;            // for the remaining-time label
    bool bringForward = false;           // 30 seconds left, or a late tick went past 30
    bool warningStep = false;            // 0 to 30 seconds left: one step of the warning display
    bool execute = false;                // zero, the due moment reached: stop and carry the task out
    bool lateTick = false;               // ... reached through a late tick that skipped zero
    bool cancelMissed = false;           // the due moment has gone by: cancel with "< cancelled... >"
    int beat = 0;                        // the tick counter after this tick
    std::optional<bool> blinkerVisible;  // set while the counter still counts
    TrayIconChoice trayIcon = TrayIconChoice::Unchanged;
    bool undoWarning = false;  // above 30 seconds again: warning display back to rest
    TickSample sample;         // keep for the next tick
};

// The countdown's ticks land this long after a whole number of seconds before the due moment, so
// that a tick never rounds the time left down to a second that has not yet come: the tick that
// finds zero comes just after the due moment, never up to half a second before it...
inline constexpr std::int64_t kTickLagMs = 20;
// ... and never sooner than this after the tick before (a late tick moves on to the next second).
inline constexpr std::int64_t kTickShortestMs = 100;
// Milliseconds from now to the countdown's next tick.
std::int64_t NextTickDelayMs(DateTime due, DateTime now);

// A tick that finds the due moment passed still carries the task out when the tick before saw it
// ahead, came less than this long before on the monotonic clock...
inline constexpr std::int64_t kLateTickLimitMs = 2500;
// ... the machine did not sleep in between (boot time ran ahead of monotonic time by no more than
// what reading the two clocks one after the other explains) ...
inline constexpr std::int64_t kSuspendSlackMs = 100;
// ... and the wall clock moved as the monotonic one did, give or take this much.
inline constexpr std::int64_t kClockJumpToleranceMs = 1000;

TickSteps DecideTick(const TickInput& input);

// One step of the warning display; nothing when the warning option is off.
struct WarningSteps {
    bool flashToWarning = false;  // both shapes to the warning colour, else both to the title colour
    std::string text;
};
std::optional<WarningSteps> DecideWarning(bool warningOption, bool shapeWarningInTitleColour, TaskAction action,
                                          int beat);

// What a running countdown shows, carried from tick to tick: the window draws it and never reads
// it back from its widgets.
struct CountdownDisplay {
    int beat = 0;                        // the blinker and warning rhythm: 0 to 3, a step a tick
    std::optional<TickSample> previous;  // the last tick of this countdown
    bool blinkerVisible = true;
    TrayIconChoice trayIcon = TrayIconChoice::AppIcon;
    bool warningShown = false;    // the warning panel is up
    bool warningFlashed = false;  // it and the title strip are in the flash colour
    std::string warningText;
};

// What a tick asks of the window beyond drawing the display.
struct TickOutcome {
    std::int32_t remaining = 0;
    std::string timeLeftText;
    bool bringForward = false;    // 30 seconds left, or a late tick went past 30
    bool warningStarted = false;  // the warning panel came up with this tick
    bool execute = false;         // zero: the countdown stops, the task is carried out
    bool cancelMissed = false;    // the due moment went by unseen: the countdown stops, cancelled
};

// One tick of the countdown: decides it (DecideTick, DecideWarning) and applies the decisions to the
// display. A countdown that stops leaves the display as a new countdown starts it.
TickOutcome ApplyTick(CountdownDisplay& display, DateTime due, DateTime now, std::int64_t monotonicMs,
                      std::int64_t boottimeMs, bool warningOption, TaskAction action);

}  // namespace vesperon
