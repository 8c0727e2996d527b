// Where a command finds the user's session when it has none of the session's variables (cron, a
// plain ssh command): the runtime folder it trusts, the session bus in it, and whether there is a
// display to show a window on.

#include <fcntl.h>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/linux/BusProbe.h"
#include "platform/linux/DesktopDisplay.h"
#include "platform/linux/XdgConfig.h"

namespace vesperon {
namespace {

// Sets (or, with nullopt, removes) environment variables for one test and puts them back after.
class Environment {
public:
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, std::optional<std::string> value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/session.XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

TEST(UserSession, OnlyAPrivateFolderOfOursIsTrusted) {
    const std::string root = TempFolder();
    ASSERT_FALSE(root.empty());
    const std::string own = root + "/own", open = root + "/open", link = root + "/link", file = root + "/file";
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(symlink(own.c_str(), link.c_str()), 0);
    ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
    EXPECT_EQ(TrustedPrivateFolder(own), own);
    // Any access for the group or others, as a link, not a folder, or missing: not ours alone.
    for (const mode_t mode : {0755, 0750, 0701, 0710, 0702}) {
        ASSERT_EQ(chmod(open.c_str(), mode), 0);
        EXPECT_EQ(TrustedPrivateFolder(open), "") << std::oct << mode;
    }
    EXPECT_EQ(TrustedPrivateFolder(link), "");
    EXPECT_EQ(TrustedPrivateFolder(file), "");
    EXPECT_EQ(TrustedPrivateFolder(root + "/missing"), "");
    // Someone else's folder (a test run as root can make one).
    if (getuid() == 0) {
        ASSERT_EQ(chmod(open.c_str(), 0700), 0);
        ASSERT_EQ(chown(open.c_str(), 65534, 65534), 0);
        EXPECT_EQ(TrustedPrivateFolder(open), "");
    }
    for (const std::string& path : {link, file}) unlink(path.c_str());
    for (const std::string& path : {own, open, root}) rmdir(path.c_str());
}

// The variable wins when set (absolute); the session bus is the socket of ours in that folder.
TEST(UserSession, TheRuntimeFolderAndItsBus) {
    Environment env;
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    env.Set("XDG_RUNTIME_DIR", folder);
    env.Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    EXPECT_EQ(RuntimeDir(), folder);
    EXPECT_EQ(SessionBusAddress(), "");  // no socket there yet

    const std::string bus = folder + "/bus";
    ASSERT_EQ(close(creat(bus.c_str(), 0600)), 0);
    EXPECT_EQ(SessionBusAddress(), "") << "a plain file is no bus";
    unlink(bus.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bus.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(SessionBusAddress(), "unix:path=" + bus);
    env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/elsewhere");
    EXPECT_EQ(SessionBusAddress(), "unix:path=/elsewhere");
    close(fd);
    unlink(bus.c_str());

    // A relative value is no runtime folder; without one, only /run/user/UID is looked at.
    env.Set("XDG_RUNTIME_DIR", "relative");
    const std::string systemd = TrustedPrivateFolder("/run/user/" + std::to_string(getuid()));
    EXPECT_EQ(RuntimeDir(), systemd);
    env.Set("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(RuntimeDir(), systemd);
    rmdir(folder.c_str());
}

// Whether a window could be shown: what Qt would use, and an X server that answers.
TEST(UserSession, ADisplayToShowAWindowOn) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool available;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},                                          // cron, ssh without X forwarding
        {nullptr, ":4242", nullptr, false},                                          // an X display nobody serves
        {nullptr, nullptr, "wayland-0", true},                                       // Wayland, as the session names it
        {"offscreen", nullptr, nullptr, true},                                       // a platform that needs no session
        {"xcb", nullptr, "wayland-0", false},                                        // X asked for, none there
        {"wayland;xcb", nullptr, nullptr, false},                                    // a list: none of them there
        {"wayland;xcb", ":4242", "wayland-0", true}, {"", nullptr, nullptr, false},  // empty: Qt's own choice
    };
    for (const Case& c : cases) {
        Environment env;
        env.Set("QT_QPA_PLATFORM", c.platform ? std::optional<std::string>(c.platform) : std::nullopt);
        env.Set("DISPLAY", c.display ? std::optional<std::string>(c.display) : std::nullopt);
        env.Set("WAYLAND_DISPLAY", c.wayland ? std::optional<std::string>(c.wayland) : std::nullopt);
        EXPECT_EQ(DisplayAvailable(), c.available)
            << (c.platform ? c.platform : "(unset)") << " DISPLAY=" << (c.display ? c.display : "")
            << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "");
    }
}

}  // namespace
}  // namespace vesperon
