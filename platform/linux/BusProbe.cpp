/*
 * Tells whether a D-Bus address leads to a live bus using plain sockets instead of libdbus.
 * ProbeBus parses the address list and connects to its entries in order with non-blocking sockets.
 * For the first entry that connects, it sends the start of EXTERNAL authentication and waits for a
 * reply line. Every wait goes through WaitFor against one deadline, so the whole probe ends within
 * timeoutMs however many entries there are.
 */
#include "platform/linux/BusProbe.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/linux/XdgConfig.h"

namespace vesperon {
namespace {

using Clock = std::chrono::steady_clock;

// One entry of an address list: the transport and its key=value pairs, values unescaped.
struct Entry {
    std::string transport;
    // Keys keep their order and any duplicates; Get returns the first match.
    std::vector<std::pair<std::string, std::string>> keys;

    std::optional<std::string> Get(std::string_view key) const {
        for (const auto& [name, value] : keys) {
            if (name == key) return value;
        }
        return std::nullopt;
    }
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A % must be followed by two hex digits. "a%4" at the end, or "%zz", makes the whole
        // value invalid, not just the escape.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Splits on ';' into entries and on ',' into key=value pairs: "unix:path=/tmp/a%20b;tcp:port=1"
// gives a unix entry with path "/tmp/a b" and a tcp entry with port "1".
std::vector<Entry> ParseAddress(std::string_view address) {
    std::vector<Entry> entries;
    while (!address.empty()) {
        const std::size_t end = address.find(';');
        const std::string_view item = address.substr(0, end);
        address = end == std::string_view::npos ? std::string_view() : address.substr(end + 1);
        const std::size_t colon = item.find(':');
        // An item without a transport, such as the empty one after a trailing ';', is skipped.
        if (colon == std::string_view::npos) continue;
        Entry entry{std::string(item.substr(0, colon)), {}};
        std::string_view rest = item.substr(colon + 1);
        bool valid = true;
        while (!rest.empty() && valid) {
            const std::size_t comma = rest.find(',');
            const std::string_view pair = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const std::size_t equals = pair.find('=');
            const auto value = equals == std::string_view::npos ? std::nullopt : Unescape(pair.substr(equals + 1));
            // A pair without '=' or with a bad escape drops the whole entry, not just that pair.
            if (!value)
                valid = false;
            else
                entry.keys.emplace_back(std::string(pair.substr(0, equals)), *value);
        }
        if (valid) entries.push_back(std::move(entry));
    }
    return entries;
}

int Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0 because poll treats a negative timeout as waiting forever; a past deadline must
    // mean returning at once.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the socket to become ready for events; false on timeout or error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = poll(&p, 1, Remaining(deadline));
        // An error or hang-up reported without the requested event counts as not ready.
        if (n > 0) return (p.revents & events) != 0;
        if (n == 0) return false;
        // EINTR retries with the time left recomputed, so signals cannot stretch the wait past the
        // deadline.
        if (errno != EINTR) return false;
    }
}

// A non-blocking connect, finished within the deadline. -1 when nothing could be reached.
int ConnectTo(const sockaddr* address, socklen_t length, int family, Clock::time_point deadline) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (connect(fd, address, length) == 0) return fd;
    // A non-blocking connect reports EINPROGRESS, or EAGAIN on a full local socket queue; SO_ERROR
    // then tells whether it completed. On success the caller owns the descriptor and must close
    // it.
    if (errno == EINPROGRESS || errno == EAGAIN) {
        int error = 0;
        socklen_t size = sizeof error;
        if (WaitFor(fd, POLLOUT, deadline) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
            return fd;
        }
    }
    close(fd);
    return -1;
}

int ConnectUnix(const std::string& path, bool abstract, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a NUL byte, which the zero initialisation leaves in
    // sun_path[0].
    const std::size_t offset = abstract ? 1 : 0;
    // The limit keeps room for a path's terminating NUL, which is also zero from the
    // initialisation.
    if (path.empty() || path.size() + offset >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // An abstract name is counted exactly; a path with its terminating NUL.
    const std::size_t used = offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1);
    // For example, path "/run/bus" gives the offset plus 9 bytes, and abstract name "x1" gives the
    // offset plus 3.
    return ConnectTo(reinterpret_cast<const sockaddr*>(&address), static_cast<socklen_t>(used), AF_UNIX, deadline);
}

