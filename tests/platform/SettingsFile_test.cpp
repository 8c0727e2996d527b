/*
 * Tests SettingsFile against a fresh temporary folder per test: where its default path points, how
 * reads treat missing, damaged, foreign or non-regular files, what a write puts in the file and
 * what it keeps, and how writes fail on a size limit, a held lock, a read-only folder and a full
 * disk. Reads go through ReadSetting and writes through WriteSetting, whose failure is swallowed,
 * or WriteString, whose result the tests check. The last two tests run inside a forked child with
 * its own mount namespace, so that their mounts disappear when the child exits.
 */
#include "platform/linux/SettingsFile.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "engine/RegText.h"
#include "tests/platform/SettingsTestFiles.h"

namespace vesperon {
namespace {

using namespace std::string_literals;
using testing::Exists;
using testing::kSection;
using testing::Listing;
using testing::ReadFile;
using testing::WriteFile;

// Every setting name the program uses; the missing-key test requires each one to read as "" in
// every case.
const std::vector<std::string_view> kAllNames = {
    setting::sd_time,  setting::sd_date, setting::sd_day,     setting::sd_force, setting::sd_poweroff,
    setting::sd_daily, setting::sd_task, setting::opt_sounds, setting::opt_warn, setting::opt_autoload};

// Members initialize in declaration order, so store_ is built from the complete path_; moving
// store_ above the strings would hand it an empty path. The folder itself is not created
// (FirstWriteCreatesKeyWithOneValue asserts that it is missing).
class SettingsFileTest : public ::testing::Test {
protected:
    std::string root_ = testing::NewTempFolder();
    std::string folder_ = root_ + "/Vesperon";
    std::string path_ = folder_ + "/registry.reg";
    SettingsFile store_{path_};
};

TEST_F(SettingsFileTest, DefaultPathFollowsXdgConfigHome) {
    const std::string home = std::getenv("HOME");
    // The environment is changed and restored within the test, so the last check reads the
    // original XDG_CONFIG_HOME through the no-argument constructor.
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", "/some/where", 1);
    EXPECT_EQ(SettingsFile::DefaultPath(), "/some/where/Vesperon/registry.reg");
    setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored
    EXPECT_EQ(SettingsFile::DefaultPath(), home + "/.config/Vesperon/registry.reg");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFile::DefaultPath(), home + "/.config/Vesperon/registry.reg");
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    // The no-argument constructor is expected to use DefaultPath, so its path follows the restored
    // variable.
    EXPECT_EQ(SettingsFile().Path(), saved + "/Vesperon/registry.reg");
}

TEST_F(SettingsFileTest, MissingKeyReadsEmptyAndCreatesNothing) {
    // An empty content means that no folder is made, "-" means an empty folder, and anything else
    // is written as the file.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no folder", ""},
        {"folder only", "-"},
        {"other key only", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"sd_task\"=\"1\"\n"},
        {"key without values", "REGEDIT4\n\n" + kSection + "\n"},
    };
    for (const auto& [what, content] : cases) {
        const std::string root = testing::NewTempFolder();
        const std::string folder = root + "/Vesperon";
        if (content == "-") mkdir(folder.c_str(), 0700);
        if (!content.empty() && content != "-") WriteFile(folder + "/registry.reg", content);
        const auto before = Listing(folder);
        const SettingsFile store(folder + "/registry.reg");
        for (std::string_view name : kAllNames) EXPECT_EQ(ReadSetting(store, name), "") << what << " " << name;
        // The folder listing is unchanged, so ten reads created no file, not even the lock file.
        EXPECT_EQ(Listing(folder), before) << what;
        // The root holds only the folder made by the case, or nothing at all, so a read never
        // creates the folder.
        EXPECT_EQ(Listing(root).size(), content.empty() ? 0u : 1u) << what;
    }
}

