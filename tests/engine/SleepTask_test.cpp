// A suspend, hibernate or lock task from its countdown through the sleep (or the locked screen) and
// after, played on an injected clock: the machine's sleep moves wall and boot time on while monotonic
// time stands still; behind a locked screen the machine stays awake and every clock runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Countdown.h"
#include "engine/Execute.h"
#include "fakes/Fakes.h"

namespace vesperon {
namespace {

using testing::FakeClock;
using testing::FakePower;

constexpr std::int64_t kHourMs = 3'600'000;

// The main window's part, reduced to the engine calls it makes: ticks, the request at zero, and
// what follows an accepted sleep or a moment gone by.
class SleepRun : public ::testing::Test {
protected:
    FakeClock clock;
    FakePower power;
    TaskState task;
    bool daily = true;
    CountdownDisplay shown;
    bool running = true;
    std::string status;  // the due-time label's status once the countdown stopped
    std::vector<DateTime> requestedAt;

    void SetUp() override { Start(kActionSuspend, true); }

    // A task due at 22:00, ten seconds from now, counting down afresh.
    void Start(TaskAction action, bool isDaily) {
        clock.Set(2026, 12, 16, 21, 59, 50);
        task.action = action;
        task.dueDate = *TryEncodeDate(2026, 12, 16);
        task.dueTime = *TryEncodeTime(22, 0, 0, 0);
        daily = isDaily;
        power.requests.clear();
        power.hold = false;
        power.answer = PowerAnswer::Accepted;
        shown = {};
        running = true;
        status.clear();
        requestedAt.clear();
    }

    DateTime At(int day, int hour, int minute) const {
        return {TryEncodeDate(2026, 12, day)->ms + TryEncodeTime(hour, minute, 0, 0)->ms};
    }

    void Tick(std::int64_t ms = 1000) {
        clock.Advance(ms);
        if (!running) return;
        const TickOutcome tick =
            ApplyTick(shown, task.DueMoment(), clock.Now(), clock.MonotonicMs(), clock.BoottimeMs(), true, task.action);
        if (tick.execute) {
            running = false;
            status = "< cancelled >";
            requestedAt.push_back(clock.Now());
            ExecuteTask(task, power, [this](ExecuteOutcome outcome) {
                if (outcome == ExecuteOutcome::GoesOn) GoOn();
            });
        } else if (tick.cancelMissed) {
            if (const auto next = NextDailyMoment(task, daily, clock.Now())) return CountAgain(*next);
            running = false;
            status = "< cancelled... >";
        }
    }

    void GoOn() {
        if (const auto next = NextDailyMoment(task, daily, clock.Now())) return CountAgain(*next);
        status = CarriedOutStatus(task.action);
    }

    void CountAgain(DateTime next) {
        task.dueDate = next.DateOnly();
        task.dueTime = next.TimeOnly();
        shown = {};
        running = true;
        status.clear();
    }

    // The machine sleeps: the program's timers stand still, the clock on the wall does not.
    void Sleep(std::int64_t ms) {
        clock.now.ms += ms;
        clock.boottimeMs += ms;
    }

