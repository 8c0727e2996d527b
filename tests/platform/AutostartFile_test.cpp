/*
 * Tests the autostart entry writer and reader against the XDG config folders. Each test points
 * XDG_CONFIG_HOME and XDG_CONFIG_DIRS at fresh temp folders, then drives AutostartFile directly or
 * through AutoRunner's Load and SetAutoRun. Written entries are checked three ways: read back from
 * disk, split by ParseExec and ExecValue without using the writer's own code, and passed to
 * desktop-file-validate through RunCommand. Tests that loop over cases call SetUp again so that
 * each case starts with empty folders.
 */
#include "platform/linux/AutostartFile.h"

#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/platform/SettingsTestFiles.h"

namespace vesperon {
namespace {

using testing::Exists;
using testing::Listing;
using testing::ReadFile;
using testing::WriteFile;

// An absolute path with no characters that need quoting, so its expected Exec value is just the
// path in double quotes.
const std::string kProgram = "/opt/vesperon/bin/vesperon";
const std::string kMachineEntry = "[Desktop Entry]\nType=Application\nName=Vesperon\nExec=/usr/bin/vesperon\n";

// Each test gets its own config home and config dirs.
class AutostartFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = testing::NewTempFolder();
        dirs_ = testing::NewTempFolder();
        // The third argument 1 overwrites any value from the environment the tests run in.
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        // The temp folder comes first so it is the machine folder the code picks, and /etc/xdg is
        // listed after it.
        setenv("XDG_CONFIG_DIRS", (dirs_ + ":/etc/xdg").c_str(), 1);
    }
    std::string UserPath() const { return home_ + "/autostart/Vesperon.desktop"; }
    std::string MachinePath() const { return dirs_ + "/autostart/Vesperon.desktop"; }
    void PutMachineEntry() const {
        // The folder must exist before WriteFile can create the entry inside it.
        mkdir((dirs_ + "/autostart").c_str(), 0755);
        WriteFile(MachinePath(), kMachineEntry);
    }

    std::string home_;
    std::string dirs_;
};

// Runs a command and gives its exit code and output.
std::pair<int, std::string> RunCommand(const std::string& command) {
    std::string output;
    // Appending 2>&1 sends the command's error output into the same pipe, so a validator's
    // complaints end up in the returned text.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, {}};
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    // A process killed by a signal has no exit code, so it gives -1, the same value as a failed
    // popen.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The Exec= value split into arguments the way a launcher does: the string escapes first, then
// the quoting rules, then %% for a literal percent sign. Nothing when the value breaks a rule.
std::optional<std::vector<std::string>> ParseExec(std::string_view value) {
    // Stage one turns the string escapes into characters. A backslash at the very end, or one
    // followed by any letter other than s, n, t, r or another backslash, makes the value invalid.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            unescaped += value[i];
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
        case 's': unescaped += ' '; break;
        case 'n': unescaped += '\n'; break;
        case 't': unescaped += '\t'; break;
        case 'r': unescaped += '\r'; break;
        case '\\': unescaped += '\\'; break;
        default: return std::nullopt;
        }
    }
    std::vector<std::string> args;
    std::string arg;
    bool inArg = false;
    // Stage two splits on spaces. Runs of spaces give no empty arguments. A quoted part joins the
    // text next to it into one argument, and an empty pair of quotes still gives an argument
    // because inArg is set.
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (c == ' ') {
            if (inArg) args.push_back(arg);
            arg.clear();
            inArg = false;
        } else if (c == '"') {
            inArg = true;
            for (++i;; ++i) {
                if (i >= unescaped.size()) return std::nullopt;  // unterminated
                if (unescaped[i] == '"') break;
                if (unescaped[i] == '\\') {
                    if (++i >= unescaped.size()) return std::nullopt;
                    // Inside quotes a backslash may only stand before a double quote, backtick,
                    // dollar sign or backslash. For example, the file text "/a\\\\b" becomes
                    // "/a\\b" after stage one and then /a\b here.
                    if (std::string_view("\"`$\\").find(unescaped[i]) == std::string_view::npos) return std::nullopt;
                }
                arg += unescaped[i];
            }
        } else {
            // Outside quotes the reserved characters are not allowed at all.
            if (std::string_view("\t\n'\\><~|&;$*?#()`").find(c) != std::string_view::npos) return std::nullopt;
            arg += c;
            inArg = true;
        }
    }
    if (inArg) args.push_back(arg);
    // Stage three runs on each argument after splitting, so a %% produced by quoted text still
    // turns into one percent sign.
    for (std::string& a : args) {
        std::string plain;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == '%') {
                if (i + 1 >= a.size() || a[i + 1] != '%') return std::nullopt;  // a field code
                ++i;
            }
            plain += a[i];
        }
        a = plain;
    }
    return args;
}