// Both hex(1) and hex(2) values read as strings, and leading and trailing blanks, tabs and line
// breaks are trimmed; dword and plain binary values read as empty, and "BLANKS" finds "blanks", so
// names match without regard to case.
TEST_F(SettingsFileTest, StoredTextIsTrimmedAndOnlyStringsRead) {
    WriteFile(path_, "REGEDIT4\n\n" + kSection +
                         "\n"
                         "\"blanks\"=\" 1 \"\n"
                         "\"tab_break\"=hex(1):31,09,0d,0a,00\n"
                         "\"expand\"=hex(2):20,31,00\n"
                         "\"lead_tab\"=\"\t1\"\n"
                         "\"number\"=dword:00000001\n"
                         "\"binary\"=hex:31\n"
                         "\"empty\"=\"\"\n");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"blanks", "1"}, {"tab_break", "1"}, {"expand", "1"}, {"lead_tab", "1"},
        {"number", ""},  {"binary", ""},     {"empty", ""},   {"BLANKS", "1"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(ReadSetting(store_, name), expected) << name;

    // The same through our own writes.
    WriteSetting(store_, setting::sd_daily, "1\t\r\n");
    WriteSetting(store_, setting::opt_warn, " 1 ");
    EXPECT_EQ(ReadSetting(store_, setting::sd_daily), "1");
    EXPECT_EQ(ReadSetting(store_, setting::opt_warn), "1");
}

TEST_F(SettingsFileTest, FirstWriteCreatesKeyWithOneValue) {
    ASSERT_FALSE(Exists(folder_));
    WriteSetting(store_, setting::sd_task, "1");
    // The first write produces a minimal file: the REGEDIT4 header, the section and one value,
    // with LF line ends.
    EXPECT_EQ(ReadFile(path_), "REGEDIT4\n\n" + kSection + "\n\"sd_task\"=\"1\"\n");
    EXPECT_EQ(testing::ModeOf(folder_), 0700u);
    EXPECT_EQ(testing::ModeOf(path_), 0600u);
    // The lock file stays beside the settings file after a successful write.
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
    EXPECT_EQ(ReadSetting(store_, setting::sd_task), "1");
}

TEST_F(SettingsFileTest, FlagsConvertAsWholeNumbers) {
    // Only whole numbers convert: "+1" and " 1 " give true, "2" and "-1" give false, and "1.0",
    // "0x1", "yes" and "" give no flag.
    const std::vector<std::pair<const char*, std::optional<bool>>> cases = {
        {"1", true},   {" 1 ", true},         {"+1", true},       {"0", false},          {"2", false},
        {"-1", false}, {"yes", std::nullopt}, {"", std::nullopt}, {"1.0", std::nullopt}, {"0x1", std::nullopt},
    };
    for (const auto& [stored, expected] : cases) {
        WriteSetting(store_, setting::opt_sounds, stored);
        EXPECT_EQ(StrToFlag(ReadSetting(store_, setting::opt_sounds)), expected) << '"' << stored << '"';
    }
}

TEST_F(SettingsFileTest, DamagedOrForeignFilesReadEmpty) {
    const std::string good = "REGEDIT4\n\n" + kSection + "\n\"sd_task\"=\"1\"\n";
    // The "too big" case adds 2 << 20, that is 2 MiB, of ';' to a valid file, which puts it past
    // the reader's limit.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"NUL byte", good + "\0"s},
        {"invalid UTF-8", good + "; \xC3\x28\n"},
        {"UTF-16 file",
         "\xFF\xFE"
         "R\0E\0G\0"s},
        {"too big", good + std::string(2 << 20, ';')},
        {"random bytes", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s},
    };
    for (const auto& [what, content] : cases) {
        WriteFile(path_, content);
        EXPECT_EQ(ReadSetting(store_, setting::sd_task), "") << what;
    }
    // Not a regular file at all: a folder, and a FIFO that must not hang the read.
    unlink(path_.c_str());
    mkdir(path_.c_str(), 0700);
    EXPECT_EQ(ReadSetting(store_, setting::sd_task), "");
    rmdir(path_.c_str());
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadSetting(store_, setting::sd_task), "");
    // Opening a FIFO for reading would block until a writer appears, so a return within one second
    // shows that the reader does not block on it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Unlike a missing file, a non-regular file at the path makes the write fail rather than
    // replacing it.
    EXPECT_FALSE(store_.WriteString(setting::sd_task, "2"));
}

