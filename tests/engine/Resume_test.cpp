/*
 * Drives start-up against an in-memory settings store and a fake clock, and checks which stored
 * daily task is resumed and which options end up set. Startup runs the steps in the window's
 * order: start defaults, then CheckDaily, then ResumeTask only when the check asks for it, then
 * RestoreSettings. An error from CheckDaily ends the sequence before the options are restored.
 * Each test changes one stored value, the clock time or the locale, then compares the task and
 * option fields afterwards, including fields ResumeTask wrote before it gave up.
 */
#include "engine/Resume.h"
#include "engine/DateTimeText.h"

#include <gtest/gtest.h>

#include "fakes/Fakes.h"

namespace vesperon {
namespace {

using testing::FakeClock;
using testing::MemoryStore;

// What start-up does with the settings, as the main window runs it.
struct Startup {
    TaskState task;
    // Starts with everything off, so the tests can see that start-up itself turns sounds, warning
    // and autoLoad on when nothing is stored.
    AppOptions options{false, false, false};
    DailyCheck daily;
    bool resumed = false;

    void Run(const MemoryStore& store, const Clock& clock, const LocaleInfo& locale) {
        ApplyStartDefaults(options, task);
        daily = CheckDaily(store);
        // Returning here skips RestoreSettings, so the options keep their start defaults. The
        // failure table expects warning on for the non-integer sd_daily rows, even though opt_warn
        // is stored as 0.
        if (daily.errorText) return;
        // ResumeTask can leave some task fields filled in even when it returns false.
        if (daily.resume) resumed = ResumeTask(store, clock, locale, task, options);
        RestoreSettings(store, options);
    }
};

// A complete, valid daily task: daily on, action 2, power-off 0, force 1, the given time text,
// sounds on and warning off.
MemoryStore DailyTask(const char* time) {
    MemoryStore store;
    store.values = {{"sd_daily", "1"}, {"sd_task", "2"},    {"sd_poweroff", "0"}, {"sd_force", "1"},
                    {"sd_time", time}, {"opt_sounds", "1"}, {"opt_warn", "0"}};
    return store;
}

TEST(Resume, NoSettingsAtAllGivesDefaults) {
    MemoryStore store;
    FakeClock clock;
    Startup s;
    s.Run(store, clock, LocaleInfo::English());
    EXPECT_FALSE(s.resumed);
    EXPECT_FALSE(s.daily.errorText);
    EXPECT_TRUE(s.options.sounds);
    EXPECT_TRUE(s.options.warning);
    EXPECT_TRUE(s.options.autoLoad);
    EXPECT_EQ(s.task.action, 0);
    EXPECT_FALSE(s.task.force);
    EXPECT_TRUE(s.task.powerOff);
}

TEST(Resume, DueTodayWhileAheadTomorrowFromTheStoredTimeOn) {
    struct Case {
        int hour, minute, second, ms;
        int daysAhead;
    };
    // The stored time is 21:00 on the last day of the year. Any clock time before it, up to
    // 20:59:59.999 and including midnight, keeps the task due today. From 21:00:00.000 on, the
    // exact moment included, it is due the next day, which here falls in the next year.
    const Case cases[] = {
        {20, 15, 0, 0, 0}, {20, 59, 59, 999, 0}, {21, 0, 0, 0, 1},
        {21, 0, 0, 1, 1},  {23, 59, 59, 999, 1}, {0, 0, 0, 0, 0},
    };
    for (const LocaleInfo& locale : {LocaleInfo::English(), LocaleInfo::German()}) {
        // The time is formatted in the same locale that reads it back, so each locale's own long
        // time style is covered.
        const std::string stored = LongTimeText(TryEncodeTime(21, 0, 0, 0).value(), locale);
        const MemoryStore store = DailyTask(stored.c_str());
        for (const Case& c : cases) {
            FakeClock clock;
            clock.Set(2026, 12, 31, c.hour, c.minute, c.second, c.ms);
            Startup s;
            s.Run(store, clock, locale);
            ASSERT_TRUE(s.resumed) << stored;
            EXPECT_EQ(s.task.dueTime, TryEncodeTime(21, 0, 0, 0).value()) << stored;
            EXPECT_EQ(s.task.dueDate, DateTime::FromDays(clock.now.Days() + c.daysAhead))
                << stored << " at " << c.hour << ":" << c.minute << ":" << c.second << "." << c.ms;
            EXPECT_EQ(s.task.action, 2);
            EXPECT_FALSE(s.task.powerOff);
            EXPECT_TRUE(s.task.force);
            EXPECT_TRUE(s.options.sounds);
            EXPECT_FALSE(s.options.warning);
        }
    }
}

TEST(Resume, TwelveAndTwentyFourHourTexts) {
    FakeClock clock;
    clock.Set(2026, 6, 1, 8, 0, 0);
    struct Case {
        LocaleInfo locale;
        const char* stored;
        bool resumes;
        int hour;
    };
    // A stored time is read in either the 12-hour or the 24-hour style, whatever the locale.
    // 12:00:00 AM gives hour 0, and an hour outside the style's range (13 with PM, or 25) stops
    // the resume.
    const Case cases[] = {
        {LocaleInfo::English(), "9:00:00 PM", true, 21}, {LocaleInfo::English(), "12:00:00 AM", true, 0},
        {LocaleInfo::English(), "21:00:00", true, 21},   {LocaleInfo::English(), "13:00:00 PM", false, 0},
        {LocaleInfo::German(), "21:00:00", true, 21},    {LocaleInfo::German(), "9:00:00 PM", true, 21},
        {LocaleInfo::German(), "25:00:00", false, 0},
    };
    for (const Case& c : cases) {
        Startup s;
        s.Run(DailyTask(c.stored), clock, c.locale);
        EXPECT_EQ(s.resumed, c.resumes) << c.stored;
        if (c.resumes) {
            EXPECT_EQ(s.task.dueTime, TryEncodeTime(c.hour, 0, 0, 0).value()) << c.stored;
        }
    }
}

// Each row breaks one stored value of an otherwise valid daily task.
TEST(Resume, FailureTable) {
    FakeClock clock;
    clock.Set(2026, 6, 1, 8, 0, 0);
    struct Row {
        const char* name;
        const char* value;  // nullptr: the value is missing
        bool resumed;
        int action;  // what the task fields hold afterwards
        bool powerOff;
        bool force;
        bool sounds;
        bool warning;
        const char* error;
    };
    // The rows show the order of ResumeTask's reads. A bad sd_task leaves action at 0, but a bad
    // sd_poweroff already has action 2, a bad sd_force also has powerOff false, and a bad sd_time
    // has force true as well. sd_daily resumes only on 1, with spaces around it allowed. Other
    // integers skip the resume quietly, while non-integers raise an error. A missing opt_sounds
    // also leaves warning on.
    const Row rows[] = {
        {"sd_daily", nullptr, false, 0, true, false, true, false, nullptr},
        {"sd_daily", "", false, 0, true, false, true, false, nullptr},
        {"sd_daily", "0", false, 0, true, false, true, false, nullptr},
        {"sd_daily", "2", false, 0, true, false, true, false, nullptr},
        {"sd_daily", " 1 ", true, 2, false, true, true, false, nullptr},
        {"sd_daily", "yes", false, 0, true, false, true, true, "'yes' is not a valid integer value."},
        {"sd_daily", "1.0", false, 0, true, false, true, true, "'1.0' is not a valid integer value."},
        {"sd_task", nullptr, false, 0, true, false, true, false, nullptr},
        {"sd_task", "x", false, 0, true, false, true, false, nullptr},
        {"sd_task", "7", true, 7, false, true, true, false, nullptr},
        {"sd_task", "4", true, 4, false, true, true, false, nullptr},
        {"sd_task", "5", true, 5, false, true, true, false, nullptr},
        {"sd_task", "6", true, 6, false, true, true, false, nullptr},
        {"sd_poweroff", nullptr, false, 2, true, false, true, false, nullptr},
        {"sd_poweroff", "on", false, 2, true, false, true, false, nullptr},
        {"sd_poweroff", "2", true, 2, false, true, true, false, nullptr},
        {"sd_force", nullptr, false, 2, false, false, true, false, nullptr},
        {"sd_force", "-", false, 2, false, false, true, false, nullptr},
        {"sd_time", nullptr, false, 2, false, true, true, false, nullptr},
        {"sd_time", "", false, 2, false, true, true, false, nullptr},
        {"sd_time", "9:61:00 PM", false, 2, false, true, true, false, nullptr},
        {"sd_time", "noon", false, 2, false, true, true, false, nullptr},
        {"opt_sounds", nullptr, true, 2, false, true, true, true, nullptr},
        {"opt_sounds", "0", true, 2, false, true, false, false, nullptr},
        {"opt_warn", nullptr, true, 2, false, true, true, true, nullptr},
        {"opt_warn", "1", true, 2, false, true, true, true, nullptr},
    };
    for (const Row& row : rows) {
        MemoryStore store = DailyTask("9:00:00 PM");
        // A null value removes the key rather than storing an empty string, which has its own row.
        if (row.value) {
            store.values[row.name] = row.value;
        } else {
            store.values.erase(row.name);
        }
        Startup s;
        s.Run(store, clock, LocaleInfo::English());
        const std::string where = std::string(row.name) + "=" + (row.value ? row.value : "(missing)");
        EXPECT_EQ(s.resumed, row.resumed) << where;
        EXPECT_EQ(s.task.action, row.action) << where;
        EXPECT_EQ(s.task.powerOff, row.powerOff) << where;
        EXPECT_EQ(s.task.force, row.force) << where;
        EXPECT_EQ(s.options.sounds, row.sounds) << where;
        EXPECT_EQ(s.options.warning, row.warning) << where;
        EXPECT_EQ(s.daily.errorText.value_or(""), row.error ? row.error : "") << where;
    }
}

// The error box shows the stored value; a huge one is cut, so the box stays readable.
TEST(Resume, TheDailyErrorShowsAtMost64CharactersOfTheValue) {
    const std::string x64(64, 'x');
    // The limit counts characters, not bytes: 65 two-byte characters, 130 bytes, are cut to 64
    // characters.
    const std::string ae32 = [] {
        std::string text;
        for (int i = 0; i < 32; ++i) text += "\xC3\xA4";  // ä, two bytes each
        return text;
    }();
    // A value longer than 64 characters keeps its first 64 and gets the marker bytes appended. A
    // line break, whether CR LF or a lone LF, cuts the value there even when it is short. Markup
    // is quoted unchanged.
    const struct {
        const char* what;
        std::string value;
        std::string shown;
    } rows[] = {
        {"short", "abc", "abc"},
        {"markup is kept as it is", "<b>1</b>", "<b>1</b>"},
        {"64 characters", x64, x64},
        {"65 characters", x64 + "y", x64 + "\xE2\x80\xA6"},
        {"a long value", std::string(1000, 'z'), std::string(64, 'z') + "\xE2\x80\xA6"},
        {"cut between characters, not bytes", ae32 + ae32 + "\xC3\xA4", ae32 + ae32 + "\xE2\x80\xA6"},
        {"cut at a line break", "ab\r\ncd", "ab\xE2\x80\xA6"},
        {"cut at a lone line feed", "ab\ncd", "ab\xE2\x80\xA6"},
    };
    for (const auto& row : rows) {
        MemoryStore store;
        store.values["sd_daily"] = row.value;
        const DailyCheck daily = CheckDaily(store);
        EXPECT_FALSE(daily.resume) << row.what;
        EXPECT_EQ(daily.errorText.value_or(""), "'" + row.shown + "' is not a valid integer value.") << row.what;
    }
}

TEST(Resume, NotAStringValueReadsAsMissing) {
    FakeClock clock;
    MemoryStore store = DailyTask("9:00:00 PM");
    // With sd_task flagged as not a string, start-up behaves as when sd_task is missing: no
    // resume, and action stays 0.
    store.notAString["sd_task"] = true;
    Startup s;
    s.Run(store, clock, LocaleInfo::English());
    EXPECT_FALSE(s.resumed);
    EXPECT_EQ(s.task.action, 0);
}

TEST(Resume, OptionsAreRestoredWithoutADailyTask) {
    FakeClock clock;
    MemoryStore store;
    store.values = {{"opt_sounds", "1"}, {"opt_warn", "0"}};
    Startup s;
    s.Run(store, clock, LocaleInfo::English());
    EXPECT_TRUE(s.options.sounds);
    EXPECT_FALSE(s.options.warning);
    // Start-up only reads; the fake's write list stays empty.
    EXPECT_TRUE(store.writes.empty()) << "start-up writes nothing";
}

}  // namespace
}  // namespace vesperon
