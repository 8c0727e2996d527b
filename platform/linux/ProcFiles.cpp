#include "platform/linux/ProcFiles.h"

#include <cerrno>
#include <charconv>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vesperon::proc {
namespace {

// The kernel's mark of its own threads in the stat line's flags (PF_KTHREAD).
constexpr std::uint64_t kKernelThreadFlag = 0x00200000;
// Enough for the fields we read of stat and status, and for the start of a command line.
constexpr std::size_t kStatBytes = 1024;
constexpr std::size_t kStatusBytes = 4096;
constexpr std::size_t kCommandLineBytes = 1024;

// Up to maxBytes of a file under /proc/PID (which reports no size); nothing when it cannot be read.
std::optional<std::string> ReadPart(std::int64_t pid, const char* name, std::size_t maxBytes) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string text(maxBytes, '\0');
    std::size_t filled = 0;
    while (filled < maxBytes) {
        const ssize_t n = read(fd, text.data() + filled, maxBytes - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(filled);
    return text;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The real user ID: the first number of the "Uid:" line.
std::optional<std::uint32_t> RealUid(std::string_view status) {
    const std::size_t at = status.find("\nUid:");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = status.substr(at + 5);
    while (!rest.empty() && (rest.front() == '\t' || rest.front() == ' ')) rest.remove_prefix(1);
    const std::size_t end = rest.find_first_of("\t \n");
    std::uint32_t uid = 0;
    if (!ReadNumber(rest.substr(0, end), uid)) return std::nullopt;
    return uid;
}

// The arguments, NUL-separated in the file, joined by blanks.
std::string JoinedArguments(std::string text) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    for (char& c : text) {
        if (c == '\0') c = ' ';
    }
    return text;
}

}  // namespace

bool ParseStat(std::string_view stat, ProcessInfo& info) {
    const std::size_t open = stat.find('(');
    const std::size_t close = stat.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
    info.name = std::string(stat.substr(open + 1, close - open - 1));
    // After the name: state, ppid, pgrp, session, tty_nr, tpgid, flags, 12 counters and values, starttime.
    std::string_view fields[20];
    std::string_view rest = stat.substr(close + 1);
    for (std::string_view& field : fields) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        const std::size_t end = rest.find_first_of(" \n");
        field = rest.substr(0, end);
        if (field.empty()) return false;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    std::uint64_t flags = 0;
    if (fields[0].size() != 1 || !ReadNumber(fields[1], info.parentPid) || !ReadNumber(fields[6], flags) ||
        !ReadNumber(fields[19], info.startTime)) {
        return false;
    }
    info.ended = fields[0] == "Z" || fields[0] == "X";
    info.kernelThread = (flags & kKernelThreadFlag) != 0;
    return true;
}

std::optional<ProcessInfo> ReadProcess(std::int64_t pid) {
    ProcessInfo info;
    info.pid = pid;
    const std::optional<std::string> stat = ReadPart(pid, "stat", kStatBytes);
    if (!stat || !ParseStat(*stat, info)) return std::nullopt;
    const std::optional<std::string> status = ReadPart(pid, "status", kStatusBytes);
    const std::optional<std::uint32_t> uid = status ? RealUid(*status) : std::nullopt;
    if (!uid) return std::nullopt;  // gone in between
    info.uid = *uid;
    info.commandLine = JoinedArguments(ReadPart(pid, "cmdline", kCommandLineBytes).value_or(std::string()));
    return info;
}

std::vector<ProcessInfo> ReadAllProcesses() {
    std::vector<ProcessInfo> processes;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc"), closedir);
    if (!dir) return processes;
    while (const dirent* entry = readdir(dir.get())) {
        std::int64_t pid = 0;
        if (!ReadNumber(std::string_view(entry->d_name), pid) || pid <= 0) continue;
        if (std::optional<ProcessInfo> process = ReadProcess(pid)) processes.push_back(std::move(*process));
    }
    return processes;
}

}  // namespace vesperon::proc