TEST_F(SettingsFileTest, WriteKeepsEverythingElse) {
    // The file uses CR LF, a different header, a comment, a foreign section that has its own
    // sd_task, a dword value and a continued hex line, all of which must come back byte for byte.
    const std::string before =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "; kept by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
        "\"sd_task\"=\"other program\"\r\n"
        "\r\n" +
        kSection +
        "\r\n"
        "\"sd_time\"=\"10:30:00 PM\"\r\n"
        "\"custom\"=dword:0000002a\r\n"
        "\"sd_task\"=\"2\"\r\n"
        "\r\n[HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1\\Sub]\r\n"
        "\"x\"=hex:01,02,\\\r\n  03\r\n";
    WriteFile(path_, before);
    WriteSetting(store_, setting::sd_task, "3");
    WriteSetting(store_, setting::sd_daily, "1");
    std::string expected = before;
    // The 13 characters of "sd_task"="2" become the new value, and sd_daily is inserted directly
    // after it, because sd_task was the section's last value; the line ends stay CR LF.
    expected.replace(expected.find("\"sd_task\"=\"2\""), 13, "\"sd_task\"=\"3\"\r\n\"sd_daily\"=\"1\"");
    EXPECT_EQ(ReadFile(path_), expected);
    EXPECT_EQ(ReadSetting(store_, setting::sd_time), "10:30:00 PM");
}

// A key exported by regedit on the other platform: UTF-16LE with a byte-order mark, made by hand.
TEST_F(SettingsFileTest, ARegeditExportInUtf16IsReadAndWrittenBackAsUtf8) {
    // Turns ASCII text into UTF-16LE by pairing each byte with a zero byte; it only works for
    // ASCII.
    const auto wide = [](std::string_view ascii) {
        std::string bytes;
        for (char c : ascii) bytes += std::string{c, '\0'};
        return bytes;
    };
    // A single UTF-16LE unit, added by hand because wide only handles ASCII.
    const std::string umlaut = "\xFC\x00"s;  // ü
    WriteFile(path_, "\xFF\xFE" + wide("Windows Registry Editor Version 5.00\r\n\r\n" + kSection + "\r\n") +
                         wide("\"sd_time\"=\"10:30:00 PM\"\r\n\"sd_task\"=\"2\"\r\n\"note\"=\"Gr") + umlaut +
                         wide("n\"\r\n"));
    EXPECT_EQ(ReadSetting(store_, setting::sd_time), "10:30:00 PM");
    EXPECT_EQ(ReadSetting(store_, setting::sd_task), "2");
    // The non-ASCII character is read back as its two-byte UTF-8 form.
    EXPECT_EQ(ReadSetting(store_, "note"), "Gr\xC3\xBCn");
    EXPECT_TRUE(store_.WriteString(setting::sd_task, "3"));
    // The write drops the byte-order mark and re-encodes the whole file as UTF-8, while keeping
    // the header and the CR LF line ends.
    EXPECT_EQ(ReadFile(path_), "Windows Registry Editor Version 5.00\r\n\r\n" + kSection +
                                   "\r\n\"sd_time\"=\"10:30:00 PM\"\r\n\"sd_task\"=\"3\"\r\n"
                                   "\"note\"=\"Gr\xC3\xBCn\"\r\n");
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"registry.reg", "registry.reg.lock"}));  // nothing kept aside
}

