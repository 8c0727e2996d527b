/*
 * Tests the countdown engine: how remaining time is rounded to whole seconds, the texts built from
 * a remainder or an action, and the per-tick decisions. Those decisions cover warning, bringing
 * the window forward, carrying out the task, or cancelling a missed moment. Pure functions are
 * checked against tables of cases. Tick logic runs through a Display that feeds ApplyTick from a
 * FakeClock whose wall, monotonic and boot times a test can move apart. CountdownRun puts the due
 * moment 20 s ahead unless a test replaces it, and each TickAfter advances the clock before
 * ticking, so the order of calls is the timeline.
 */
#include "engine/Countdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/Fakes.h"

namespace vesperon {
namespace {

using testing::FakeClock;

TEST(RemainingSeconds, RoundsExactMillisecondsHalfToEven) {
    // Remainders are due minus now in milliseconds, rounded half to even: 500 and 2500 ms go down
    // to 0 and 2 s, while 1500 and 3500 ms go up to 2 and 4 s; negatives round the same way, so
    // -1500 gives -2.
    const DateTime due{1'000'000'000};
    struct Case {
        std::int64_t msBefore;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 0},      {499, 0},    {500, 0},     {501, 1},     {999, 1},     {1000, 1},    {1499, 1},
        {1500, 2},   {2500, 2},   {3500, 4},    {-499, 0},    {-500, 0},    {-501, -1},   {-1500, -2},
        {-2500, -2}, {-1499, -1}, {30'000, 30}, {30'499, 30}, {30'500, 30}, {31'500, 32}, {86'400'000, 86400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemainingSeconds(due, {due.ms - c.msBefore}), c.expected) << c.msBefore << " ms before";
    }
}

TEST(RemainingSeconds, SaturatesAtThirtyTwoBits) {
    // The day count is far enough ahead that the remaining seconds exceed 32 bits in either
    // direction, so each result clamps to the int32 limit.
    const DateTime due = DateTime::FromDays(3'000'000);
    EXPECT_EQ(RemainingSeconds(due, {0}), 2'147'483'647);
    EXPECT_EQ(RemainingSeconds({0}, due), -2'147'483'647 - 1);
}

// A day group appears only from 86400 s on; below that the hours start the text, even when zero.
TEST(FormatRemaining, GroupsJoinedByTwoBlanks) {
    struct Case {
        std::int32_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 hour(s)  0 minute(s)  0 second(s)"},
        {59, "0 hour(s)  0 minute(s)  59 second(s)"},
        {3725, "1 hour(s)  2 minute(s)  5 second(s)"},
        {86399, "23 hour(s)  59 minute(s)  59 second(s)"},
        {86400, "1 day(s)  0 hour(s)  0 minute(s)  0 second(s)"},
        {999 * 86400 + 3661, "999 day(s)  1 hour(s)  1 minute(s)  1 second(s)"},
        {2'147'483'647, "24855 day(s)  3 hour(s)  14 minute(s)  7 second(s)"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatRemaining(c.seconds), c.text) << c.seconds;
}

// Each unit word drops its plural only when its count is exactly 1; a zero count keeps the plural.
TEST(SpokenRemaining, WordsInTheSingularForOne) {
    struct Case {
        std::int32_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {28, "0 hours 0 minutes 28 seconds"},
        {3661, "1 hour 1 minute 1 second"},
        {7322, "2 hours 2 minutes 2 seconds"},
        {86400, "1 day 0 hours 0 minutes 0 seconds"},
        {2 * 86400 + 1, "2 days 0 hours 0 minutes 1 second"},
    };
    for (const Case& c : cases) EXPECT_EQ(SpokenRemaining(c.seconds), c.text) << c.seconds;
}

// Hours are not folded into days here (26:00:05), and an action outside 1 to 6 or a negative
// remainder gives an empty string.
TEST(MenuTimeLeft, ActionAndHoursMinutesSeconds) {
    struct Case {
        TaskAction action;
        std::int32_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {1, 750, "Shutdown in 0:12:30"},
        {2, 26 * 3600 + 5, "Reboot in 26:00:05"},
        {3, 0, "Log Off in 0:00:00"},
        {4, 59, "Suspend in 0:00:59"},
        {5, 3600, "Hibernate in 1:00:00"},
        {6, 90, "Lock Screen in 0:01:30"},
        {0, 10, ""},
        {7, 10, ""},
        {1, -1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuTimeLeft(c.action, c.seconds), c.text) << c.action << " " << c.seconds;
}

TEST(Captions, ActionsPhrasesAndWarningText) {
    EXPECT_EQ(ActionCaption(1), "Shutdown:");
    EXPECT_EQ(ActionCaption(2), "Reboot:");
    EXPECT_EQ(ActionCaption(3), "Log Off:");
    EXPECT_EQ(ActionCaption(4), "Suspend:");
    EXPECT_EQ(ActionCaption(5), "Hibernate:");
    EXPECT_EQ(ActionCaption(6), "Lock Screen:");
    // Outside 1 to 6 the caption is empty in the boolean sense, so callers must test it before
    // use.
    EXPECT_FALSE(ActionCaption(0));
    EXPECT_FALSE(ActionCaption(7));
    EXPECT_FALSE(ActionCaption(-1));
    EXPECT_EQ(WarningText(1, 1), "This computer is Shutting down!\n\rClick Cancel to abort.");
    EXPECT_EQ(WarningText(2, 3), "This computer is Restarting!\n\rClick Cancel to abort.");
    EXPECT_EQ(WarningText(3, 2), "This computer is Logging Off!\n\rClick Cancel to abort.");
    EXPECT_EQ(WarningText(4, 1), "This computer is Suspending!\n\rClick Cancel to abort.");
    EXPECT_EQ(WarningText(5, 2), "This computer is Hibernating!\n\rClick Cancel to abort.");
    EXPECT_EQ(WarningText(6, 1), "This computer is Locking!\n\rClick Cancel to abort.");
    // An unknown action still gets the frame of the sentence with no verb, unlike ActionCaption;
    // the second argument must lie in 1 to 3, as 0 and 4 give "".
    EXPECT_EQ(WarningText(7, 3), "This computer is \n\rClick Cancel to abort.");
    EXPECT_EQ(WarningNotice(4, "10:00:00 PM, 12/16/2026").summary, "This computer is Suspending!");
    EXPECT_EQ(WarningNotice(5, "10:00:00 PM, 12/16/2026").summary, "This computer is Hibernating!");
    EXPECT_EQ(WarningNotice(6, "10:00:00 PM, 12/16/2026").summary, "This computer is Locking!");
    EXPECT_EQ(CarriedOutStatus(4), "< suspended >");
    EXPECT_EQ(CarriedOutStatus(5), "< hibernated >");
    EXPECT_EQ(CarriedOutStatus(6), "< locked >");
    for (TaskAction action : {0, 1, 2, 3, 7}) EXPECT_EQ(CarriedOutStatus(action), "") << action;
    // Only a refused lock has words beyond its "< cancelled >": the screen stayed open.
    EXPECT_EQ(RefusalMessage(6), "The screen was not locked: no screen locker answered.");
    for (TaskAction action : {0, 1, 2, 3, 4, 5, 7}) EXPECT_EQ(RefusalMessage(action), "") << action;
    EXPECT_EQ(WarningText(1, 0), "");
    EXPECT_EQ(WarningText(1, 4), "");
    // With the first flag off there is no decision at all; otherwise flashToWarning follows the
    // second flag.
    EXPECT_FALSE(DecideWarning(false, true, 1, 1));
    EXPECT_TRUE(DecideWarning(true, true, 1, 1)->flashToWarning);
    EXPECT_FALSE(DecideWarning(true, false, 1, 1)->flashToWarning);
}

// A countdown as the main window runs it: the display the ticks apply their decisions to, and what
// the window does when a tick stops it.
struct Display {
    // The state ApplyTick reads and rewrites on each tick; Cancel resets it to its default, which
    // also zeroes the beat.
    CountdownDisplay shown;
    bool running = true;
    bool warningOption = true;
    std::string status;  // "" while counting, else the due-time label's status text
    // Counters of the outcomes seen, so a test can check that an effect happened exactly once.
    int broughtForward = 0;
    int executed = 0;
    int warningsStarted = 0;
    // One rounded remainder per tick that ran, in order; ticks after a stop add nothing.
    std::vector<std::int32_t> remainders;

    void Cancel() {
        running = false;
        shown = {};
        status = "< cancelled >";
    }

    // Once stopped the display ignores further ticks, so an execution or a cancellation can happen
    // at most once per run.
    void Tick(const FakeClock& clock, DateTime due) {
        if (!running) return;
        const TickOutcome outcome =
            ApplyTick(shown, due, clock.Now(), clock.MonotonicMs(), clock.BoottimeMs(), warningOption, 1);
        remainders.push_back(outcome.remaining);
        if (outcome.bringForward) ++broughtForward;
        if (outcome.warningStarted) ++warningsStarted;
        // Execution wins over cancelMissed; both stop the countdown, but only a missed moment gets
        // the trailing dots in its status.
        if (outcome.execute) {
            Cancel();
            ++executed;
        } else if (outcome.cancelMissed) {
            Cancel();
            status = "< cancelled... >";
        }
    }
};

class CountdownRun : public ::testing::Test {
protected:
    FakeClock clock;
    Display display;
    DateTime due;

    void SetUp() override {
        // Reset at the start of every run, and again by hand in ZeroBeforeTheMomentWaitsForIt, so
        // each case starts at 21:59:40 with the moment at 22:00:00.
        clock.Set(2026, 12, 16, 21, 59, 40, 0);
        due = {clock.now.ms + 20'000};
    }
    // Moves all three clocks together, then ticks; tests that shift one clock alone edit its field
    // first.
    void TickAfter(std::int64_t ms) {
        clock.Advance(ms);
        display.Tick(clock, due);
    }
};

// Twenty one-second ticks count 19 down to 0; the twentieth executes, and since the run starts
// below 30 no tick brings the window forward.
TEST_F(CountdownRun, TaskAdoptedTwentySecondsBeforeRunsAtZero) {
    TickAfter(1000);
    EXPECT_EQ(display.remainders.back(), 19);
    EXPECT_TRUE(display.shown.warningShown);
    EXPECT_EQ(display.shown.warningText, "") << "the first tick's warning text is empty";
    EXPECT_TRUE(display.shown.blinkerVisible);
    EXPECT_EQ(display.shown.beat, 1);
    TickAfter(1000);
    EXPECT_EQ(display.shown.warningText, "This computer is Shutting down!\n\rClick Cancel to abort.");
    EXPECT_FALSE(display.shown.blinkerVisible) << "hidden from the second tick on";
    // These 18 ticks reach remainder 0 exactly on the moment, which executes at once.
    for (int i = 0; i < 18; ++i) TickAfter(1000);
    EXPECT_EQ(display.executed, 1);
    EXPECT_EQ(display.broughtForward, 0) << "R never equals 30";
    EXPECT_EQ(display.remainders.back(), 0);
    EXPECT_EQ(display.remainders.size(), 20u);
    EXPECT_EQ(display.shown.beat, 0);
    EXPECT_FALSE(display.running);
}

TEST_F(CountdownRun, TheWarningFlashesEveryTickAndTheCounterStopsAtThree) {
    std::vector<bool> flashes;
    for (int i = 0; i < 6; ++i) {
        TickAfter(1000);
        flashes.push_back(display.shown.warningFlashed);
    }
    // The flash state toggles on every tick while the beat counter climbs to 3 and stays there.
    EXPECT_EQ(flashes, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(display.shown.beat, 3);
}

TEST_F(CountdownRun, WithTheWarningOffNothingFlashesButTheTaskRuns) {
    display.warningOption = false;
    due = {clock.now.ms + 40'000};
    for (int i = 0; i < 40; ++i) {
        TickAfter(1000);
        EXPECT_FALSE(display.shown.warningShown);
        EXPECT_FALSE(display.shown.warningFlashed);
    }
    // With the warning off the window is still brought forward once at 30 s, and the task still
    // runs at zero.
    EXPECT_EQ(display.broughtForward, 1);
    EXPECT_EQ(display.executed, 1);
}

TEST_F(CountdownRun, BroughtForwardOnceAtThirtyAndTrayIconAlternates) {
    due = {clock.now.ms + 35'000};
    std::vector<TrayIconChoice> icons;
    for (int i = 0; i < 4; ++i) {
        TickAfter(1000);
        icons.push_back(display.shown.trayIcon);
    }
    // Above 30 s no warning shows and the tray icon alternates tick by tick, starting with the
    // live icon.
    EXPECT_EQ(icons, (std::vector<TrayIconChoice>{TrayIconChoice::LiveIcon, TrayIconChoice::AppIcon,
                                                  TrayIconChoice::LiveIcon, TrayIconChoice::AppIcon}));
    EXPECT_FALSE(display.shown.warningShown);
    TickAfter(1000);
    EXPECT_EQ(display.remainders.back(), 30);
    EXPECT_EQ(display.broughtForward, 1);
    EXPECT_TRUE(display.shown.warningShown);
    TickAfter(1000);
    EXPECT_EQ(display.broughtForward, 1);
}

// The timer's phase just past a half second and one tick 2 ms late: the counter reads 31, then 29.
TEST_F(CountdownRun, ALateTickPastThirtyStillBringsTheWindowForwardOnce) {
    // After four ticks 30501 ms remain, which rounds to 31; a tick 1002 ms later leaves 29499 ms,
    // so 30 is never seen.
    due = {clock.now.ms + 34'501};
    for (int i = 0; i < 4; ++i) TickAfter(1000);
    ASSERT_EQ(display.remainders.back(), 31);
    EXPECT_EQ(display.broughtForward, 0);
    TickAfter(1002);
    ASSERT_EQ(display.remainders.back(), 29);
    // Crossing 30 counts even when the value 30 itself is skipped.
    EXPECT_EQ(display.broughtForward, 1);
    EXPECT_TRUE(display.shown.warningShown);
    for (int i = 0; i < 29; ++i) TickAfter(1000);
    EXPECT_EQ(display.broughtForward, 1);
    // The tick rounds to 0 but comes before the moment, so it is held rather than run.
    EXPECT_EQ(display.executed, 0);  // 0.499 s before the due moment
    TickAfter(1000);
    EXPECT_EQ(display.executed, 1);
}

TEST_F(CountdownRun, ClockSetBackAboveThirtyUndoesTheWarning) {
    TickAfter(1000);
    TickAfter(1000);
    ASSERT_TRUE(display.shown.warningShown);
    // Only wall time moves back, so 18 s plus 15 s minus one more second leaves 32, back above the
    // warning line.
    clock.now.ms -= 15'000;  // the user sets the clock back; monotonic time goes on
    TickAfter(1000);
    EXPECT_EQ(display.remainders.back(), 32);
    // Going back above 30 hides the warning that was shown, but the countdown keeps running.
    EXPECT_FALSE(display.shown.warningShown);
    EXPECT_FALSE(display.shown.warningFlashed);
    EXPECT_TRUE(display.running);
}

TEST_F(CountdownRun, MissedMomentAfterASuspendIsCancelled) {
    for (int i = 0; i < 19; ++i) TickAfter(1000);
    ASSERT_EQ(display.remainders.back(), 1);
    // The machine sleeps for a minute: wall and boot time run on, monotonic time stands still.
    clock.now.ms += 60'000;
    // Boot time outrunning monotonic time is what marks the sleep, so the missed moment is
    // cancelled instead of run.
    clock.boottimeMs += 60'000;
    TickAfter(1000);
    EXPECT_EQ(display.executed, 0);
    EXPECT_EQ(display.status, "< cancelled... >");
    EXPECT_FALSE(display.running);
}

TEST_F(CountdownRun, ShortSuspendRightBeforeZeroIsCancelledToo) {
    for (int i = 0; i < 19; ++i) TickAfter(1000);
    clock.now.ms += 1600;
    clock.boottimeMs += 1600;
    // Even a 1.6 s sleep counts; wall time ends 0.9 s past due, which rounds to -1.
    TickAfter(300);
    EXPECT_LT(display.remainders.back(), 0);
    EXPECT_EQ(display.executed, 0);
    EXPECT_EQ(display.status, "< cancelled... >");
}

TEST_F(CountdownRun, MissedMomentAfterAForwardClockJumpIsCancelled) {
    for (int i = 0; i < 10; ++i) TickAfter(1000);
    // Boot time is left as is here: wall time jumping ahead of both tick clocks alone is enough to
    // cancel.
    clock.now.ms += 3'600'000;
    TickAfter(1000);
    EXPECT_EQ(display.executed, 0);
    EXPECT_EQ(display.status, "< cancelled... >");
}

TEST_F(CountdownRun, SmallForwardJumpPastZeroIsCancelled) {
    for (int i = 0; i < 19; ++i) TickAfter(1000);
    clock.now.ms += 1500;  // the clock jumps, the timer is on time
    TickAfter(1000);
    // 1 s minus 2.5 s leaves -1.5 s, which rounds half to even to -2.
    EXPECT_EQ(display.remainders.back(), -2);
    EXPECT_EQ(display.executed, 0);
}

TEST_F(CountdownRun, LateTickWithoutSuspendIsCarriedOut) {
    for (int i = 0; i < 19; ++i) TickAfter(1000);
    ASSERT_EQ(display.remainders.back(), 1);
    // Monotonic and boot time move in step, so a 2400 ms gap counts as a late tick and the task is
    // still run at -1.4 s.
    TickAfter(2400);  // a busy machine delivers the tick late
    EXPECT_EQ(display.remainders.back(), -1);
    EXPECT_EQ(display.executed, 1);
    EXPECT_EQ(display.status, "< cancelled >");
}

TEST_F(CountdownRun, TickLaterThanTheLimitIsCancelled) {
    for (int i = 0; i < 19; ++i) TickAfter(1000);
    // With the same 1 s remainder, a 2600 ms gap is past the late-tick limit, which lies between
    // this gap and the 2400 ms one above.
    TickAfter(2600);
    EXPECT_EQ(display.executed, 0);
    EXPECT_EQ(display.status, "< cancelled... >");
}

TEST_F(CountdownRun, FirstTickAlreadyPastIsCancelled) {
    // The only tick lands 600 ms past the moment, rounding to -1; with no earlier tick that saw it
    // ahead, it is treated as missed.
    due = {clock.now.ms + 400};
    TickAfter(1000);  // no tick before it saw the moment ahead
    EXPECT_EQ(display.remainders.back(), -1);
    EXPECT_EQ(display.status, "< cancelled... >");
}

// Ticks that do not fall on the due moment's second: the zero a tick rounds to before the moment
// waits for it; the request comes at the moment or after, never before the second shown as due.
TEST_F(CountdownRun, ZeroBeforeTheMomentWaitsForIt) {
    struct Case {
        std::int64_t lastTickBeforeMs;  // where the tick that first rounds to zero lands
        std::int64_t nextTickAfterMs;   // and the one after it
        int executedAtFirst;            // executions after the first of the two
        const char* statusAtEnd;
    };
    // The first tick lands lastTickBeforeMs before the moment and the second nextTickAfterMs after
    // it; for example 450 then 1600 gives gaps of 550 ms and 2050 ms.
    const Case cases[] = {
        {450, 20, 0, "< cancelled >"},       // held, then carried out just after the moment
        {1, 20, 0, "< cancelled >"},         // one millisecond early is early too
        {0, 0, 1, "< cancelled >"},          // on the moment: carried out at once
        {450, 1600, 0, "< cancelled >"},     // held, then a late tick still carries it out
        {450, 2700, 0, "< cancelled... >"},  // held, then a tick later than the limit: missed
    };
    for (const Case& c : cases) {
        SetUp();
        // The display is rebuilt too, since the previous case left it stopped.
        display = {};
        for (int i = 0; i < 19; ++i) TickAfter(1000);
        ASSERT_EQ(display.remainders.back(), 1);
        TickAfter(1000 - c.lastTickBeforeMs);
        EXPECT_EQ(display.remainders.back(), 0) << c.lastTickBeforeMs;
        EXPECT_EQ(display.executed, c.executedAtFirst) << c.lastTickBeforeMs;
        if (display.running) {
            EXPECT_EQ(display.shown.warningText, "This computer is Shutting down!\n\rClick Cancel to abort.");
            // Stepping the held gap plus the overshoot puts this tick nextTickAfterMs past the
            // moment.
            TickAfter(c.lastTickBeforeMs + c.nextTickAfterMs);
            EXPECT_FALSE(display.running) << c.lastTickBeforeMs << " then " << c.nextTickAfterMs;
        }
        EXPECT_EQ(display.executed, std::string(c.statusAtEnd) == "< cancelled >" ? 1 : 0) << c.nextTickAfterMs;
        EXPECT_EQ(display.status, c.statusAtEnd) << c.lastTickBeforeMs << " then " << c.nextTickAfterMs;
    }
}

// The delay aims the next tick 20 ms past a whole second before the moment, as the first case
// shows: 20000 ms out, 1020 ms later leaves 18980.
TEST(NextTickDelayMs, LandsJustAfterTheDueMomentsSecond) {
    const DateTime due{1'000'000'000};
    struct Case {
        std::int64_t nowBeforeDueMs;
        std::int64_t expected;
    };
    const Case cases[] = {
        {20'000, 1020},                                 // on the second: a whole second on
        {19'980, 1000},                                 // a tick on time: the next one a second later
        {19'700, 720},                                  // a late tick: the next one back in step
        {19'950, 970},  {20'450, 470}, {20'050, 1070},  // less than the shortest wait away: the second after
        {30, 1050},     {-500, 520},                    // past the moment (a held zero is not left waiting)
    };
    for (const Case& c : cases) {
        const std::int64_t delay = NextTickDelayMs(due, {due.ms - c.nowBeforeDueMs});
        EXPECT_EQ(delay, c.expected) << c.nowBeforeDueMs << " ms before";
        EXPECT_GE(delay, kTickShortestMs);
        // The tick lands kTickLagMs after a whole number of seconds before the moment.
        EXPECT_EQ(((due.ms - (due.ms - c.nowBeforeDueMs + delay)) % 1000 + 1000) % 1000, 1000 - kTickLagMs);
    }
}

TEST(DecideTick, LateTickIsTreatedAsZero) {
    FakeClock clock;
    clock.Set(2026, 1, 1, 0, 0, 0);
    const DateTime due{clock.now.ms + 1200};
    // The previous tick read remainder 1, followed by its wall, monotonic and boot times; the
    // late-tick decision compares the new readings against these.
    const TickSample previous{1, clock.now.ms, clock.monotonicMs, clock.boottimeMs};
    clock.Advance(2000);
    const TickSteps s =
        DecideTick({due, clock.Now(), clock.MonotonicMs(), clock.BoottimeMs(), previous, 3, true, false});
    EXPECT_TRUE(s.execute);
    EXPECT_TRUE(s.lateTick);
    EXPECT_TRUE(s.warningStep);
    EXPECT_FALSE(s.cancelMissed);
    // 2000 ms later the moment is 800 ms past, so the remainder rounds to -1, yet the text is
    // clamped to zero and the beat reset.
    EXPECT_EQ(s.remaining, -1);
    EXPECT_EQ(s.timeLeftText, "0 hour(s)  0 minute(s)  0 second(s)");
    EXPECT_EQ(s.beat, 0);
}

}  // namespace
}  // namespace vesperon