int ConnectTcp(const std::string& host, const std::string& port, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    // Only a numeric port is accepted; a service name such as "http" makes getaddrinfo fail and
    // the entry unreachable.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.empty() ? "localhost" : host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    // Addresses are tried in order under the same deadline, stopping at the first that connects.
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ConnectTo(a->ai_addr, a->ai_addrlen, a->ai_family, deadline);
    }
    freeaddrinfo(found);
    return fd;
}

// Sends the opening of the EXTERNAL authentication and waits for any line in reply: a bus answers
// with OK or REJECTED, and either way it is alive.
BusState Handshake(int fd, Clock::time_point deadline) {
    // The protocol opens with a single NUL byte before the first authentication line.
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    static const char kHex[] = "0123456789abcdef";
    // The uid is sent as its decimal digits, each written as two hex digits: uid 1000 becomes
    // "31303030".
    for (const char c : std::to_string(getuid())) {
        hello += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
        hello += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    hello += "\r\n";
    std::size_t sent = 0;
    while (sent < hello.size()) {
        if (!WaitFor(fd, POLLOUT, deadline)) return BusState::Silent;
        const ssize_t n = send(fd, hello.data() + sent, hello.size() - sent, MSG_NOSIGNAL);
        // EINTR and EAGAIN only retry the wait; any other send error means the peer is gone.
        if (n < 0 && errno != EINTR && errno != EAGAIN) return BusState::Unreachable;
        if (n > 0) sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    while (reply.find("\r\n") == std::string::npos) {
        if (!WaitFor(fd, POLLIN, deadline)) return BusState::Silent;
        char buffer[256];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) return BusState::Unreachable;  // closed on us: not a bus we can use
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return BusState::Unreachable;
        }
        reply.append(buffer, static_cast<std::size_t>(n));
        // More than 4096 bytes without a line end still counts as an answer, which bounds the
        // buffer.
        if (reply.size() > 4096) break;
    }
    return BusState::Answers;
}

}  // namespace

std::string SystemBusAddress() {
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address && *address) return address;
    return "unix:path=/var/run/dbus/system_bus_socket";
}

std::string SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const std::string runtime = RuntimeDir(); !runtime.empty()) {
        const std::string path = runtime + "/bus";
        // lstat does not follow a symbolic link, so a link named bus fails the socket test and is
        // not used.
        struct stat info {};
        // Ours, as libdbus wants it: someone else's socket there is not our session.
        if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid())
            return "unix:path=" + path;
    }
    return {};
}

BusState ProbeBus(std::string_view address, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool unknown = false;
    // All entries share one deadline. The first that connects decides the result, even Silent, and
    // later entries are not tried.
    for (const Entry& entry : ParseAddress(address)) {
        int fd = -1;
        if (entry.transport == "unix" && entry.Get("path")) {
            fd = ConnectUnix(*entry.Get("path"), false, deadline);
        } else if (entry.transport == "unix" && entry.Get("abstract")) {
            fd = ConnectUnix(*entry.Get("abstract"), true, deadline);
        } else if (entry.transport == "tcp" && entry.Get("port")) {
            fd = ConnectTcp(entry.Get("host").value_or(""), *entry.Get("port"), deadline);
        } else {
            unknown = true;  // libdbus may know this one; we cannot tell
            continue;
        }
        if (fd < 0) continue;
        const BusState state = Handshake(fd, deadline);
        close(fd);
        return state;
    }
    // An empty address yields no entries and gives Unreachable. A form this code does not read,
    // such as "unix:tmpdir=/tmp", gives Unknown only if nothing else connected.
    return unknown ? BusState::Unknown : BusState::Unreachable;
}

}  // namespace vesperon