// A damaged file is moved to path.damaged before being replaced; a later damaged file takes
// path.damaged-2, because the first name is already taken and must not be overwritten.
TEST_F(SettingsFileTest, WriteOverDamagedFileKeepsItBeside) {
    const std::string damaged1 = "\0\1\2 garbage"s;
    const std::string damaged2 = "\xFF\xFE\xFD"s;
    WriteFile(path_, damaged1);
    WriteSetting(store_, setting::sd_task, "1");
    EXPECT_EQ(ReadSetting(store_, setting::sd_task), "1");
    EXPECT_EQ(ReadFile(path_ + ".damaged"), damaged1);
    WriteFile(path_, damaged2);
    WriteSetting(store_, setting::sd_task, "2");
    EXPECT_EQ(ReadSetting(store_, setting::sd_task), "2");
    EXPECT_EQ(ReadFile(path_ + ".damaged"), damaged1);
    EXPECT_EQ(ReadFile(path_ + ".damaged-2"), damaged2);
}

// A file over the reader's limit would read as damaged at the next start, and every value in it
// would be gone: such a write fails and leaves the file as it was.
TEST_F(SettingsFileTest, AWriteTheReaderWouldRefuseFailsAndKeepsTheFile) {
    const std::string head = "REGEDIT4\n\n" + kSection + "\n\"sd_task\"=\"1\"\n";
    // The filler line is kMaxExportSize - head - 37 bytes, so head plus filler is 37 bytes under
    // the limit. A new line "sd_time"="v" adds 13 bytes plus the value: 24 digits land exactly on
    // the limit, and 25 go one byte over.
    const std::string filler = "; " + std::string(regtext::kMaxExportSize - head.size() - 40, ';') + "\n";
    struct Case {
        const char* what;
        std::string before;  // "-" for no file
        std::string value;   // of sd_time
        bool written;
    };
    const std::vector<Case> cases = {
        {"a huge value, no file yet", "-", std::string(regtext::kMaxExportSize, '1'), false},
        {"a huge value", head, std::string(regtext::kMaxExportSize, '1'), false},
        {"a file one byte past the limit", head + filler, std::string(25, '7'), false},
        {"a file exactly at the limit", head + filler, std::string(24, '7'), true},
    };
    for (const Case& c : cases) {
        unlink(path_.c_str());
        if (c.before != "-") WriteFile(path_, c.before);
        EXPECT_EQ(store_.WriteString(setting::sd_time, c.value), c.written) << c.what;
        if (c.written) {
            EXPECT_EQ(ReadFile(path_).size(), regtext::kMaxExportSize) << c.what;
            EXPECT_EQ(ReadSetting(store_, setting::sd_time), c.value) << c.what;
        } else {
            EXPECT_EQ(Exists(path_), c.before != "-") << c.what;
            if (c.before != "-") {
                EXPECT_TRUE(ReadFile(path_) == c.before) << c.what;  // not printed: a megabyte
            }
            EXPECT_EQ(ReadSetting(store_, setting::sd_time), "") << c.what;
        }
        EXPECT_EQ(ReadSetting(store_, setting::sd_task), c.before == "-" ? "" : "1") << c.what;
        // The lock file remains even after a refused write; registry.reg appears only if it
        // existed before or the write succeeded.
        std::set<std::string> files = {"registry.reg.lock"};
        if (c.before != "-" || c.written) files.insert("registry.reg");
        EXPECT_EQ(Listing(folder_), files) << c.what;
    }
}

// A regular file sits where the folder belongs, so the folder cannot be created; the write reports
// failure and leaves that file untouched.
TEST_F(SettingsFileTest, WriteIntoAFileWhereAFolderBelongsFails) {
    WriteFile(root_ + "/Vesperon", "not a folder");
    WriteSetting(store_, setting::sd_task, "1");  // swallowed
    EXPECT_FALSE(store_.WriteString(setting::sd_task, "1"));
    EXPECT_EQ(ReadFile(root_ + "/Vesperon"), "not a folder");
}

