/*
 * Tests the idle-rule side of the engine. ComputeIdleRule turns the dialog's count text and unit
 * into a rule counted in minutes, or into a refusal. StoreIdleTask and StoreTask write settings
 * into a fake store and switch the autostart entry through an AutoRunner. StoredIdleRule and
 * ResumeIdleTask read the rule and its action back from stored text. The store fake keeps current
 * text in values and records every write, in order, in writes, so the tests can check both the
 * final state and the exact sequence.
 */
#include "engine/IdleStore.h"

#include <gtest/gtest.h>

#include "engine/Autostart.h"
#include "tests/fakes/Fakes.h"

namespace vesperon {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

// Hours are converted to minutes: "2" hours gives 120 and "999" hours gives 999 * 60 = 59940. A
// leading plus sign is accepted. 0, negatives and 1000 fall outside 1..999 and get the range
// message, while text that is not a plain number, such as "1h" or "", gets the generic one.
TEST(ComputeIdleRule, TheDialogsCountAndUnit) {
    struct Case {
        const char* count;
        IdleUnit unit;
        bool respect;
        std::optional<IdleRule> rule;
        const char* refusal;
    };
    const Case cases[] = {
        {"90", IdleUnit::Minutes, false, IdleRule{90, false}, nullptr},
        {"1", IdleUnit::Minutes, true, IdleRule{1, true}, nullptr},
        {"2", IdleUnit::Hours, false, IdleRule{120, false}, nullptr},
        {"999", IdleUnit::Hours, false, IdleRule{999 * 60, false}, nullptr},
        {"+5", IdleUnit::Minutes, false, IdleRule{5, false}, nullptr},
        {"0", IdleUnit::Minutes, false, std::nullopt, "Value must be between 1 and 999."},
        {"-5", IdleUnit::Hours, false, std::nullopt, "Value must be between 1 and 999."},
        {"1000", IdleUnit::Minutes, false, std::nullopt, "Value must be between 1 and 999."},
        {"", IdleUnit::Minutes, false, std::nullopt, "Please check your input."},
        {"1h", IdleUnit::Hours, false, std::nullopt, "Please check your input."},
    };
    for (const Case& c : cases) {
        ScheduleInputs in;
        in.idleCountText = c.count;
        in.idleUnit = c.unit;
        in.respectInhibitors = c.respect;
        const auto r = ComputeIdleRule(in);
        // A row with an expected rule must yield the IdleRule alternative. Any other row must
        // yield a Refusal whose focus is the count field, so the dialog can put the cursor there.
        if (c.rule) {
            ASSERT_TRUE(std::holds_alternative<IdleRule>(r)) << c.count;
            EXPECT_EQ(std::get<IdleRule>(r), *c.rule) << c.count;
        } else {
            ASSERT_TRUE(std::holds_alternative<Refusal>(r)) << c.count;
            EXPECT_EQ(std::get<Refusal>(r).message, c.refusal) << c.count;
            EXPECT_EQ(std::get<Refusal>(r).focus, FocusTarget::IdleCount) << c.count;
        }
    }
}

// runner is built from a reference to autostart, so autostart must stay declared above it, because
// members are initialised in declaration order.
struct Stored {
    testing::MemoryStore store;
    testing::FakeAutostart autostart;
    AutoRunner runner{autostart};
    TaskState task;
};

TEST(StoreIdleTask, WritesItsValuesAndSwitchesTheEntryOn) {
    Stored s;
    // The old daily flag must be cleared, which is why the expected writes contain sd_daily "0".
    s.store.values["sd_daily"] = "1";  // an "Everyday" task before: the rule takes its place
    s.store.values["sd_time"] = "9:30:00 PM";
    s.autostart.user = true;  // an entry from an older program: rewritten to name this one
    // Load is called before storing, so the runner starts from the fake's existing user entry. The
    // log then shows that entry removed and a new one written.
    s.runner.Load();
    EXPECT_TRUE(StoreIdleTask({90, true}, kActionSuspend, false, true, s.store, s.runner, s.task));
    // The whole write sequence is compared, order included: the flags first, then the task code,
    // the minutes and the inhibitor flag.
    EXPECT_EQ(s.store.writes, (Writes{{"sd_force", "0"},
                                      {"sd_poweroff", "1"},
                                      {"sd_daily", "0"},
                                      {"sd_task", "4"},
                                      {"sd_idle", "90"},
                                      {"sd_idle_inhibit", "1"}}));
    EXPECT_EQ(s.task.action, kActionSuspend);
    EXPECT_EQ(s.autostart.log, (std::vector<std::string>{"remove", "write"}));
    // sd_time never appears among the writes, so the old time text survives untouched.
    EXPECT_EQ(s.store.values["sd_time"], "9:30:00 PM");  // left as it was
    // With writes failing the call reports false, yet the next check shows the in-memory task
    // still takes the new action.
    s.store.failWrites = true;
    EXPECT_FALSE(StoreIdleTask({90, false}, kActionShutdown, false, true, s.store, s.runner, s.task));
    EXPECT_EQ(s.task.action, kActionShutdown);  // the task is set all the same
}

// A clock task stored after an idle rule: the rule must not come back at the next start. A file
// that never had one keeps exactly what it held.
TEST(StoreTask, ForgetsAStoredIdleRuleAndOnlyThen) {
    // Three starting files: no sd_idle key, a stored "0", and a live rule of "90". Only the live
    // rule should cause a final write of sd_idle "0". A missing key must stay missing rather than
    // be created.
    for (const char* before : {"", "0", "90"}) {
        Stored s;
        if (*before) s.store.values["sd_idle"] = before;
        ScheduleInputs in;
        in.atTimeMode = false;
        in.countText = "5";
        in.unit = DelayUnit::Minutes;
        const auto computed = ComputeSchedule(in, {TryEncodeDate(2026, 12, 16)->ms}, LocaleInfo::English());
        ASSERT_TRUE(std::holds_alternative<ScheduledTask>(computed));
        EXPECT_TRUE(StoreTask(in, std::get<ScheduledTask>(computed), LocaleInfo::English(), s.store, s.runner, s.task));
        const bool forgot = s.store.writes.back() == std::pair<std::string, std::string>{"sd_idle", "0"};
        EXPECT_EQ(forgot, std::string(before) == "90") << before;
        EXPECT_EQ(s.store.values.count("sd_idle"), *before ? 1u : 0u) << before;
        // In every case no rule reads back, because "0" is outside the accepted range and an
        // absent key gives none.
        EXPECT_EQ(StoredIdleRule(s.store), std::nullopt) << before;
    }
}

// Surrounding blanks are allowed, as " 45 " shows. The upper bound is 59940 minutes, which is 999
// hours, so 59941 is rejected.
TEST(StoredIdleRule, ReadsOnlyAWholeNumberOfMinutesInRange) {
    const std::pair<const char*, std::optional<IdleRule>> cases[] = {
        {"90", IdleRule{90, false}},
        {" 45 ", IdleRule{45, false}},
        {"59940", IdleRule{59940, false}},
        {"59941", std::nullopt},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"1h", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, rule] : cases) {
        testing::MemoryStore store;
        store.values["sd_idle"] = text;
        EXPECT_EQ(StoredIdleRule(store), rule) << text;
    }
    testing::MemoryStore respecting;
    respecting.values = {{"sd_idle", "30"}, {"sd_idle_inhibit", "1"}};
    EXPECT_EQ(StoredIdleRule(respecting), (IdleRule{30, true}));
    // Only the exact text "1" sets the inhibitor flag; any other text reads as not respecting
    // inhibitors.
    respecting.values["sd_idle_inhibit"] = "yes";  // not a flag: not respected
    EXPECT_EQ(StoredIdleRule(respecting), (IdleRule{30, false}));
}

