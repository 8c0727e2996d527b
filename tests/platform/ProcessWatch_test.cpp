// Processes as /proc shows them, and the watch of one's end, against real child processes.
#include "platform/linux/ProcessWatch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/linux/ProcFiles.h"

namespace vesperon {
namespace {

// A child that sleeps until it is ended; reaped by the test, or at the end.
class Child {
public:
    explicit Child(const char* seconds = "30") {
        pid_ = fork();
        if (pid_ == 0) {
            execlp("sleep", "sleep", seconds, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    void End() { kill(pid_, SIGTERM); }
    void Reap() {
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// The child has run exec: its name is the program's, and its arguments are there (inside exec the
// kernel sets the new name before the new arguments, which read empty for that moment).
bool AwaitName(ProcessWatch& watch, pid_t pid, const std::string& name) {
    for (int i = 0; i < 200; ++i) {
        const std::optional<ProcessInfo> process = watch.Find(pid);
        if (process && process->name == name && !process->commandLine.empty()) return true;
        usleep(10'000);
    }
    return false;
}

// Runs the event loop until ended is set, at most limitMs.
bool RunUntil(const bool& ended, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!ended && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return ended;
}

TEST(ParseStat, NamesWithBlanksAndParentheses) {
    struct Case {
        const char* line;
        bool ok;
        const char* name;
        std::int64_t parent;
        std::uint64_t start;
        bool ended, kernel;
    };
    const Case cases[] = {
        {"4242 (make) S 3000 4242 3000 34816 4242 4194304 120 0 0 0 1 2 0 0 20 0 1 0 90210 9 9", true, "make", 3000,
         90210, false, false},
        {"12 (a) b (c) R 1 12 12 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 77 0 0", true, "a) b (c", 1, 77, false, false},
        {"5150 (cc1plus) Z 4242 1 1 0 -1 4227084 0 0 0 0 0 0 0 0 20 0 1 0 95000 0 0", true, "cc1plus", 4242, 95000,
         true, false},
        {"2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 5 0 0", true, "kthreadd", 0, 5, false, true},
        {"7 () S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 8 0 0", true, "", 1, 8, false, false},
        {"4242 (make) S 3000 4242", false, "", 0, 0, false, false},  // cut short
        {"4242 make S 3000 4242 3000 34816 4242 4194304 120 0 0 0 1 2 0 0 20 0 1 0 90210", false, "", 0, 0, false,
         false},  // no parentheses
        {"4242 (make) S x 4242 3000 34816 4242 4194304 120 0 0 0 1 2 0 0 20 0 1 0 90210", false, "", 0, 0, false,
         false},  // a parent that is no number
    };
    for (const Case& c : cases) {
        ProcessInfo info;
        ASSERT_EQ(proc::ParseStat(c.line, info), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(info.name, c.name) << c.line;
        EXPECT_EQ(info.parentPid, c.parent) << c.line;
        EXPECT_EQ(info.startTime, c.start) << c.line;
        EXPECT_EQ(info.ended, c.ended) << c.line;
        EXPECT_EQ(info.kernelThread, c.kernel) << c.line;
    }
}

TEST(ProcessWatch, FindsAndOffersAChildButNotItself) {
    ProcessWatch watch;
    Child child;
    ASSERT_TRUE(AwaitName(watch, child.Pid(), "sleep"));
    const ProcessInfo found = *watch.Find(child.Pid());
    EXPECT_EQ(found.uid, getuid());
    EXPECT_EQ(found.parentPid, getpid());
    EXPECT_EQ(found.commandLine, "sleep 30");
    EXPECT_GT(found.startTime, 0u);
    EXPECT_FALSE(found.ended);

    const std::vector<ProcessInfo> programs = watch.Programs();
    bool offered = false;
    for (const ProcessInfo& program : programs) {
        EXPECT_NE(program.pid, getpid()) << "the program itself";
        EXPECT_NE(program.pid, getppid()) << "its parent";
        EXPECT_EQ(program.uid, getuid()) << program.pid;
        EXPECT_FALSE(program.kernelThread) << program.pid;
        offered = offered || program.pid == child.Pid();
    }
    EXPECT_TRUE(offered);
    // Kernel threads are there to be left out: kthreadd, PID 2, where /proc shows it.
    if (const std::optional<ProcessInfo> kthreadd = proc::ReadProcess(2)) {
        EXPECT_TRUE(kthreadd->kernelThread);
    }
    EXPECT_FALSE(watch.Find(0));
    EXPECT_FALSE(watch.Find(-1));
}

TEST(ProcessWatch, AZombieHasEndedAndIsNotOffered) {
    ProcessWatch watch;
    Child child;
    ASSERT_TRUE(AwaitName(watch, child.Pid(), "sleep"));
    child.End();
    std::optional<ProcessInfo> zombie;
    for (int i = 0; i < 200 && !(zombie && zombie->ended); ++i) {
        usleep(10'000);
        zombie = watch.Find(child.Pid());
    }
    ASSERT_TRUE(zombie && zombie->ended) << "not a zombie before it is reaped";
    for (const ProcessInfo& program : watch.Programs()) EXPECT_NE(program.pid, child.Pid());
    child.Reap();
    EXPECT_FALSE(watch.Find(child.Pid()));
}

TEST(ProcessWatch, TellsTheEndOnceAndOnlyOfTheProcessMeant) {
    char name[] = "ProcessWatch_test";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QCoreApplication app(argc, argv);
    ProcessWatch watch;
    Child child;
    ASSERT_TRUE(AwaitName(watch, child.Pid(), "sleep"));
    const std::uint64_t start = watch.Find(child.Pid())->startTime;

    // Alive: nothing told until it ends, then once.
    int told = 0;
    bool ended = false;
    ASSERT_TRUE(watch.WatchEnd(child.Pid(), start, [&] {
        ++told;
        ended = true;
    }));
    EXPECT_FALSE(RunUntil(ended, 300));
    child.End();
    EXPECT_TRUE(RunUntil(ended, 5000));
    EXPECT_EQ(told, 1);

    // Its PID now (as far as it knows) belongs to another start: it is the one meant that ended.
    Child other;
    ASSERT_TRUE(AwaitName(watch, other.Pid(), "sleep"));
    ended = false;
    ASSERT_TRUE(watch.WatchEnd(other.Pid(), start + 1, [&] { ended = true; }));
    EXPECT_TRUE(RunUntil(ended, 1000)) << "a later process with the PID was waited for";

    // Gone altogether: told at once, from the event loop, not inside the call.
    child.Reap();
    ended = false;
    ASSERT_TRUE(watch.WatchEnd(child.Pid(), start, [&] { ended = true; }));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(RunUntil(ended, 1000));

    // Stopped: never told.
    ended = false;
    ASSERT_TRUE(watch.WatchEnd(other.Pid(), watch.Find(other.Pid())->startTime, [&] { ended = true; }));
    watch.StopWatching();
    other.End();
    EXPECT_FALSE(RunUntil(ended, 500));
    EXPECT_FALSE(watch.WatchEnd(0, 0, [] {}));
}

// One process at a time: a new watch replaces the old one, whose end then tells nothing; the one
// told may set the next watch from inside the call (the main window does).
TEST(ProcessWatch, ANewWatchReplacesTheOldOne) {
    char name[] = "ProcessWatch_test";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QCoreApplication app(argc, argv);
    ProcessWatch watch;
    Child first, second, third;
    for (const Child* child : {&first, &second, &third}) ASSERT_TRUE(AwaitName(watch, child->Pid(), "sleep"));
    bool firstTold = false, secondTold = false, thirdTold = false;
    ASSERT_TRUE(watch.WatchEnd(first.Pid(), watch.Find(first.Pid())->startTime, [&] { firstTold = true; }));
    ASSERT_TRUE(watch.WatchEnd(second.Pid(), watch.Find(second.Pid())->startTime, [&] {
        secondTold = true;
        EXPECT_TRUE(watch.WatchEnd(third.Pid(), watch.Find(third.Pid())->startTime, [&] { thirdTold = true; }));
    }));
    first.End();
    EXPECT_FALSE(RunUntil(firstTold, 500));
    second.End();
    EXPECT_TRUE(RunUntil(secondTold, 5000));
    third.End();
    EXPECT_TRUE(RunUntil(thirdTold, 5000));
    EXPECT_FALSE(firstTold);
}

}  // namespace
}  // namespace vesperon
