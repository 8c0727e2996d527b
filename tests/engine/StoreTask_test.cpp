/*
 * Tests StoreTask, which takes a schedule that ComputeSchedule built from the dialog's inputs and
 * writes seven named values to a key-value store in a fixed order. It also sets the task's action
 * and, for an everyday schedule, renews the autostart entry through AutoRunner. The in-memory
 * store records each write in order and can refuse them all, and a local store refuses a single
 * name. Together they let the tests check the order, the texts per locale, the returned flag, and
 * what still happens when writes fail.
 */
#include "engine/Task.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/Autostart.h"
#include "tests/fakes/Fakes.h"

namespace vesperon {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

// Adds the encoded date's ms to the encoded time of day's ms. Both optionals are dereferenced, so
// every part must form a valid date and time.
DateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return {TryEncodeDate(y, mo, d)->ms + TryEncodeTime(h, mi, s, ms)->ms};
}

// The runner is built on the autostart fake, so its changes show in autostart.user and
// autostart.log. Autostart is declared before runner, so it is constructed first.
struct Fixture {
    testing::MemoryStore store;
    testing::FakeAutostart autostart;
    AutoRunner runner{autostart};
    TaskState task;
    bool stored = false;

    // A refusal fails the test with its message and returns from Accept before StoreTask is
    // called. Otherwise the returned flag is kept in stored.
    void Accept(const ScheduleInputs& in, DateTime now, const LocaleInfo& locale) {
        const auto r = ComputeSchedule(in, now, locale);
        ASSERT_TRUE(std::holds_alternative<ScheduledTask>(r)) << std::get<Refusal>(r).message;
        stored = StoreTask(in, std::get<ScheduledTask>(r), locale, store, runner, task);
    }
};

// Builds inputs for an at-time schedule; every other field keeps its default.
ScheduleInputs AtTime(std::string hour, std::string minute, std::string designator, DayChoice day) {
    ScheduleInputs in;
    in.hourText = std::move(hour);
    in.minuteText = std::move(minute);
    in.designatorText = std::move(designator);
    in.dayChoice = day;
    return in;
}

// At 14:00 on Wednesday 16 December, Friday falls two days later, so sd_date is 12/18/2026. Only
// the seven sd_ values are written, and a task that is not daily leaves autostart alone.
TEST(StoreTask, WritesTheTaskInOrder) {
    Fixture f;
    ScheduleInputs in = AtTime("9", "30", "PM", DayChoice::OnFriday);
    in.force = true;
    in.powerOff = false;
    in.checkedAction = kActionReboot;
    // A value already in the store must survive StoreTask unchanged.
    f.store.values["opt_sounds"] = "0";
    f.Accept(in, At(2026, 12, 16, 14, 0, 0), LocaleInfo::English());
    EXPECT_EQ(f.store.writes, (Writes{{"sd_time", "9:30:00 PM"},
                                      {"sd_date", "12/18/2026"},
                                      {"sd_day", "6"},
                                      {"sd_force", "1"},
                                      {"sd_poweroff", "0"},
                                      {"sd_daily", "0"},
                                      {"sd_task", "2"}}));
    EXPECT_TRUE(f.stored);
    EXPECT_EQ(f.task.action, kActionReboot);
    EXPECT_TRUE(f.autostart.log.empty());
    EXPECT_EQ(f.store.values["opt_sounds"], "0");
    EXPECT_EQ(f.store.values.count("opt_autoload"), 0u);
}

// A delay of one day from 14:05:33.250 on 31 December crosses the year end into 1 January 2027.
// The German texts use 24-hour time and day.month.year.
TEST(StoreTask, GermanTextsAndADelayKeepingMilliseconds) {
    Fixture f;
    ScheduleInputs in;
    in.atTimeMode = false;
    in.dayListEnabled = false;
    in.countText = "1";
    in.unit = DelayUnit::Days;
    in.checkedAction = kActionLogOff;
    f.Accept(in, At(2026, 12, 31, 14, 5, 33, 250), LocaleInfo::German());
    EXPECT_EQ(f.store.writes, (Writes{{"sd_time", "14:05:33"},
                                      {"sd_date", "01.01.2027"},
                                      {"sd_day", "6"},
                                      {"sd_force", "0"},
                                      {"sd_poweroff", "1"},
                                      {"sd_daily", "0"},
                                      {"sd_task", "3"}}));
}

// Load() reads the entry before the schedule is stored. At 8:00 a 7:00 AM everyday task falls on
// the next day, 12/17/2026.
TEST(StoreTask, EverydaySwitchesTheAutostartEntryOffThenOn) {
    for (const bool entryBefore : {false, true}) {
        Fixture f;
        f.autostart.user = entryBefore;
        f.runner.Load();
        ScheduleInputs in = AtTime("7", "00", "AM", DayChoice::Everyday);
        f.Accept(in, At(2026, 12, 16, 8, 0, 0), LocaleInfo::English());
        EXPECT_EQ(f.store.values["sd_daily"], "1");
        EXPECT_EQ(f.store.values["sd_date"], "12/17/2026");
        // Off then on: an existing entry is removed and written again; a missing one is only written.
        const std::vector<std::string> expected =
            entryBefore ? std::vector<std::string>{"remove", "write"} : std::vector<std::string>{"write"};
        EXPECT_EQ(f.autostart.log, expected) << entryBefore;
        EXPECT_TRUE(f.autostart.user);
        EXPECT_TRUE(f.runner.AutoRun());
        EXPECT_EQ(f.store.writes.back().first, "sd_task");
    }
}

