// Thousands of mangled settings files read and written through the settings file, and read as the
// start-up reads them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/RegText.h"
#include "engine/Resume.h"
#include "platform/linux/SettingsFile.h"
#include "tests/fakes/Fakes.h"
#include "tests/platform/Mangler.h"
#include "tests/platform/SettingsTestFiles.h"

namespace vesperon {
namespace {

using testing::Listing;
using testing::ReadFile;
using testing::WriteFile;

std::string Trimmed(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return std::string(text);
}

// The file as the start-up sees it: reads counted, and any write too (the start-up writes nothing).
class WatchedStore final : public KeyValueStore {
public:
    explicit WatchedStore(const KeyValueStore& inner) : inner_(inner) {}
    mutable int reads = 0;
    int writes = 0;

    std::optional<std::string> ReadString(std::string_view name) const override {
        ++reads;
        return inner_.ReadString(name);
    }
    bool WriteString(std::string_view, std::string_view) override {
        ++writes;
        return false;
    }

private:
    const KeyValueStore& inner_;
};

struct StartUpCounts {
    int errorBox = 0;
    int resumed = 0;
    int plain = 0;
};

// What the main window does with the settings while it is made: defaults, the daily check, then
// the task and the options. Checks that what it took is what the file says (stored: the values as
// read on their own).
using Stored = std::function<std::string(std::string_view name)>;
void CheckStartUp(const KeyValueStore& file, const Stored& stored, const LocaleInfo& locale,
                  const testing::FakeClock& clock, StartUpCounts& counts, int index) {
    WatchedStore store(file);
    AppOptions options;
    TaskState task;
    ApplyStartDefaults(options, task);
    const DailyCheck daily = CheckDaily(store);
    const std::string dailyText = stored(setting::sd_daily);
    const std::optional<std::int32_t> dailyNumber = StrToInt(dailyText);
    if (daily.errorText) {
        ++counts.errorBox;
        ASSERT_FALSE(daily.resume) << "case " << index;
        ASSERT_FALSE(dailyText.empty() || dailyNumber) << "case " << index;
        ASSERT_EQ(*daily.errorText, "'" + dailyText + "' is not a valid integer value.") << "case " << index;
    } else {
        ASSERT_EQ(daily.resume, dailyNumber == 1) << "case " << index << " '" << dailyText << "'";
        bool resumed = false;
        if (daily.resume) resumed = ResumeTask(store, clock, locale, task, options);
        RestoreSettings(store, options);
        if (resumed) {
            ++counts.resumed;
            // Due within the next day, at the stored time of day, doing what the file says.
            const DateTime now = clock.Now();
            ASSERT_GT(task.DueMoment().ms, now.ms) << "case " << index;
            ASSERT_LE(task.DueMoment().ms, now.ms + 86'400'000) << "case " << index;
            ASSERT_EQ(task.DueTime, task.DueTime.TimeOnly()) << "case " << index;
            ASSERT_EQ(task.DueTime, ParseTime(stored(setting::sd_time), locale)) << "case " << index;
            ASSERT_EQ(task.Action, StrToInt(stored(setting::sd_task))) << "case " << index;
            ASSERT_EQ(task.Force, StrToFlag(stored(setting::sd_force))) << "case " << index;
            ASSERT_EQ(task.PowerOff, StrToFlag(stored(setting::sd_poweroff))) << "case " << index;
        } else {
            ++counts.plain;
        }
        // The options follow the file where it holds a flag, and keep their defaults from the first one that is not.
        const std::optional<bool> sounds = StrToFlag(stored(setting::opt_sounds));
        const std::optional<bool> warning = StrToFlag(stored(setting::opt_warn));
        ASSERT_EQ(options.Sounds, sounds.value_or(true)) << "case " << index;
        ASSERT_EQ(options.Warning, sounds && warning ? *warning : true) << "case " << index;
        ASSERT_TRUE(options.AutoLoad) << "case " << index;
    }
    ASSERT_GT(store.reads, 0) << "case " << index;
    ASSERT_EQ(store.writes, 0) << "case " << index;
}

TEST(SettingsFuzzTest, MangledFilesReadAsTextOrEmptyAlsoAtStartUp) {
    const std::vector<std::string> seeds = testing::SettingsSeeds();
    const std::vector<std::string> names = {"sd_time",    "sd_date",  "sd_day",       "sd_force", "sd_poweroff",
                                            "sd_daily",   "sd_task",  "opt_sounds",   "opt_warn", "opt_autoload",
                                            "SD_TASK",    "",         "w"};
    const std::string folder = testing::NewTempFolder() + "/Vesperon";
    const std::string path = folder + "/registry.reg";
    SettingsFile store(path);
    testing::Mangler mangler(1216);

    // A fixed moment, and the two kinds of clock: 24-hour without designators, and 12-hour English.
    testing::FakeClock clock;
    clock.Set(2026, 12, 16, 14, 5, 33, 250);
    const LocaleInfo twentyFour{};
    const LocaleInfo english = LocaleInfo::English();
    StartUpCounts byTwentyFour;
    StartUpCounts byEnglish;

    constexpr int kCases = 10000;
    int unreadable = 0;
    int nonEmpty = 0;
    auto slowest = std::chrono::steady_clock::duration::zero();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCases; ++i) {
        const std::string text = mangler.Make(seeds);
        WriteFile(path, text);
        const bool readable = regtext::IsReadable(text) && text.size() <= (1u << 20);
        unreadable += readable ? 0 : 1;
        const auto caseStart = std::chrono::steady_clock::now();
        std::vector<std::string> before;
        for (const std::string& name : names) {
            const std::string value = ReadSetting(store, name);
            // The file layer adds nothing to what the text says.
            const std::optional<std::string> direct = regtext::FindString(text, regtext::SettingsSection(), name);
            ASSERT_EQ(value, readable && direct ? Trimmed(*direct) : "") << "case " << i << " " << name;
            ASSERT_EQ(value, Trimmed(value));
            nonEmpty += value.empty() ? 0 : 1;
            before.push_back(value);
        }

        // The start-up reads the file and leaves it, and its folder, exactly as they were.
        const std::set<std::string> listing = Listing(folder);
        const Stored stored = [&](std::string_view name) {
            const auto at = std::find(names.begin(), names.end(), name);
            return at == names.end() ? ReadSetting(store, name) : before[at - names.begin()];
        };
        ASSERT_NO_FATAL_FAILURE(CheckStartUp(store, stored, twentyFour, clock, byTwentyFour, i));
        ASSERT_NO_FATAL_FAILURE(CheckStartUp(store, stored, english, clock, byEnglish, i));
        ASSERT_EQ(ReadFile(path), text) << "case " << i;
        ASSERT_EQ(Listing(folder), listing) << "case " << i;
        slowest = std::max(slowest, std::chrono::steady_clock::now() - caseStart);

        // Every fortieth file is written to: the value reads back, nothing else changes, and a file
        // that could not be read is kept beside the new one.
        if (i % 40 == 0) {
            const std::size_t which = i / 40 % 10;
            WriteSetting(store, names[which], "written");
            ASSERT_EQ(ReadSetting(store, names[which]), "written") << "case " << i;
            for (std::size_t n = 0; n < names.size(); ++n) {
                const bool sameValue = n == which || (names[n] == "SD_TASK" && which == 6);
                if (!sameValue && readable) {
                    ASSERT_EQ(ReadSetting(store, names[n]), before[n]) << "case " << i << " " << names[n];
                }
            }
            if (!readable) {
                ASSERT_EQ(ReadFile(path + ".damaged"), text) << "case " << i;
                unlink((path + ".damaged").c_str());
            }
        }
    }
    const auto total = std::chrono::steady_clock::now() - start;
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::printf("%d mangled files (%d unreadable as a whole), %d non-empty reads; %lld ms in all, slowest "
                "file %lld ms\n",
                kCases, unreadable, nonEmpty, static_cast<long long>(duration_cast<milliseconds>(total).count()),
                static_cast<long long>(duration_cast<milliseconds>(slowest).count()));
    for (const auto& [name, counts] : {std::pair{"24-hour", byTwentyFour}, std::pair{"12-hour", byEnglish}}) {
        std::printf("start-up with a %s clock: %d resumed a task, %d reported a non-numeric sd_daily, %d started "
                    "plain\n",
                    name, counts.resumed, counts.errorBox, counts.plain);
        // The interesting paths are all reached, often.
        EXPECT_GT(counts.resumed, kCases / 50) << name;
        EXPECT_GT(counts.errorBox, kCases / 100) << name;
        EXPECT_GT(counts.plain, kCases / 50) << name;
    }
    EXPECT_LT(slowest, std::chrono::seconds(5));
    EXPECT_GT(nonEmpty, kCases);  // most files still carry readable values
    EXPECT_GT(unreadable, kCases / 20);
}

}  // namespace
}  // namespace vesperon
