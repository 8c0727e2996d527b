// The list of programs a task may wait for, and the filter box's narrowing of it.
#include "engine/ProgramList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesperon {
namespace {

// Default owner of every fake process, and the uid that kSelf claims as the user's.
constexpr std::uint32_t kUser = 1000;
// The case lists below show that PIDs 777 and 700 are left out as the program itself and the shell
// that started it.
constexpr OwnProcess kSelf{kUser, 777, 700};

// Every fake has parent PID 1 and a start time of ten times its PID, so start times differ per
// process. PID 10 gets 100, which a later check uses to see that untouched fields pass through.
ProcessInfo Process(std::int64_t pid, std::string name, std::string commandLine = {}, std::uint32_t uid = kUser) {
    ProcessInfo process;
    process.pid = pid;
    process.parentPid = 1;
    process.uid = uid;
    process.name = std::move(name);
    process.commandLine = std::move(commandLine);
    process.startTime = static_cast<std::uint64_t>(pid) * 10;
    return process;
}

// Keeps the order of the offered list, so the comparisons also test the sorting.
std::vector<std::int64_t> Pids(const std::vector<ProcessInfo>& processes) {
    std::vector<std::int64_t> pids;
    for (const ProcessInfo& process : processes) pids.push_back(process.pid);
    return pids;
}

TEST(ProgramsToOffer, WhoIsLeftOutAndInWhichOrder) {
    // The uid 0 thread and the thread owned by the user are both flagged as kernel threads and
    // both must be dropped, so the flag wins over ownership.
    ProcessInfo kernelThread = Process(2, "kthreadd", "", 0);
    ProcessInfo ownKernelThread = Process(3, "kworker/0:1");  // kernel threads are never the user's
    ownKernelThread.kernelThread = true;
    kernelThread.kernelThread = true;
    ProcessInfo zombie = Process(4600, "defunct");
    zombie.ended = true;
    struct Case {
        const char* what;
        std::vector<ProcessInfo> processes;
        std::vector<std::int64_t> offered;
    };
    // For the sort row, names are compared case-blind and ties go by PID. That gives apt 11, then
    // backup 10, backup 12 and Backup 20, which all tie, then zip 30.
    const Case cases[] = {
        {"nothing runs", {}, {}},
        {"the user's own processes only",
         {Process(1, "systemd", "/sbin/init", 0), Process(4242, "make", "make -j2"),
          Process(900, "sshd", "sshd: alice", 1001)},
         {4242}},
        {"the program itself and the shell that started it left out",
         {Process(777, "vesperon", "vesperon"), Process(700, "bash", "-bash"), Process(800, "bash", "bash")},
         {800}},
        {"kernel threads left out, whoever they seem to belong to",
         {kernelThread, ownKernelThread, Process(5000, "rsync", "rsync -a")},
         {5000}},
        {"a process that has ended (a zombie) left out", {zombie, Process(4601, "tar", "tar cf x.tar")}, {4601}},
        {"sorted by name, case aside, then by PID",
         {Process(30, "zip"), Process(20, "Backup"), Process(12, "backup"), Process(11, "apt"), Process(10, "backup")},
         {11, 10, 12, 20, 30}},
        {"a process with no name sorts first", {Process(50, "make"), Process(60, "")}, {60, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pids(ProgramsToOffer(c.processes, kSelf)), c.offered) << c.what;
    }
}

TEST(ProgramsToOffer, TextsComeOutFitToShowOnOneLine) {
    const std::string longLine = "ffmpeg -i " + std::string(400, 'x');
    // The result is sorted by name, so index 0 is the "evil" process, index 1 is ffmpeg (PID 12)
    // and index 2 is "ok" (PID 11).
    const std::vector<ProcessInfo> offered = ProgramsToOffer(
        {Process(10, "evil\nname"), Process(11, "ok", "cat \x1b[2Jfile \xff"), Process(12, "ffmpeg", longLine)}, kSelf);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].name, "evil?name");
    // The kept text is exactly kShownCommandBytes long: "ffmpeg -i " is 10 bytes plus
    // kShownCommandBytes - 10 'x' characters, followed by "...".
    EXPECT_EQ(offered[1].commandLine, "ffmpeg -i " + std::string(kShownCommandBytes - 10, 'x') + "...");
    // The escape byte and the invalid 0xFF byte each become '?', while the printable rest stays.
    EXPECT_EQ(offered[2].commandLine, "cat ?[2Jfile ?");
    EXPECT_EQ(offered[0].startTime, 100u) << "the rest comes through unchanged";
}

