// The settings file when its writer is killed at random moments.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/RegText.h"
#include "platform/linux/SettingsFile.h"
#include "tests/platform/SettingsTestFiles.h"

namespace vesperon {
namespace {

using testing::Listing;
using testing::ReadFile;

// A child rewrites one value as fast as it can, alternating two texts, and is killed at a random
// moment; the file must then hold one of the two texts, whole, and the untouched value as before.
TEST(SettingsCrashTest, KilledWriterLeavesOldOrNewValue) {
    const std::string folder = testing::NewTempFolder() + "/Vesperon";
    SettingsFile store(folder + "/registry.reg");
    const std::string oldValue = "10:30:00 PM";
    const std::string newValue = std::string(6000, 'n') + "\r\nline two";  // long, and stored as hex(1)
    WriteSetting(store, setting::opt_warn, "1");
    WriteSetting(store, setting::sd_time, oldValue);

    // Kill moments spread over about three writes, measured here: fsync makes them slow on some disks.
    const auto timing = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) WriteSetting(store, setting::sd_time, i % 2 ? oldValue : newValue);
    const auto writeUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timing).count() / 10;

    std::mt19937 random(20261216);
    int sawOld = 0;
    int sawNew = 0;
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WriteSetting(store, setting::sd_time, newValue);
            (void)!write(ready[1], "x", 1);
            for (unsigned i = 0;; ++i) WriteSetting(store, setting::sd_time, i % 2 ? newValue : oldValue);
        }
        close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        ASSERT_EQ(poll(&wait, 1, 10000), 1) << "the writer never got going";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (3 * writeUs + 1)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string text = ReadFile(store.Path());
        ASSERT_TRUE(regtext::IsReadable(text)) << "round " << round;
        const std::optional<std::string> value = regtext::FindString(text, regtext::SettingsSection(), "sd_time");
        ASSERT_TRUE(value == oldValue || value == newValue) << "round " << round << ": " << value.value_or("<none>");
        (value == oldValue ? sawOld : sawNew)++;
        ASSERT_EQ(ReadSetting(store, setting::opt_warn), "1");
    }
    // The content is written into an unnamed file: only a writer killed between naming it and
    // renaming it (a few microseconds) leaves a temporary file behind.
    const std::size_t leftovers = Listing(folder).size() - 2;
    std::printf(
        "one write takes %lld us; old value seen %d times, new value %d times; %zu temporary files "
        "left by killed writers\n",
        static_cast<long long>(writeUs), sawOld, sawNew, leftovers);
    EXPECT_LE(leftovers, 10u);
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    WriteSetting(store, setting::sd_time, "after");
    EXPECT_EQ(ReadSetting(store, setting::sd_time), "after");  // no stale lock
}

}  // namespace
}  // namespace vesperon
