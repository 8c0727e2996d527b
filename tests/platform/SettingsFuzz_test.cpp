// The start-up's reading of the settings file: hand-made files against what they must give, and
// thousands of mangled files that must neither crash nor hang it nor get written by it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/Resume.h"
#include "platform/linux/SettingsFile.h"
#include "tests/fakes/Fakes.h"
#include "tests/platform/HandMadeSettings.h"
#include "tests/platform/Mangler.h"
#include "tests/platform/SettingsTestFiles.h"

namespace vesperon {
namespace {

using testing::Listing;
using testing::ReadFile;
using testing::WriteFile;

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

// What the main window does with the settings while it is made: defaults, the daily check, then the
// task and the options.
struct StartUp {
    std::optional<std::string> error;
    bool resumed = false;
    TaskState task;
    AppOptions options;
    int reads = 0;
    int writes = 0;
};

StartUp RunStartUp(const KeyValueStore& file, const LocaleInfo& locale, const testing::FakeClock& clock) {
    WatchedStore store(file);
    StartUp run;
    ApplyStartDefaults(run.options, run.task);
    const DailyCheck daily = CheckDaily(store);
    run.error = daily.errorText;
    if (!daily.errorText) {
        if (daily.resume) run.resumed = ResumeTask(store, clock, locale, run.task, run.options);
        RestoreSettings(store, run.options);
    }
    run.reads = store.reads;
    run.writes = store.writes;
    return run;
}

struct StartUpCounts {
    int errorBox = 0;
    int resumed = 0;
    int plain = 0;
};

// CPU time this thread has used: what a blow-up in reading one file costs, whatever else the
// machine is doing (wall time on a loaded machine grows with the other programs' share of it).
std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Every hand-made file against what it must give, worked out by hand (tests/platform/HandMadeSettings.h).
TEST(SettingsFuzzTest, HandMadeFilesAtStartUp) {
    testing::FakeClock clock;
    clock.Set(2026, 12, 16, 14, 5, 33, 250);
    // Every daily task is due at 03:17, which has passed today: tomorrow.
    const DateTime due{TryEncodeDate(2026, 12, 17)->ms + TryEncodeTime(3, 17, 0, 0)->ms};
    const std::string folder = testing::NewTempFolder() + "/Vesperon";
    const std::string path = folder + "/registry.reg";
    const SettingsFile store(path);
    std::vector<testing::HandMadeFile> files = testing::HandMadeSettingsFiles("03:17:00");
    files.insert(files.begin(), {"no file at all", "-", std::nullopt, false, 0, true, false, true, true});
    for (const testing::HandMadeFile& file : files) {
        unlink(path.c_str());
        if (file.text != "-") WriteFile(path, file.text);
        const std::set<std::string> listing = Listing(folder);
        const StartUp run = RunStartUp(store, LocaleInfo{}, clock);
        const char* what = file.name.c_str();
        if (file.error) {
            // Not printed when it fails: the text may be long.
            EXPECT_TRUE(run.error == file.error)
                << what << ": the error is " << (run.error ? run.error->substr(0, 100) : "none");
        } else {
            EXPECT_FALSE(run.error) << what << ": " << run.error.value_or("").substr(0, 100);
        }
        EXPECT_EQ(run.resumed, file.resumed) << what;
        if (file.resumed) {
            EXPECT_EQ(run.task.DueMoment().ms, due.ms) << what;
        }
        EXPECT_EQ(run.task.action, file.action) << what;
        EXPECT_EQ(run.task.powerOff, file.powerOff) << what;
        EXPECT_EQ(run.task.force, file.force) << what;
        EXPECT_EQ(run.options.sounds, file.sounds) << what;
        EXPECT_EQ(run.options.warning, file.warning) << what;
        EXPECT_TRUE(run.options.autoLoad) << what;
        EXPECT_EQ(run.writes, 0) << what;
        EXPECT_EQ(Listing(folder), listing) << what;
        if (file.text != "-") {
            EXPECT_TRUE(ReadFile(path) == file.text) << what << ": the file changed";
        }
    }
}

// Mangled files say nothing certain, so nothing is expected of what they hold: every read and every
// start-up must end, quickly, without a crash or a sanitizer report, and without writing; a write
// into any of them must store its value.
TEST(SettingsFuzzTest, MangledFilesNeitherCrashNorHangNorGetWrittenAtStartUp) {
    const std::vector<std::string> seeds = testing::SettingsSeeds();
    const std::vector<std::string> names = {"sd_time",  "sd_date", "sd_day",     "sd_force", "sd_poweroff",
                                            "sd_daily", "sd_task", "opt_sounds", "opt_warn", "opt_autoload",
                                            "SD_TASK",  "",        "w"};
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
    int nonEmpty = 0;
    auto slowest = std::chrono::nanoseconds::zero();  // CPU time of the costliest file
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCases; ++i) {
        const std::string text = mangler.Make(seeds);
        WriteFile(path, text);
        const std::set<std::string> listing = Listing(folder);
        const auto caseStart = ThreadCpuTime();
        for (const std::string& name : names) nonEmpty += ReadSetting(store, name).empty() ? 0 : 1;

        for (const auto& [locale, counts] : {std::pair{&twentyFour, &byTwentyFour}, std::pair{&english, &byEnglish}}) {
            const StartUp run = RunStartUp(store, *locale, clock);
            ASSERT_GT(run.reads, 0) << "case " << i;
            ASSERT_EQ(run.writes, 0) << "case " << i;
            ++(run.error ? counts->errorBox : run.resumed ? counts->resumed : counts->plain);
        }
        ASSERT_EQ(ReadFile(path), text) << "case " << i;
        ASSERT_EQ(Listing(folder), listing) << "case " << i;
        slowest = std::max(slowest, ThreadCpuTime() - caseStart);

        // Every fortieth file is written to; every one of them is far below the size limit.
        if (i % 40 == 0) {
            const std::string& name = names[i / 40 % 10];
            ASSERT_TRUE(store.WriteString(name, "written")) << "case " << i << " " << name;
            ASSERT_EQ(ReadSetting(store, name), "written") << "case " << i << " " << name;
            unlink((path + ".damaged").c_str());
        }
    }
    const auto total = std::chrono::steady_clock::now() - start;
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::printf("%d mangled files, %d non-empty reads; %lld ms in all, costliest file %lld ms of CPU\n", kCases,
                nonEmpty, static_cast<long long>(duration_cast<milliseconds>(total).count()),
                static_cast<long long>(duration_cast<milliseconds>(slowest).count()));
    for (const auto& [name, counts] : {std::pair{"24-hour", byTwentyFour}, std::pair{"12-hour", byEnglish}}) {
        std::printf(
            "start-up with a %s clock: %d resumed a task, %d reported a non-numeric sd_daily, %d started "
            "plain\n",
            name, counts.resumed, counts.errorBox, counts.plain);
        // The mangler reaches every path of the start-up, often.
        EXPECT_GT(counts.resumed, kCases / 50) << name;
        EXPECT_GT(counts.errorBox, kCases / 100) << name;
        EXPECT_GT(counts.plain, kCases / 50) << name;
    }
    // A hang never gets here (ctest's timeout ends it); this catches a file whose reading blows up
    // (work out of all proportion to its few kilobytes). Counted in CPU time, which other programs on
    // a busy machine do not stretch: the costliest file takes under a second in the sanitizer build.
    EXPECT_LT(slowest, std::chrono::seconds(5)) << "CPU time spent on the costliest file";
    EXPECT_GT(nonEmpty, kCases);  // most files still carry values to read
}

}  // namespace
}  // namespace vesperon
