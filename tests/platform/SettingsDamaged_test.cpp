// A damaged settings file that cannot be kept aside must not block the writes after it. File systems
// without hard links (FAT, some network shares) are stood in for by this program's own link() and
// renameat2(), which the settings file calls in place of the C library's.

#include "platform/linux/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/SettingsTestFiles.h"

namespace {

int gLinkError = 0;    // what link() fails with; 0 to do the real thing
int gRenameError = 0;  // the same for renameat2()
int gLinkCalls = 0;

}  // namespace

extern "C" int link(const char* from, const char* to) noexcept {
    ++gLinkCalls;
    if (gLinkError != 0) {
        errno = gLinkError;
        return -1;
    }
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept {
    if (gRenameError != 0) {
        errno = gRenameError;
        return -1;
    }
    return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

namespace vesperon {
namespace {

using namespace std::string_literals;
using testing::Exists;
using testing::Listing;
using testing::ReadFile;
using testing::WriteFile;

std::string Aside(const std::string& path, int n) { return path + ".damaged" + (n > 1 ? "-" + std::to_string(n) : ""); }

TEST(SettingsDamagedTest, WritesGoOnWhenTheDamagedFileCannotBeKept) {
    const std::string damaged = "\0\1\2 garbage"s;
    struct Case {
        const char* what;
        int linkError;
        int renameError;
        int namesTaken;  // .damaged, -2, ... made beforehand
        int keptAs;      // the aside name that then holds the damaged file; 0 for none
    };
    const std::vector<Case> cases = {
        {"hard links work", 0, 0, 0, 1},
        {"no hard links: renamed aside", EPERM, 0, 0, 1},
        {"no hard links, first name taken", EPERM, 0, 1, 2},
        {"no hard links and no renaming without replacing", EPERM, EINVAL, 0, 0},
        {"every name taken", 0, 0, 100, 0},
        {"every name taken, no hard links", EPERM, 0, 100, 0},
    };
    for (const Case& c : cases) {
        const std::string folder = testing::NewTempFolder() + "/Vesperon";
        const std::string path = folder + "/registry.reg";
        WriteFile(path, damaged);
        for (int n = 1; n <= c.namesTaken; ++n) WriteFile(Aside(path, n), "taken " + std::to_string(n));
        gLinkError = c.linkError;
        gRenameError = c.renameError;
        gLinkCalls = 0;
        SettingsFile store(path);
        EXPECT_TRUE(store.WriteString(setting::sd_task, "1")) << c.what;
        EXPECT_TRUE(store.WriteString(setting::sd_daily, "1")) << c.what;
        gLinkError = gRenameError = 0;
        EXPECT_GT(gLinkCalls, 0) << c.what << ": the settings file no longer calls link()";
        EXPECT_EQ(ReadSetting(store, setting::sd_task), "1") << c.what;
        EXPECT_EQ(ReadSetting(store, setting::sd_daily), "1") << c.what;
        for (int n = 1; n <= c.namesTaken; ++n) {
            EXPECT_EQ(ReadFile(Aside(path, n)), "taken " + std::to_string(n)) << c.what;
        }
        if (c.keptAs > 0) {
            EXPECT_EQ(ReadFile(Aside(path, c.keptAs)), damaged) << c.what;
        }
        // Nothing else is left beside the file: no second copy, no temporary file.
        const std::size_t expected = 2 + static_cast<std::size_t>(c.namesTaken) + (c.keptAs > c.namesTaken ? 1 : 0);
        EXPECT_EQ(Listing(folder).size(), expected) << c.what;
    }
}

}  // namespace
}  // namespace vesperon
