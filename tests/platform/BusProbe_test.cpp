// The bus probe against sockets of our own: one that answers the authentication as a bus does, one
// that accepts and stays silent, and addresses with nothing behind them.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/linux/BusProbe.h"

namespace vesperon {
namespace {

using std::chrono::steady_clock;

// A listening Unix socket in a fresh folder; answerWith, when not empty, is sent to the first
// client after its first bytes come in.
class FakeBus {
public:
    explicit FakeBus(std::string answerWith, bool abstract = false) : answer_(std::move(answerWith)) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/busprobe.XXXXXX";
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        folder_ = made ? made : "";
        name_ = abstract ? "vesperon-busprobe-" + std::to_string(getpid()) : folder_ + "/bus";
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(name_.begin(), name_.end(), address.sun_path + (abstract ? 1 : 0));
        // One byte more than the name: the leading NUL of an abstract name, or a path's final NUL.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name_.size() + 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(fd_, 4), 0);
        if (!answer_.empty()) {
            server_ = std::thread([this] {
                const int client = accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                char buffer[256];
                if (recv(client, buffer, sizeof buffer, 0) > 0) {
                    [[maybe_unused]] const ssize_t n = send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
                }
                close(client);
            });
        }
    }
    ~FakeBus() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (server_.joinable()) server_.join();
        unlink((folder_ + "/bus").c_str());
        rmdir(folder_.c_str());
    }
    std::string PathAddress() const { return "unix:path=" + name_; }
    std::string AbstractAddress() const { return "unix:abstract=" + name_; }
    const std::string& Folder() const { return folder_; }

private:
    std::string answer_;
    std::string folder_;
    std::string name_;
    int fd_ = -1;
    std::thread server_;
};

long long MsSince(steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
}

TEST(BusProbe, ABusThatAnswersTheAuthenticationAnswers) {
    for (const char* reply : {"OK 1234deadbeef\r\n", "REJECTED EXTERNAL\r\n"}) {
        const FakeBus bus(reply);
        EXPECT_EQ(ProbeBus(bus.PathAddress(), 2000), BusState::Answers) << reply;
    }
}

TEST(BusProbe, ABusThatAcceptsAndStaysSilentIsSilentWithinTheTimeout) {
    const FakeBus bus("");  // listens, never accepts nor answers
    const auto start = steady_clock::now();
    EXPECT_EQ(ProbeBus(bus.PathAddress(), 300), BusState::Silent);
    const long long took = MsSince(start);
    EXPECT_GE(took, 250);
    EXPECT_LT(took, 1000);
}

TEST(BusProbe, AbstractSocketsAndAddressListsAreRead) {
    const FakeBus bus("OK 1\r\n", true);
    EXPECT_EQ(ProbeBus(bus.AbstractAddress(), 2000), BusState::Answers);
    const FakeBus second("OK 2\r\n");
    // The first entry leads nowhere; the next one is taken, as libdbus takes it.
    EXPECT_EQ(ProbeBus("unix:path=/nonexistent/bus;" + second.PathAddress(), 2000), BusState::Answers);
}

TEST(BusProbe, EscapedValuesAreUnescaped) {
    const FakeBus bus("OK 3\r\n");
    std::string escaped = "unix:path=";
    for (const char c : bus.PathAddress().substr(10)) escaped += c == '/' ? std::string("%2f") : std::string(1, c);
    EXPECT_EQ(ProbeBus(escaped, 2000), BusState::Answers);
}

TEST(BusProbe, NothingBehindTheAddress) {
    struct Case {
        const char* address;
        BusState expected;
    };
    const Case cases[] = {
        {"unix:path=/nonexistent/bus", BusState::Unreachable},
        {"", BusState::Unreachable},
        {"unix:path=/dev/null", BusState::Unreachable},
        {"unix:path=%zz", BusState::Unreachable},  // a broken escape is no address
        {"disabled:", BusState::Unknown},
        {"autolaunch:", BusState::Unknown},
        {"unixexec:path=/bin/false", BusState::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(ProbeBus(c.address, 500), c.expected) << c.address;
}

TEST(BusProbe, SessionBusAddressFallsBackToTheRuntimeFolder) {
    const FakeBus bus("OK 4\r\n");
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string keep = saved ? saved : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", bus.Folder().c_str(), 1);
    EXPECT_EQ(SessionBusAddress(), "unix:path=" + bus.Folder() + "/bus");
    setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    EXPECT_EQ(SessionBusAddress(), "");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/x", 1);
    EXPECT_EQ(SessionBusAddress(), "unix:path=/x");
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}

}  // namespace
}  // namespace vesperon