TEST(ResumeIdleTask, TheRuleWithItsActionAndFlags) {
    struct Case {
        std::map<std::string, std::string, std::less<>> values;
        std::optional<IdleRule> rule;
        TaskAction action;
    };
    // Task code "4" with sd_poweroff "1" resumes as suspend, and "1" with sd_force "1" as
    // shutdown. Code "7" gives no rule and no action. A bad sd_poweroff "x" gives no rule, but the
    // action has already been set to shutdown. Without sd_idle nothing is resumed.
    const Case cases[] = {
        {{{"sd_idle", "90"}, {"sd_task", "4"}, {"sd_poweroff", "1"}, {"sd_force", "0"}},
         IdleRule{90, false},
         kActionSuspend},
        {{{"sd_idle", "90"}, {"sd_task", "1"}, {"sd_poweroff", "0"}, {"sd_force", "1"}, {"sd_idle_inhibit", "1"}},
         IdleRule{90, true},
         kActionShutdown},
        // Nothing to do: a rule that would ask nothing is none.
        {{{"sd_idle", "90"}, {"sd_task", "7"}, {"sd_poweroff", "1"}, {"sd_force", "0"}}, std::nullopt, kActionNone},
        {{{"sd_idle", "90"}, {"sd_task", "1"}, {"sd_poweroff", "x"}, {"sd_force", "0"}}, std::nullopt, kActionShutdown},
        {{{"sd_task", "1"}, {"sd_poweroff", "1"}, {"sd_force", "0"}}, std::nullopt, kActionNone},
    };
    for (const Case& c : cases) {
        testing::MemoryStore store;
        store.values = c.values;
        TaskState task;
        AppOptions options;
        EXPECT_EQ(ResumeIdleTask(store, task, options), c.rule);
        EXPECT_EQ(task.action, c.action);
    }
}

}  // namespace
}  // namespace vesperon
