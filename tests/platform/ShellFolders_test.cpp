/*
 * Checks how ShellFolderPath maps a folder name to a real folder from user-dirs.dirs and the XDG
 * variables, that CreateShellLink refuses an empty or relative folder, and that LauncherIcon
 * returns a theme icon name when one is installed and otherwise copies the bytes it is given. The
 * fixture points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME at a folder of its own under
 * VESPERON_TEST_ROOT, so no test reads the real user's folders.
 */
#include "platform/linux/ShellFolders.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/linux/AtomicFile.h"
#include "platform/linux/LauncherFile.h"

namespace vesperon {
namespace {

// Each case gets its own home below the test's temporary root.
class ShellFoldersTest : public ::testing::Test {
protected:
    // The static counter gives every call its own case folder, including the calls the table test
    // makes for each row.
    void SetUp() override {
        const char* root = std::getenv("VESPERON_TEST_ROOT");
        ASSERT_TRUE(root) << "run through tests/isolated.sh";
        static int n = 0;
        base_ = std::string(root) + "/case" + std::to_string(++n);
        home_ = base_ + "/home";
        // Only home/.config is made; the data folder named by XDG_DATA_HOME is left for the code
        // under test to create.
        ASSERT_TRUE(MakeFolders(home_ + "/.config"));
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (base_ + "/data").c_str(), 1);
    }
    // Overwrites any earlier file, so each case's text is the whole file.
    void UserDirs(const std::string& text) { std::ofstream(home_ + "/.config/user-dirs.dirs") << text; }
    std::string base_;
    std::string home_;
};

struct UserDirCase {
    const char* name;
    const char* file;        // user-dirs.dirs, nullptr for none
    const char* makeFolder;  // relative to home, created before asking; nullptr for none
    const char* expected;    // relative to home ("" for none)
};

TEST_F(ShellFoldersTest, DesktopFollowsUserDirs) {
    const UserDirCase cases[] = {
        {"no file, default folder exists", nullptr, "Desktop", "Desktop"},
        {"no file, default folder missing", nullptr, nullptr, ""},
        {"under home with a blank", "XDG_DESKTOP_DIR=\"$HOME/Desk top\"\n", "Desk top", "Desk top"},
        {"escaped quote", "XDG_DESKTOP_DIR=\"$HOME/a \\\"b\\\"\"\n", "a \"b\"", "a \"b\""},
        {"absolute path", "# comment\nXDG_DESKTOP_DIR=\"@HOME@/abs\"\n", "abs", "abs"},
        {"trailing slash", "XDG_DESKTOP_DIR=\"$HOME/Desk/\"\n", "Desk", "Desk"},
        {"the last line wins", "XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n", "two", "two"},
        {"set to home means none", "XDG_DESKTOP_DIR=\"$HOME/\"\n", "Desktop", ""},
        {"named folder missing", "XDG_DESKTOP_DIR=\"$HOME/Gone\"\n", "Desktop", ""},
        {"unquoted is not trusted", "XDG_DESKTOP_DIR=$HOME/Desktop\n", "Desktop", ""},
        {"relative is not trusted", "XDG_DESKTOP_DIR=\"Desktop\"\n", "Desktop", ""},
        {"other keys only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "Desktop", "Desktop"},
    };
    for (const UserDirCase& c : cases) {
        // A fresh home for each row, so a folder made by an earlier row (such as Desktop) cannot
        // satisfy a later one.
        SetUp();
        if (c.file) {
            std::string text = c.file;
            // Turns "@HOME@" (6 characters) into the literal absolute home path, so that row names
            // home without $HOME.
            if (const auto at = text.find("@HOME@"); at != std::string::npos) text.replace(at, 6, home_);
            UserDirs(text);
        }
        if (c.makeFolder) {
            ASSERT_TRUE(MakeFolders(home_ + "/" + c.makeFolder));
        }
        // An empty expected value means no folder at all, and that must come back as an empty
        // string.
        const std::string expected = *c.expected ? home_ + "/" + c.expected : std::string();
        EXPECT_EQ(ShellFolderPath("Desktop"), expected) << c.name;
    }
}

TEST_F(ShellFoldersTest, DocumentsStartMenuAndFavorites) {
    UserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    // The documents folder is named in user-dirs.dirs but does not exist yet, so no path is
    // returned.
    EXPECT_EQ(ShellFolderPath("Personal"), "");  // not there yet
    ASSERT_TRUE(MakeFolders(home_ + "/Docs"));
    EXPECT_EQ(ShellFolderPath("Personal"), home_ + "/Docs");
    EXPECT_EQ(ShellFolderPath(" Personal "), home_ + "/Docs");  // the name is trimmed
    // Start Menu is XDG_DATA_HOME/applications, returned even though SetUp never creates that
    // folder.
    EXPECT_EQ(ShellFolderPath("Start Menu"), base_ + "/data/applications");
    setenv("XDG_DATA_HOME", "relative/data", 1);  // invalid, so ignored
    // The relative value is ignored, and home/.local/share takes its place.
    EXPECT_EQ(ShellFolderPath("Start Menu"), home_ + "/.local/share/applications");
    EXPECT_EQ(ShellFolderPath("Favorites"), "");
    EXPECT_EQ(ShellFolderPath("Programs"), "");
}

TEST_F(ShellFoldersTest, NoFolderMeansNoFile) {
    // Both an empty folder and a relative one must fail with an error text.
    for (const std::string folder : {"", "relative"}) {
        const LauncherResult result = CreateShellLink("/usr/bin/true", "/", folder, "Vesperon.desktop", "");
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
    }
    struct stat info {};
    // Nothing may appear at the root or relative to the working folder.
    EXPECT_NE(stat("/Vesperon.desktop", &info), 0);
    EXPECT_NE(stat("relative/Vesperon.desktop", &info), 0);
}

TEST_F(ShellFoldersTest, IconIsThemeNameWhenInstalledElseACopy) {
    // A data folder with no icons in it, so the icon must be copied into XDG_DATA_HOME/vesperon.
    setenv("XDG_DATA_DIRS", (base_ + "/share").c_str(), 1);
    const std::string copy = LauncherIcon("png-bytes");
    EXPECT_EQ(copy, base_ + "/data/vesperon/vesperon.png");
    std::ifstream in(copy);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "png-bytes");
    ASSERT_TRUE(MakeFolders(base_ + "/share/icons/hicolor/48x48/apps"));
    std::ofstream(base_ + "/share/icons/hicolor/48x48/apps/vesperon.png") << "x";
    // Once a 48x48 hicolor icon exists under XDG_DATA_DIRS, the bare theme name is returned.
    EXPECT_EQ(LauncherIcon("png-bytes"), "vesperon");
    // SetUp resets HOME and the other two XDG folders but not this variable, so it is cleared
    // here.
    unsetenv("XDG_DATA_DIRS");
}

}  // namespace
}  // namespace vesperon
