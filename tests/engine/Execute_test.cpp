/*
 * Tests how a task's action becomes a power request and an outcome. ComposeExitFlags turns action,
 * force and power-off into a flag word, RequestForFlags maps that word to a PowerRequest, and
 * RequestForTask uses that path for shutdown, reboot and log-off while the sleeps and the lock get
 * fixed requests. ExecuteTask sends the request to a FakePower, which records it and answers at
 * once or, when held, only on Answer; the answer reaches the callback as an ExecuteOutcome.
 * NextDailyMoment decides when a repeating sleep or lock task is due again.
 */
#include "engine/Execute.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fakes/Fakes.h"

namespace vesperon {
namespace {

using testing::FakePower;

// The table gives the bits: shutdown 1, reboot 2, log-off 0, force adds 4, and power-off adds 8
// but only to shutdown, so shutdown with both is 1 + 4 + 8 = 13 while reboot with both is 2 + 4 =
// 6.
TEST(ComposeExitFlags, WholeTable) {
    struct Case {
        TaskAction action;
        bool force, powerOff;
        std::uint32_t flags;
    };
    const Case cases[] = {
        // Shutdown: power-off and force both count.
        {1, false, false, 1},
        {1, true, false, 5},
        {1, false, true, 9},
        {1, true, true, 13},
        // Reboot and log off: power-off never does.
        {2, false, false, 2},
        {2, false, true, 2},
        {2, true, false, 6},
        {2, true, true, 6},
        {3, false, false, 0},
        {3, false, true, 0},
        {3, true, false, 4},
        {3, true, true, 4},
        // Any other action, the sleep actions included (they have no flag word), reads as a plain
        // log-off, force or not: RequestForTask never takes the word of those.
        {0, false, false, 0},
        {0, false, true, 0},
        {0, true, false, 0},
        {0, true, true, 0},
        {7, true, true, 0},
        {-1, true, false, 0},
        {4, false, true, 0},
        {5, true, true, 0},
        {1000, true, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComposeExitFlags(c.action, c.force, c.powerOff), c.flags)
            << "action " << c.action << " force " << c.force << " powerOff " << c.powerOff;
    }
    // Named flags, as the request expects them.
    EXPECT_EQ(ComposeExitFlags(kActionShutdown, true, true), EWX_SHUTDOWN | EWX_FORCE | EWX_POWEROFF);
    EXPECT_EQ(ComposeExitFlags(kActionReboot, true, false), EWX_REBOOT | EWX_FORCE);
}

// Sets only action, force and powerOff; the rest keeps TaskState's defaults.
TaskState Task(TaskAction action, bool force, bool powerOff) {
    TaskState task;
    task.action = action;
    task.force = force;
    task.powerOff = powerOff;
    return task;
}

// An accepted shutdown, reboot or log-off ends the program; an accepted sleep does not.
TEST(ExecuteTask, AnswerBecomesOutcome) {
    // Every row runs with force and power-off set, so shutdown asks for a forced PowerOff, while
    // the sleeps and the lock ask without force whatever the task says.
    struct Case {
        TaskAction action;
        PowerAnswer answer;
        PowerRequest request;
        ExecuteOutcome outcome;
    };
    const Case cases[] = {
        {kActionShutdown, PowerAnswer::Accepted, {PowerAction::PowerOff, true}, ExecuteOutcome::Terminate},
        {kActionShutdown, PowerAnswer::Refused, {PowerAction::PowerOff, true}, ExecuteOutcome::Refused},
        {kActionShutdown, PowerAnswer::Error, {PowerAction::PowerOff, true}, ExecuteOutcome::Error},
        {kActionReboot, PowerAnswer::Accepted, {PowerAction::Reboot, true}, ExecuteOutcome::Terminate},
        {kActionLogOff, PowerAnswer::Accepted, {PowerAction::LogOff, true}, ExecuteOutcome::Terminate},
        {kActionSuspend, PowerAnswer::Accepted, {PowerAction::Suspend, false}, ExecuteOutcome::GoesOn},
        {kActionSuspend, PowerAnswer::Refused, {PowerAction::Suspend, false}, ExecuteOutcome::Refused},
        {kActionSuspend, PowerAnswer::Error, {PowerAction::Suspend, false}, ExecuteOutcome::Error},
        {kActionHibernate, PowerAnswer::Accepted, {PowerAction::Hibernate, false}, ExecuteOutcome::GoesOn},
        {kActionHibernate, PowerAnswer::Refused, {PowerAction::Hibernate, false}, ExecuteOutcome::Refused},
        {kActionHibernate, PowerAnswer::Error, {PowerAction::Hibernate, false}, ExecuteOutcome::Error},
        {kActionLock, PowerAnswer::Accepted, {PowerAction::Lock, false}, ExecuteOutcome::GoesOn},
        {kActionLock, PowerAnswer::Refused, {PowerAction::Lock, false}, ExecuteOutcome::Refused},
        {kActionLock, PowerAnswer::Error, {PowerAction::Lock, false}, ExecuteOutcome::Error},
    };
    for (const Case& c : cases) {
        // A fresh fake per row, so requests holds just this row's request.
        FakePower power;
        power.answer = c.answer;
        std::vector<ExecuteOutcome> outcomes;
        ExecuteTask(Task(c.action, true, true), power, [&](ExecuteOutcome o) { outcomes.push_back(o); });
        EXPECT_EQ(power.requests, std::vector<PowerRequest>{c.request}) << "action " << c.action;
        // ASSERT, so a missing callback stops the row before outcomes[0] is read.
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], c.outcome) << "action " << c.action;
    }
}