std::string ExecValue(const std::string& entry) {
    // The search starts at a line break, so it only matches Exec at the start of a line. An entry
    // whose first line is Exec is not found and gives an empty string.
    const std::size_t at = entry.find("\nExec=");
    if (at == std::string::npos) return {};
    const std::size_t start = at + 6;
    // When Exec is the last line and has no line break after it, find returns npos and substr
    // takes the rest of the text.
    return entry.substr(start, entry.find('\n', start) - start);
}

TEST_F(AutostartFileTest, PathsFollowXdgVariables) {
    const AutostartFile file(kProgram);
    EXPECT_EQ(file.UserEntryPath(), UserPath());
    EXPECT_EQ(file.MachineEntryPath(), MachinePath());
    // A relative entry and an empty entry come before the temp folder. The expected result shows
    // that both are skipped.
    setenv("XDG_CONFIG_DIRS", ("relative/dir::" + dirs_).c_str(), 1);
    EXPECT_EQ(file.MachineEntryPath(), MachinePath());
    unsetenv("XDG_CONFIG_DIRS");
    // With the variable unset, the machine path falls back to /etc/xdg.
    EXPECT_EQ(file.MachineEntryPath(), "/etc/xdg/autostart/Vesperon.desktop");
}

TEST_F(AutostartFileTest, EveryTransitionOfTheSwitch) {
    // The Exec path differs from kProgram. A rewrite is therefore visible as the quoted kProgram
    // in place of /old/place.
    const std::string stale = "[Desktop Entry]\nType=Application\nName=Vesperon\nExec=/old/place/vesperon\n";
    struct Case {
        const char* what;
        const char* userBefore;  // nullptr: no file
        bool on;
        bool expectedLoad;
        bool fileAfter;
    };
    const std::vector<Case> cases = {
        {"on -> on rewrites", stale.c_str(), true, true, true},
        {"on -> off removes", stale.c_str(), false, true, false},
        {"off -> on writes", nullptr, true, false, true},
        {"off -> off does nothing", nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        // Clears the leftovers of the previous case by pointing the variables at new empty
        // folders.
        SetUp();
        if (c.userBefore) WriteFile(UserPath(), c.userBefore);
        AutostartFile file(kProgram);
        AutoRunner runner(file);
        runner.Load();
        EXPECT_EQ(runner.AutoRun(), c.expectedLoad) << c.what;
        // A snapshot taken before the switch. In the off -> off case it must be unchanged
        // afterwards, so switching off may not even create the autostart folder.
        const auto listing = Listing(home_);
        runner.SetAutoRun(c.on);
        EXPECT_EQ(runner.AutoRun(), c.on) << c.what;
        EXPECT_EQ(Exists(UserPath()), c.fileAfter) << c.what;
        if (c.fileAfter) {
            EXPECT_EQ(ExecValue(ReadFile(UserPath())), "\"" + kProgram + "\"") << c.what;
            EXPECT_EQ(testing::ModeOf(UserPath()), 0644u) << c.what;
        }
        if (!c.on && !c.expectedLoad) {
            EXPECT_EQ(Listing(home_), listing) << c.what;  // not even a folder
        }
        // A second runner on the same file shows that the new state was saved to disk and not only
        // held in the first runner.
        AutoRunner again(file);
        again.Load();
        EXPECT_EQ(again.AutoRun(), c.on) << c.what;
    }
}

TEST_F(AutostartFileTest, MachineWideEntryIsSwitchedOffForThisUserOnly) {
    PutMachineEntry();
    AutostartFile file(kProgram);
    AutoRunner runner(file);
    runner.Load();
    // Only the machine entry exists, yet Load reports autostart as on.
    EXPECT_TRUE(runner.AutoRun());
    EXPECT_FALSE(file.UserEntryExists());
    EXPECT_TRUE(file.MachineEntryExists());

    // Switching off must leave the machine file as it is. Instead a user entry with Hidden=true is
    // written under the same name, and it masks the machine entry for this user.
    runner.SetAutoRun(false);
    EXPECT_EQ(ReadFile(MachinePath()), kMachineEntry);  // never touched
    const std::string hidden = ReadFile(UserPath());
    EXPECT_NE(hidden.find("\nHidden=true\n"), std::string::npos) << hidden;
    EXPECT_FALSE(file.UserEntryExists());
    // Once the hidden user entry masks it, the machine entry is expected to count as absent too.
    EXPECT_FALSE(file.MachineEntryExists());
    const auto [code, output] = RunCommand("desktop-file-validate '" + UserPath() + "'");
    EXPECT_EQ(code, 0) << output;
    AutoRunner reloaded(file);
    reloaded.Load();
    EXPECT_FALSE(reloaded.AutoRun());

    reloaded.SetAutoRun(true);
    // Switching back on replaces the hidden entry with a normal one, with no Hidden key left in
    // it.
    EXPECT_EQ(ReadFile(UserPath()).find("Hidden"), std::string::npos);
    EXPECT_TRUE(file.UserEntryExists());
    reloaded.SetAutoRun(true);  // on -> on with the machine entry there: still ours, still in force
    EXPECT_TRUE(file.UserEntryExists());
    EXPECT_EQ(ReadFile(MachinePath()), kMachineEntry);
}

TEST_F(AutostartFileTest, EntriesSwitchedOffCountAsAbsent) {
    // Each entry is paired with whether it counts as in force. Hidden in a group other than
    // Desktop Entry is ignored. Spaces around the equals sign, CRLF line ends and a missing final
    // line break are all still read.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"[Desktop Entry]\nType=Application\nName=V\nExec=v\n", true},
        {"[Desktop Entry]\nType=Application\nName=V\nExec=v\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\n[Desktop Action x]\nHidden=true\n", true},
        {"[Desktop Entry]\r\nHidden=true\r\n", false},
        {"[Desktop Entry]\nHidden=true", false},  // no line end at the end
    };
    for (const auto& [content, inForce] : cases) {
        WriteFile(UserPath(), content);
        EXPECT_EQ(AutostartFile(kProgram).UserEntryExists(), inForce) << content;
    }
}

