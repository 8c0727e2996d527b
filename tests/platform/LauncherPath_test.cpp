// A program path that no launcher can hold is refused by the autostart entry and the shortcuts alike,
// with the same words.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/DesktopEntry.h"
#include "platform/linux/AutostartFile.h"
#include "platform/linux/LauncherFile.h"
#include "tests/platform/SettingsTestFiles.h"

namespace vesperon {
namespace {

using testing::Exists;
using testing::ReadFile;

// For each path, ExecPathProblem's verdict must match both the autostart writer and the desktop
// shortcut writer. Each case uses fresh config and desktop folders.
TEST(LauncherPathTest, APathALauncherCannotHoldIsRefusedByBothWriters) {
    struct Case {
        const char* what;
        std::string path;
        bool written;
    };
    // Invalid UTF-8 in any form, an empty path and a relative path must all be refused. Only the
    // well-formed UTF-8 path is written.
    const std::vector<Case> cases = {
        {"a Latin-1 folder name",
         "/opt/Gr\xFC\xDF"
         "e/vesperon",
         false},
        {"a broken sequence", "/opt/\xC3\x28/vesperon", false},
        {"an encoded surrogate", "/opt/\xED\xA0\x80/vesperon", false},
        {"a cut sequence at the end", "/opt/vesperon\xE2\x82", false},
        {"empty, as Qt gives for a path that is not UTF-8", "", false},
        {"relative", "bin/vesperon", false},
        {"UTF-8",
         "/opt/Gr\xC3\xBC\xC3\x9F"
         "e/vesperon",
         true},
    };
    for (const Case& c : cases) {
        const std::string config = testing::NewTempFolder();
        const std::string desktop = testing::NewTempFolder();
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const std::string problem = ExecPathProblem(c.path);
        EXPECT_EQ(problem.empty(), c.written) << c.what;

        AutostartFile autostart(c.path);
        EXPECT_EQ(autostart.WriteUserEntry(), c.written) << c.what;
        EXPECT_EQ(Exists(config + "/autostart/Vesperon.desktop"), c.written) << c.what;

        const LauncherResult shortcut = CreateShellLink(c.path, "/", desktop, "Vesperon.desktop", "vesperon");
        EXPECT_EQ(shortcut.ok, c.written) << c.what;
        // The shortcut's target path is reported even when the write is refused.
        EXPECT_EQ(shortcut.path, desktop + "/Vesperon.desktop") << c.what;
        EXPECT_EQ(Exists(desktop + "/Vesperon.desktop"), c.written) << c.what;
        if (c.written) {
            // The accepted path appears in double quotes on its own Exec line.
            EXPECT_NE(ReadFile(desktop + "/Vesperon.desktop").find("\nExec=\"" + c.path + "\"\n"), std::string::npos)
                << c.what;
        } else {
            // A refused shortcut carries the same message as ExecPathProblem, and that message
            // mentions the path.
            EXPECT_EQ(shortcut.error, problem) << c.what;
            EXPECT_NE(shortcut.error.find("path"), std::string::npos) << c.what << ": " << shortcut.error;
        }
    }
}

}  // namespace
}  // namespace vesperon