TEST_F(SettingsFileTest, LockHeldElsewhereFailsInBoundedTime) {
    WriteSetting(store_, setting::sd_task, "1");
    const std::string before = ReadFile(path_);
    // flock locks belong to an open file description, so this second open in the same process
    // conflicts with the store's own lock as a separate process would.
    const int other = open((path_ + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store_.WriteString(setting::sd_task, "2"));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The writer gives up rather than waiting for the lock; five seconds is the bound.
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(ReadFile(path_), before);
    EXPECT_EQ(ReadSetting(store_, setting::sd_task), "1");  // reading takes no lock
    close(other);
    EXPECT_TRUE(store_.WriteString(setting::sd_task, "2"));
}

// Runs body in a child with its own mount namespace (so the mounts vanish with it); its exit code
// comes back, or 77 when the namespace cannot be made.
//
// Without root that is normal, and the tests below skip. Root (as CI runs, and as the disk-fault
// system test needs) can make them unless the container withholds CAP_SYS_ADMIN: there a skip
// would hide the two cases for good, so they fail.
void SkipOrFailWithoutNamespace(const char* what) {
    if (geteuid() == 0) {
        FAIL() << "root could not " << what << " (no CAP_SYS_ADMIN in this container?)";
    } else {
        GTEST_SKIP() << "not root: cannot " << what;
    }
}

int InPrivateMounts(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // The whole tree is made private so that mounts made in the child do not propagate back to
        // the parent's namespace; exit code 77 reports the failure.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal maps to 128 plus the signal number, so a crashed body is never mistaken
    // for 0 or 77.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The folder made read-only by a read-only bind mount: root's rights do not get past that.
TEST_F(SettingsFileTest, ReadOnlyFolderSwallowsTheWriteAndKeepsTheFile) {
    WriteSetting(store_, setting::sd_task, "1");
    const std::string before = ReadFile(path_);
    const int code = InPrivateMounts([&] {
        // A bind mount cannot be made read-only when it is created, so the folder is first bound
        // onto itself and then remounted with MS_RDONLY.
        if (mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            return 77;
        }
        WriteSetting(store_, setting::sd_task, "2");
        // Each distinct return code names the check that failed, because the parent only sees the
        // exit code.
        if (store_.WriteString(setting::sd_task, "2")) return 1;
        if (ReadSetting(store_, setting::sd_task) != "1") return 2;
        return 0;
    });
    if (code == 77) return SkipOrFailWithoutNamespace("make a private mount namespace with a read-only bind mount");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(path_), before);
    // The listing is taken after the child's namespace is gone and shows that the refused write
    // left no temporary file.
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
}

// A 16 KiB tmpfs filled to the last block: the write fails and the old file stays whole.
TEST_F(SettingsFileTest, FullDiskSwallowsTheWriteAndKeepsTheFile) {
    mkdir(folder_.c_str(), 0700);
    const int code = InPrivateMounts([&] {
        // The tmpfs hides the real folder only inside the child, so the parent's folder stays
        // empty.
        if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0) return 77;
        if (!store_.WriteString(setting::sd_task, "1")) return 1;
        const std::string before = ReadFile(path_);
        const int filler = open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'x');
        // Writes 4 KiB blocks until write returns 0 or an error, taking every free block.
        while (write(filler, block.data(), block.size()) > 0) {
        }
        // The loop must have stopped because the disk was full, not for some other error.
        if (errno != ENOSPC) return 2;
        close(filler);
        // A short value and a 3000-byte one are both expected to fail, since any replacement file
        // needs a block that is no longer free.
        for (const std::string& value : std::vector<std::string>{"2", std::string(3000, '7')}) {
            WriteSetting(store_, setting::sd_task, value);
            if (store_.WriteString(setting::sd_task, value)) return 3;
        }
        if (ReadFile(path_) != before || ReadSetting(store_, setting::sd_task) != "1") return 4;
        // No half-written temporary file is left behind either.
        if (Listing(folder_) != std::set<std::string>{"filler", "registry.reg", "registry.reg.lock"}) return 5;
        return 0;
    });
    if (code == 77) return SkipOrFailWithoutNamespace("make a private mount namespace with a tmpfs");
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace vesperon
