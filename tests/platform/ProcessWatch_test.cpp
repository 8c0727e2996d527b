// ProcessWatch against real child processes: their names, and their end told through the event
// loop (a pidfd), never before the process has ended and never for a watch that was let go.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "platform/linux/ProcessWatch.h"

extern char** environ;

namespace vesperon {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A child running "sleep <seconds>"; killed and reaped when the test is done with it.
class Child {
public:
    explicit Child(const char* seconds) {
        char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>(seconds), nullptr};
        if (posix_spawnp(&pid_, "sleep", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            Reap();
        }
    }
    pid_t pid() const { return pid_; }
    // True once it has ended; it stays a zombie (its PID not reused) until Reap().
    bool Ended() const {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
    }
    void End() { kill(pid_, SIGTERM); }
    void Reap() {
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Runs the event loop until done() or the time is up; true when done() came true.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
void RunFor(std::chrono::milliseconds time) {
    RunUntil([] { return false; }, time);
}

class ProcessWatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "ProcessWatch_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    ProcessWatch watch;
};

TEST_F(ProcessWatchTest, NamesARunningProcessAndNoneForOthers) {
    Child child("30");
    ASSERT_GT(child.pid(), 0);
    // The child may not have reached its exec yet: it bears our name until then.
    EXPECT_TRUE(RunUntil([&] { return watch.Name(child.pid()) == std::optional<std::string>("sleep"); }, 5s))
        << "named " << watch.Name(child.pid()).value_or("(none)");
    child.End();
    child.Reap();
    EXPECT_EQ(watch.Name(child.pid()), std::nullopt);
    for (const std::int64_t pid : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{4'194'305}, std::int64_t{1} << 40})
        EXPECT_EQ(watch.Name(pid), std::nullopt) << pid;
}

TEST_F(ProcessWatchTest, TellsTheEndOnceAfterItHappened) {
    Child child("0.4");
    ASSERT_GT(child.pid(), 0);
    int calls = 0;
    bool endedWhenTold = false;
    ASSERT_TRUE(watch.WatchEnd(child.pid(), [&] {
        ++calls;
        endedWhenTold = child.Ended();
    }));
    RunFor(200ms);
    EXPECT_EQ(calls, 0) << "told before the process ended";
    const auto start = Clock::now();
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 5s)) << "the end was never told";
    EXPECT_TRUE(endedWhenTold);
    EXPECT_LT(Clock::now() - start, 2s);
    RunFor(200ms);
    EXPECT_EQ(calls, 1);
}

// A process that has already ended (a zombie) is told at once, yet from the event loop, never
// from inside WatchEnd; one whose PID is free cannot be watched.
TEST_F(ProcessWatchTest, AnEndedProcessIsToldLaterAndAGoneOneRefused) {
    Child child("0");
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(RunUntil([&] { return child.Ended(); }, 5s));
    int calls = 0;
    ASSERT_TRUE(watch.WatchEnd(child.pid(), [&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(RunUntil([&] { return calls == 1; }, 1s));
    child.Reap();
    EXPECT_FALSE(watch.WatchEnd(child.pid(), [&] { ++calls; }));
    EXPECT_FALSE(watch.WatchEnd(0, [&] { ++calls; }));
    RunFor(100ms);
    EXPECT_EQ(calls, 1);
}

// Let go (StopWatching), or replaced by a watch of another process: the end of the first one
// does nothing, also well after it happened.
TEST_F(ProcessWatchTest, AWatchLetGoOrReplacedTellsNothing) {
    Child first("30"), second("30");
    ASSERT_GT(first.pid(), 0);
    ASSERT_GT(second.pid(), 0);
    int firstCalls = 0, secondCalls = 0;
    ASSERT_TRUE(watch.WatchEnd(first.pid(), [&] { ++firstCalls; }));
    watch.StopWatching();
    first.End();
    ASSERT_TRUE(RunUntil([&] { return first.Ended(); }, 5s));
    RunFor(200ms);
    EXPECT_EQ(firstCalls, 0);

    Child third("30");
    ASSERT_TRUE(watch.WatchEnd(third.pid(), [&] { ++firstCalls; }));
    ASSERT_TRUE(watch.WatchEnd(second.pid(), [&] { ++secondCalls; }));
    third.End();
    ASSERT_TRUE(RunUntil([&] { return third.Ended(); }, 5s));
    RunFor(200ms);
    EXPECT_EQ(firstCalls, 0);
    second.End();
    EXPECT_TRUE(RunUntil([&] { return secondCalls == 1; }, 5s));
}

// The one told may set the next watch, or let go, from inside the call (the main window does).
TEST_F(ProcessWatchTest, TheCallMayWatchAgain) {
    Child first("0.1"), second("0.3");
    int calls = 0;
    ASSERT_TRUE(watch.WatchEnd(first.pid(), [&] {
        ++calls;
        watch.StopWatching();
        EXPECT_TRUE(watch.WatchEnd(second.pid(), [&] { ++calls; }));
    }));
    EXPECT_TRUE(RunUntil([&] { return calls == 2; }, 5s));
    EXPECT_TRUE(second.Ended());
}

}  // namespace
}  // namespace vesperon