// Read during exec, a process has its new name but no arguments yet: never an empty line.
TEST(ProgramsToOffer, AnEmptyCommandLineShowsTheName) {
    // Sorted by name, the empty name (PID 12) comes first, then "bad\x1bname", then "sleep". Hence
    // the expected order of the checks below.
    const std::vector<ProcessInfo> offered =
        ProgramsToOffer({Process(10, "sleep"), Process(11, "bad\x1bname"), Process(12, "")}, kSelf);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].commandLine, "");  // nothing to show at all: no name either
    EXPECT_EQ(offered[1].commandLine, "bad?name");
    EXPECT_EQ(offered[2].commandLine, "sleep");
}

TEST(NarrowPrograms, AsTheUserTypes) {
    // A filter is trimmed and matched case-blind against the name or the command line, or against
    // the start of the PID.
    const std::vector<ProcessInfo> programs = {
        Process(4242, "make", "make -j2 all"),
        Process(5001, "sleep", "sleep 20"),
        Process(5002, "Sleep-Helper", "/usr/bin/sh"),
        Process(6142, "rsync", "rsync -a /home /mnt/backup"),
        Process(7000, "python3", "python3 /opt/backup.py"),
    };
    struct Case {
        std::string filter;
        std::vector<std::int64_t> left;
    };
    // "142" is inside 6142 but not at its start, so nothing matches. "5" matches only by PID
    // prefix, 5001 and 5002. "sleep 2" matches "sleep 20" but not "Sleep-Helper", whose command
    // line is "/usr/bin/sh".
    const Case cases[] = {
        {"", {4242, 5001, 5002, 6142, 7000}},
        {"   ", {4242, 5001, 5002, 6142, 7000}},
        {"s", {5001, 5002, 6142}},  // "sleep", "Sleep-Helper" (and its "/usr/bin/sh"), "rsync"
        {"sl", {5001, 5002}},
        {"SLEEP", {5001, 5002}},
        {" sleep ", {5001, 5002}},
        {"sleep 2", {5001}},
        {"backup", {6142, 7000}},  // in the command line only
        {"42", {4242}},            // a PID is matched from its start ...
        {"142", {}},               // ... not within
        {"5", {5001, 5002}},       // PIDs 5001 and 5002; no name or command line holds a 5
        {"make -j2", {4242}},
        {"nothing like it", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pids(NarrowPrograms(programs, c.filter)), c.left) << '"' << c.filter << '"';
    }
}

// What ok says about the program picked, as the system shows it at that moment.
TEST(CheckPickedProgram, RefusesNothingPickedAndWhatHasEnded) {
    const ProcessInfo sleep = Process(5001, "sleep", "sleep 20");
    ProcessInfo zombie = sleep;
    zombie.ended = true;
    // Same PID but a later start time: the check treats this as the picked program having ended,
    // so a PID alone does not identify a program.
    ProcessInfo reused = Process(5001, "bash", "bash");  // the PID given to a later process
    reused.startTime = sleep.startTime + 300;
    const std::string ended =
        "The program sleep (PID 5001) has already ended. The list now shows the programs that run.";
    struct Case {
        const char* what;
        std::optional<ProcessInfo> picked, now;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {"nothing picked", std::nullopt, std::nullopt, "Choose in the list the program to wait for."},
        {"still running", sleep, sleep, nullptr},
        {"gone", sleep, std::nullopt, ended.c_str()},
        {"a zombie", sleep, zombie, ended.c_str()},
        {"its PID given to another", sleep, reused, ended.c_str()},
    };
    // A null message means the pick must be accepted. Every refusal must move focus to the program
    // list.
    for (const Case& c : cases) {
        const std::optional<Refusal> refusal = CheckPickedProgram(c.picked, c.now);
        if (!c.message) {
            EXPECT_FALSE(refusal) << c.what;
            continue;
        }
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->message, c.message) << c.what;
        EXPECT_EQ(refusal->focus, FocusTarget::ProgramList) << c.what;
    }
}

}  // namespace
}  // namespace vesperon
