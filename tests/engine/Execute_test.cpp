#include "engine/Execute.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fakes/Fakes.h"

namespace vesperon {
namespace {

using testing::FakePower;

TEST(ComposeExitFlags, WholeTable) {
    struct Case {
        TaskAction action;
        bool force, powerOff;
        std::uint32_t flags;
    };
    const Case cases[] = {
        // Shutdown: power-off and force both count.
        {1, false, false, 1}, {1, true, false, 5}, {1, false, true, 9}, {1, true, true, 13},
        // Reboot and log off: power-off never does.
        {2, false, false, 2}, {2, false, true, 2}, {2, true, false, 6}, {2, true, true, 6},
        {3, false, false, 0}, {3, false, true, 0}, {3, true, false, 4}, {3, true, true, 4},
        // Any other action reads as a plain log-off, force or not.
        {0, false, false, 0}, {0, false, true, 0}, {0, true, false, 0}, {0, true, true, 0},
        {7, true, true, 0},   {-1, true, false, 0}, {4, false, true, 0}, {1000, true, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComposeExitFlags(c.action, c.force, c.powerOff), c.flags)
            << "action " << c.action << " force " << c.force << " powerOff " << c.powerOff;
    }
    // Named flags, as the request expects them.
    EXPECT_EQ(ComposeExitFlags(kActionShutdown, true, true), EWX_SHUTDOWN | EWX_FORCE | EWX_POWEROFF);
    EXPECT_EQ(ComposeExitFlags(kActionReboot, true, false), EWX_REBOOT | EWX_FORCE);
}

TaskState Task(TaskAction action, bool force, bool powerOff) {
    TaskState task;
    task.action = action;
    task.force = force;
    task.powerOff = powerOff;
    return task;
}

TEST(ExecuteTask, AnswerBecomesOutcome) {
    struct Case {
        PowerAnswer answer;
        ExecuteOutcome outcome;
    };
    const Case cases[] = {
        {PowerAnswer::Accepted, ExecuteOutcome::Terminate},
        {PowerAnswer::Refused, ExecuteOutcome::Refused},
        {PowerAnswer::Error, ExecuteOutcome::Error},
    };
    for (const Case& c : cases) {
        FakePower power;
        power.answer = c.answer;
        std::vector<ExecuteOutcome> outcomes;
        ExecuteTask(Task(kActionShutdown, true, true), power, [&](ExecuteOutcome o) { outcomes.push_back(o); });
        EXPECT_EQ(power.requests, (std::vector<PowerRequest>{{PowerAction::PowerOff, true}}));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], c.outcome);
    }
}

// Each flag word of the table stands for one request; the rest for none.
TEST(RequestForFlags, WholeTable) {
    struct Case {
        std::uint32_t flags;
        std::optional<PowerRequest> request;
    };
    const Case cases[] = {
        {0, PowerRequest{PowerAction::LogOff, false}},  {4, PowerRequest{PowerAction::LogOff, true}},
        {1, PowerRequest{PowerAction::Halt, false}},    {5, PowerRequest{PowerAction::Halt, true}},
        {9, PowerRequest{PowerAction::PowerOff, false}}, {13, PowerRequest{PowerAction::PowerOff, true}},
        {2, PowerRequest{PowerAction::Reboot, false}},  {6, PowerRequest{PowerAction::Reboot, true}},
        {3, std::nullopt}, {8, std::nullopt}, {10, std::nullopt}, {12, std::nullopt}, {16, std::nullopt},
        {0xffffffffu, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestForFlags(c.flags), c.request) << "flags " << c.flags;
}

TEST(ExecuteTask, SendsTheRequestOfTheComposedFlags) {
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

TEST(ExecuteTask, NoActionNeverReachesTheSystem) {
    for (TaskAction action : {0, 7, -1, 4}) {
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
    power.hold = true;
    std::optional<ExecuteOutcome> outcome;
    ExecuteTask(Task(kActionReboot, false, true), power, [&](ExecuteOutcome o) { outcome = o; });
    EXPECT_EQ(power.requests, (std::vector<PowerRequest>{{PowerAction::Reboot, false}}));
    EXPECT_FALSE(outcome.has_value());
    power.Answer(PowerAnswer::Accepted);
    EXPECT_EQ(outcome, ExecuteOutcome::Terminate);
}

}  // namespace
}  // namespace vesperon