// Everyday makes a daily task only with both at-time mode and the day list enabled. The three
// other combinations store sd_daily 0 and never touch autostart, and the ten-minute count gives
// the delay schedules something valid.
TEST(StoreTask, EverydayShownOnlyInDelayModeIsNotDaily) {
    struct Case {
        bool atTimeMode;
        bool listEnabled;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        Fixture f;
        ScheduleInputs in = AtTime("7", "00", "AM", DayChoice::Everyday);
        in.atTimeMode = c.atTimeMode;
        in.dayListEnabled = c.listEnabled;
        in.countText = "10";
        in.unit = DelayUnit::Minutes;
        f.Accept(in, At(2026, 12, 16, 8, 0, 0), LocaleInfo::English());
        EXPECT_EQ(f.store.values["sd_daily"], "0") << c.atTimeMode << c.listEnabled;
        EXPECT_TRUE(f.autostart.log.empty());
    }
}

// With no radio checked the previous action is kept, and sd_task stores that action's number,
// kActionNone included.
TEST(StoreTask, NoActionCheckedKeepsAndStoresThePreviousOne) {
    for (const TaskAction previous : {kActionNone, kActionShutdown, kActionLogOff}) {
        Fixture f;
        f.task.action = previous;
        ScheduleInputs in = AtTime("11", "00", "PM", DayChoice::Tomorrow);
        in.checkedAction = kActionNone;
        f.Accept(in, At(2026, 12, 16, 8, 0, 0), LocaleInfo::English());
        EXPECT_EQ(f.task.action, previous);
        EXPECT_EQ(f.store.values["sd_task"], std::to_string(previous));
    }
}

TEST(StoreTask, EveryActionOfTheDialogIsStoredAsItsNumber) {
    for (const TaskAction action :
         {kActionShutdown, kActionReboot, kActionLogOff, kActionSuspend, kActionHibernate, kActionLock}) {
        Fixture f;
        ScheduleInputs in = AtTime("11", "00", "PM", DayChoice::Everyday);
        in.checkedAction = action;
        f.Accept(in, At(2026, 12, 16, 8, 0, 0), LocaleInfo::English());
        EXPECT_EQ(f.task.action, action);
        EXPECT_EQ(f.store.values["sd_task"], std::to_string(action));
    }
    // A value no radio stands for keeps the previous action, as no radio checked does.
    Fixture f;
    f.task.action = kActionReboot;
    ScheduleInputs in = AtTime("11", "00", "PM", DayChoice::Tomorrow);
    in.checkedAction = 7;
    f.Accept(in, At(2026, 12, 16, 8, 0, 0), LocaleInfo::English());
    // Reboot is stored as 2, as the first test shows.
    EXPECT_EQ(f.store.values["sd_task"], "2");
}

// Every write is still tried and recorded, though none is kept and StoreTask returns false. The
// action and the autostart entry are set regardless.
TEST(StoreTask, FailedWritesStillSetTheAction) {
    Fixture f;
    f.store.failWrites = true;
    ScheduleInputs in = AtTime("11", "00", "PM", DayChoice::Everyday);
    in.checkedAction = kActionShutdown;
    f.Accept(in, At(2026, 12, 16, 8, 0, 0), LocaleInfo::English());
    EXPECT_FALSE(f.stored);
    EXPECT_EQ(f.store.writes.size(), 7u);
    EXPECT_TRUE(f.store.values.empty());
    EXPECT_EQ(f.task.action, kActionShutdown);
    EXPECT_TRUE(f.autostart.user);
}

// Refuses the writes of one value only, as a store may when that value alone makes the file too big.
class RefusingOne final : public KeyValueStore {
public:
    explicit RefusingOne(std::string refused) : refused_(std::move(refused)) {}
    std::map<std::string, std::string, std::less<>> values;
    // Reads find nothing, so StoreTask works here without earlier values.
    std::optional<std::string> ReadString(std::string_view) const override { return std::nullopt; }
    // Writes to the refused name store nothing and return false; any other name is kept.
    bool WriteString(std::string_view name, std::string_view text) override {
        if (name == refused_) return false;
        values[std::string(name)] = std::string(text);
        return true;
    }

private:
    std::string refused_;
};

// "none" matches no name, so nothing is refused: StoreTask returns true and all seven values are
// stored. Refusing any one name leaves the other six written and makes StoreTask return false.
TEST(StoreTask, AnyOneValueNotStoredIsReportedAndTheRestAreStillWritten) {
    const std::vector<std::string> names = {"sd_time",     "sd_date",  "sd_day",  "sd_force",
                                            "sd_poweroff", "sd_daily", "sd_task", "none"};
    for (const std::string& refused : names) {
        RefusingOne store(refused);
        testing::FakeAutostart autostart;
        AutoRunner runner{autostart};
        TaskState task;
        ScheduleInputs in = AtTime("11", "00", "PM", DayChoice::Everyday);
        in.checkedAction = kActionReboot;
        const auto r = ComputeSchedule(in, At(2026, 12, 16, 8, 0, 0), LocaleInfo::English());
        ASSERT_TRUE(std::holds_alternative<ScheduledTask>(r));
        EXPECT_EQ(StoreTask(in, std::get<ScheduledTask>(r), LocaleInfo::English(), store, runner, task),
                  refused == "none")
            << refused;
        EXPECT_EQ(store.values.size(), refused == "none" ? 7u : 6u) << refused;
        EXPECT_EQ(task.action, kActionReboot) << refused;
        EXPECT_TRUE(autostart.user) << refused;
    }
}

}  // namespace
}  // namespace vesperon