// The whole table of actions: the first three through their flag word, the sleeps and the lock plain
// whatever the flags say, nothing for any other value.
TEST(RequestForTask, WholeTable) {
    for (TaskAction action : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 1000}) {
        for (bool force : {false, true}) {
            for (bool powerOff : {false, true}) {
                std::optional<PowerRequest> expected;
                if (action >= 1 && action <= 3) expected = RequestForFlags(ComposeExitFlags(action, force, powerOff));
                if (action == 4) expected = PowerRequest{PowerAction::Suspend, false};
                if (action == 5) expected = PowerRequest{PowerAction::Hibernate, false};
                if (action == 6) expected = PowerRequest{PowerAction::Lock, false};
                EXPECT_EQ(RequestForTask(Task(action, force, powerOff)), expected)
                    << "action " << action << " force " << force << " powerOff " << powerOff;
            }
        }
    }
    // Spelled out for the first three, so the table above does not just repeat the code.
    EXPECT_EQ(RequestForTask(Task(1, true, true)), (PowerRequest{PowerAction::PowerOff, true}));
    // Shutdown without power-off is Halt, and a log-off ignores the power-off flag, as the flag
    // table says.
    EXPECT_EQ(RequestForTask(Task(1, false, false)), (PowerRequest{PowerAction::Halt, false}));
    EXPECT_EQ(RequestForTask(Task(2, true, false)), (PowerRequest{PowerAction::Reboot, true}));
    EXPECT_EQ(RequestForTask(Task(3, false, true)), (PowerRequest{PowerAction::LogOff, false}));
}