    // Ticks until the countdown makes its request or stops, at most a minute.
    void TickToZero() {
        const std::size_t before = power.requests.size();
        for (int i = 0; i < 60 && running && power.requests.size() == before; ++i) Tick();
    }
};

TEST_F(SleepRun, DailyTaskSleepsOnceAndIsDueAgainTheNextDay) {
    for (TaskAction action : {kActionSuspend, kActionHibernate}) {
        SCOPED_TRACE(action);
        Start(action, true);
        TickToZero();
        const PowerAction expected = action == kActionSuspend ? PowerAction::Suspend : PowerAction::Hibernate;
        EXPECT_EQ(power.requests, (std::vector<PowerRequest>{{expected, false}}));
        EXPECT_EQ(requestedAt, std::vector<DateTime>{At(16, 22, 0)});
        ASSERT_TRUE(running) << "the countdown goes on";
        EXPECT_EQ(task.DueMoment(), At(17, 22, 0));

        Sleep(9 * kHourMs);  // back at 7:00 the next morning
        Tick();
        EXPECT_TRUE(running);
        EXPECT_EQ(shown.previous->remaining, 15 * 3600 - 1) << "nothing runs on waking, nothing is missed";
        EXPECT_EQ(power.requests.size(), 1u);

        clock.Advance(15 * kHourMs - 10'000);  // a day awake: the next moment comes
        TickToZero();
        EXPECT_EQ(requestedAt, (std::vector<DateTime>{At(16, 22, 0), At(17, 22, 0)}));
        EXPECT_EQ(power.requests.size(), 2u);
        EXPECT_EQ(task.DueMoment(), At(18, 22, 0));
    }
}

// The system's answer reaches the program only once the machine is back.
TEST_F(SleepRun, AnswerThatComesAfterTheWakeUpStillKeepsTheNextDay) {
    power.hold = true;
    TickToZero();
    ASSERT_EQ(power.requests.size(), 1u);
    EXPECT_FALSE(running);
    Sleep(9 * kHourMs);
    clock.Advance(200);
    power.Answer(PowerAnswer::Accepted);
    ASSERT_TRUE(running);
    EXPECT_EQ(task.DueMoment(), At(17, 22, 0));
    for (int i = 0; i < 60; ++i) Tick();
    EXPECT_TRUE(running);
    EXPECT_EQ(power.requests.size(), 1u);
}

// Woken after the next moment (a laptop left closed): that one is gone, the one after it comes; the
// task neither runs at once nor ends.
TEST_F(SleepRun, NextMomentSleptThroughMovesOnADay) {
    struct Case {
        const char* what;
        std::int64_t sleepMs;
        DateTime next;
    };
    const Case cases[] = {
        {"woken five seconds after it", 24 * kHourMs + 5'000, At(18, 22, 0)},
        {"woken thirty hours later", 30 * kHourMs, At(18, 22, 0)},
        {"woken three days later", 72 * kHourMs + 60'000, At(20, 22, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(kActionSuspend, true);
        TickToZero();
        Sleep(c.sleepMs);
        Tick();
        EXPECT_EQ(power.requests.size(), 1u) << "nothing runs on waking";
        EXPECT_TRUE(running);
        EXPECT_EQ(status, "");
        EXPECT_EQ(task.DueMoment(), c.next);
    }
}

// A lock does not sleep: the program counts on behind the locked screen, to the same time the next
// day, and locks again then; nothing is asked in between.
TEST_F(SleepRun, DailyLockCountsToTheNextDayAndLocksAgain) {
    Start(kActionLock, true);
    TickToZero();
    EXPECT_EQ(power.requests, (std::vector<PowerRequest>{{PowerAction::Lock, false}}));
    ASSERT_TRUE(running) << "the countdown goes on";
    EXPECT_EQ(task.DueMoment(), At(17, 22, 0));
    for (int hour = 0; hour < 23; ++hour) {
        clock.Advance(kHourMs - 1000);
        Tick();  // a tick each hour is enough: the remainder is reckoned from the clock
    }
    EXPECT_TRUE(running);
    EXPECT_EQ(power.requests.size(), 1u) << "nothing asked before the next day's moment";
    clock.Advance(kHourMs - 10'000);  // ten seconds before 22:00 on the 17th
    TickToZero();
    EXPECT_EQ(requestedAt, (std::vector<DateTime>{At(16, 22, 0), At(17, 22, 0)}));
    EXPECT_EQ(power.requests.size(), 2u);
    EXPECT_EQ(task.DueMoment(), At(18, 22, 0));
    EXPECT_EQ(status, "");
}

TEST_F(SleepRun, OneOffLockIsDoneAndARefusedOneCancelled) {
    Start(kActionLock, false);
    TickToZero();
    EXPECT_FALSE(running);
    EXPECT_EQ(status, "< locked >");
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(power.requests.size(), 1u);

    Start(kActionLock, true);
    power.answer = PowerAnswer::Refused;  // no screen locker answered
    TickToZero();
    EXPECT_EQ(power.requests.size(), 1u);
    EXPECT_FALSE(running);
    EXPECT_EQ(status, "< cancelled >");
}

TEST_F(SleepRun, OneOffTaskIsDoneAfterItsSleep) {
    Start(kActionHibernate, false);
    TickToZero();
    EXPECT_FALSE(running);
    EXPECT_EQ(status, "< hibernated >");
    Sleep(9 * kHourMs);
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(power.requests, (std::vector<PowerRequest>{{PowerAction::Hibernate, false}}));
    EXPECT_EQ(status, "< hibernated >");
}

// A missed one-off sleep, and a refused daily one, end as a shutdown's would.
TEST_F(SleepRun, MissedOneOffAndRefusedDailyTasksEndAsTheOthersDo) {
    Start(kActionSuspend, false);
    for (int i = 0; i < 5; ++i) Tick();
    Sleep(kHourMs);
    Tick();
    EXPECT_FALSE(running);
    EXPECT_EQ(status, "< cancelled... >");
    EXPECT_TRUE(power.requests.empty());

    Start(kActionSuspend, true);
    power.answer = PowerAnswer::Refused;
    TickToZero();
    EXPECT_EQ(power.requests.size(), 1u);
    EXPECT_FALSE(running);
    EXPECT_EQ(status, "< cancelled >");
}

}  // namespace
}  // namespace vesperon