// Read at every start: something other than a file in the entry's place must not hang the start.
TEST_F(AutostartFileTest, AFifoOrFolderInPlaceOfTheEntryCountsAsAbsent) {
    mkdir((home_ + "/autostart").c_str(), 0700);
    // Opening a FIFO for reading would block until a writer appears, so the check must see that it
    // is not a regular file.
    ASSERT_EQ(mkfifo(UserPath().c_str(), 0600), 0);
    EXPECT_FALSE(AutostartFile(kProgram).UserEntryExists());
    mkdir((dirs_ + "/autostart").c_str(), 0755);
    ASSERT_EQ(mkdir(MachinePath().c_str(), 0755), 0);
    EXPECT_FALSE(AutostartFile(kProgram).MachineEntryExists());
}

TEST_F(AutostartFileTest, EnsureRunKeyMakesTheFolderAndLeavesItsContent) {
    AutostartFile file(kProgram);
    EnsureRunKey(file);
    // The user autostart folder is created with mode 0700.
    EXPECT_EQ(testing::ModeOf(home_ + "/autostart"), 0700u);
    WriteFile(home_ + "/autostart/other.desktop", "[Desktop Entry]\nName=Other\n");
    EnsureRunKey(file);
    // A second call on an existing folder adds nothing and leaves the other file's content alone.
    EXPECT_EQ(Listing(home_ + "/autostart"), std::set<std::string>{"other.desktop"});
    EXPECT_EQ(ReadFile(home_ + "/autostart/other.desktop"), "[Desktop Entry]\nName=Other\n");

    // A file where the folder belongs: the failure is swallowed and nothing is written.
    const std::string blocked = testing::NewTempFolder();
    // A regular file named autostart stops the folder from being created.
    WriteFile(blocked + "/autostart", "x");
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    EnsureRunKey(file);
    EXPECT_FALSE(file.WriteUserEntry());
    EXPECT_EQ(ReadFile(blocked + "/autostart"), "x");
}

// Every path must come back as exactly one argument equal to itself, after going through the
// writer's escaping and then ParseExec. The paths include spaces, quotes, dollar signs, backticks,
// backslashes, reserved shell characters, a tab and percent signs.
TEST_F(AutostartFileTest, ExecParsesBackToTheExactPath) {
    const std::vector<std::string> paths = {
        kProgram,
        "/opt/My Apps/vesperon",
        "/tmp/a \"quoted\" dir/vesperon",
        "/tmp/100%/$HOME/`id`/back\\slash/vesperon",
        "/tmp/ lead/two  blanks/'single'/;&|<>*?#()~/vesperon",
        "/tmp/tab\there/vesperon %f %%",
    };
    for (const std::string& path : paths) {
        SetUp();
        ASSERT_TRUE(AutostartFile(path).WriteUserEntry()) << path;
        const std::string entry = ReadFile(UserPath());
        const std::optional<std::vector<std::string>> args = ParseExec(ExecValue(entry));
        ASSERT_TRUE(args) << entry;
        EXPECT_EQ(*args, std::vector<std::string>{path}) << entry;
        const auto [code, output] = RunCommand("desktop-file-validate '" + UserPath() + "'");
        EXPECT_EQ(code, 0) << path << "\n" << output;
        // The exit code alone is not enough: the output must not contain any error message either.
        EXPECT_EQ(output.find("error"), std::string::npos) << path << "\n" << output;
        EXPECT_NE(entry.find("\nName=Vesperon\n"), std::string::npos);
        EXPECT_NE(entry.find("\nIcon=vesperon\n"), std::string::npos);
    }
    // A relative path is refused and gives no entry.
    EXPECT_FALSE(AutostartFile("relative/vesperon").WriteUserEntry());
}

}  // namespace
}  // namespace vesperon