// Each flag word of the table stands for one request; the rest for none.
TEST(RequestForFlags, WholeTable) {
    // The eight known words are one base action plus force, and plus power-off for shutdown; 3
    // mixes shutdown and reboot, 8, 10 and 12 carry power-off without shutdown, and 16 and the
    // all-bits word hold bits outside the table.
    struct Case {
        std::uint32_t flags;
        std::optional<PowerRequest> request;
    };
    const Case cases[] = {
        {0, PowerRequest{PowerAction::LogOff, false}},
        {4, PowerRequest{PowerAction::LogOff, true}},
        {1, PowerRequest{PowerAction::Halt, false}},
        {5, PowerRequest{PowerAction::Halt, true}},
        {9, PowerRequest{PowerAction::PowerOff, false}},
        {13, PowerRequest{PowerAction::PowerOff, true}},
        {2, PowerRequest{PowerAction::Reboot, false}},
        {6, PowerRequest{PowerAction::Reboot, true}},
        {3, std::nullopt},
        {8, std::nullopt},
        {10, std::nullopt},
        {12, std::nullopt},
        {16, std::nullopt},
        {0xffffffffu, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestForFlags(c.flags), c.request) << "flags " << c.flags;
}

TEST(ExecuteTask, SendsTheRequestOfTheComposedFlags) {
    // One fake serves all twelve combinations, so requests piles up and back() is the latest; the
    // final count of 12 shows each call sent exactly one request.
    FakePower power;
    power.answer = PowerAnswer::Refused;
    for (TaskAction action : {kActionShutdown, kActionReboot, kActionLogOff}) {
        for (bool force : {false, true}) {
            for (bool powerOff : {false, true}) {
                ExecuteTask(Task(action, force, powerOff), power, [](ExecuteOutcome) {});
                ASSERT_FALSE(power.requests.empty());
                EXPECT_EQ(power.requests.back(), RequestForFlags(ComposeExitFlags(action, force, powerOff)));
            }
        }
    }
    EXPECT_EQ(power.requests.size(), 12u);
}

// Even with a fake that would accept, actions without a request never reach it and report Refused
// once through the callback.
TEST(ExecuteTask, NoActionNeverReachesTheSystem) {
    for (TaskAction action : {0, 7, -1, 8, 1000}) {
        FakePower power;
        power.answer = PowerAnswer::Accepted;
        std::vector<ExecuteOutcome> outcomes;
        ExecuteTask(Task(action, true, true), power, [&](ExecuteOutcome o) { outcomes.push_back(o); });
        EXPECT_TRUE(power.requests.empty()) << "action " << action;
        EXPECT_EQ(outcomes, std::vector<ExecuteOutcome>{ExecuteOutcome::Refused}) << "action " << action;
    }
}

TEST(ExecuteTask, WaitsForALateAnswer) {
    FakePower power;
    // hold keeps the fake from answering, so ExecuteTask returns with the request sent but no
    // outcome yet; the callback fires only when Answer is called later. The power-off flag set
    // here does not reach the reboot request.
    power.hold = true;
    std::optional<ExecuteOutcome> outcome;
    ExecuteTask(Task(kActionReboot, false, true), power, [&](ExecuteOutcome o) { outcome = o; });
    EXPECT_EQ(power.requests, (std::vector<PowerRequest>{{PowerAction::Reboot, false}}));
    EXPECT_FALSE(outcome.has_value());
    power.Answer(PowerAnswer::Accepted);
    EXPECT_EQ(outcome, ExecuteOutcome::Terminate);
}

// A daily sleep or lock task is due again at its time of day: the day after the moment gone, or later
// when that one has gone by too; never before now, never the same moment twice.
TEST(NextDailyMoment, DailySleepAndLockTasksComeBackOnceADay) {
    // Builds moments in the task's month and year from day, time and milliseconds.
    const auto at = [](int day, int hour, int minute, int second = 0, int ms = 0) {
        return DateTime{TryEncodeDate(2026, 12, day)->ms + TryEncodeTime(hour, minute, second, ms)->ms};
    };
    TaskState task = Task(kActionSuspend, false, true);
    task.dueDate = *TryEncodeDate(2026, 12, 16);
    task.dueTime = *TryEncodeTime(22, 0, 0, 0);
    struct Case {
        const char* what;
        DateTime now;
        DateTime next;
    };
    // The rows show the rule: the next moment is the first daily due time strictly after both now
    // and the task's own due moment, so a clock set back before that moment still yields the
    // following day, and a millisecond past a due time moves to the day after.
    const Case cases[] = {
        {"answered at once", at(16, 22, 0, 0, 300), at(17, 22, 0)},
        {"answered once awake the next morning", at(17, 7, 30), at(17, 22, 0)},
        {"answered just before the next moment", at(17, 21, 59, 59, 999), at(17, 22, 0)},
        {"the next moment slept through", at(17, 22, 0, 0, 1), at(18, 22, 0)},
        {"three days asleep", at(19, 23, 15), at(20, 22, 0)},
        {"the clock set back an hour", at(16, 21, 0), at(17, 22, 0)},
        {"the clock set back two days", at(14, 12, 0), at(17, 22, 0)},
    };
    for (const Case& c : cases) {
        for (TaskAction action : {kActionSuspend, kActionHibernate, kActionLock}) {
            task.action = action;
            // The second argument marks the task as daily; suspend, hibernate and lock share one
            // rule.
            EXPECT_EQ(NextDailyMoment(task, true, c.now), c.next) << c.what << ", action " << action;
        }
    }
    // One-off sleep and lock tasks are done; the other actions never come back (the program ends, or
    // the task is cancelled).
    for (TaskAction action : {kActionSuspend, kActionHibernate, kActionLock}) {
        task.action = action;
        EXPECT_FALSE(NextDailyMoment(task, false, at(16, 22, 0, 0, 300))) << "action " << action;
    }
    // Here the daily flag is set, yet these actions still get no next moment.
    for (TaskAction action : {-1, 0, 1, 2, 3, 7}) {
        task.action = action;
        EXPECT_FALSE(NextDailyMoment(task, true, at(16, 22, 0, 0, 300))) << "action " << action;
    }
}

}  // namespace
}  // namespace vesperon
