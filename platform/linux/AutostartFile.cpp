#include "platform/linux/AutostartFile.h"

#include <cerrno>
#include <optional>

#include <unistd.h>

#include "engine/DesktopEntry.h"
#include "platform/linux/AtomicFile.h"
#include "platform/linux/SmallFile.h"
#include "platform/linux/XdgConfig.h"

namespace vesperon {
namespace {

constexpr const char* kEntryName = "/autostart/Vesperon.desktop";
// A desktop entry is a few lines; a bigger file in its place is not read.
constexpr std::size_t kMaxEntryBytes = 1 << 20;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Whether an entry file exists and asks to be started: Hidden=true means "as if it were not there"
// in the autostart rules, and GNOME's own switch turns an entry off the same way.
std::optional<bool> EntryInForce(const std::string& path) {
    const SmallFile file = ReadSmallFile(path, kMaxEntryBytes);
    if (file.outcome != ReadOutcome::Ok) return std::nullopt;
    bool inMainGroup = false;
    bool inForce = true;
    ForEachLine(file.text, [&](std::string_view raw) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') return;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            return;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) return;
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            inForce = false;
        }
    });
    return inForce;
}

}  // namespace

AutostartFile::AutostartFile(std::string executablePath) : executablePath_(std::move(executablePath)) {}

std::string AutostartFile::UserEntryPath() const {
    const std::string config = ConfigHome();
    return config.empty() ? std::string() : config + kEntryName;
}

std::string AutostartFile::MachineEntryPath() const { return FirstConfigDir() + kEntryName; }

bool AutostartFile::UserEntryExists() const { return EntryInForce(UserEntryPath()).value_or(false); }

bool AutostartFile::MachineEntryExists() const {
    // A user's file of the same name takes the machine-wide one's place, whatever it says.
    if (EntryInForce(UserEntryPath())) return false;
    return EntryInForce(MachineEntryPath()).value_or(false);
}

bool AutostartFile::WriteUserEntry() {
    if (!ExecPathProblem(executablePath_).empty() || !EnsureFolder()) return false;
    LauncherSpec spec;
    spec.name = "Vesperon";
    spec.comment = "Shuts the computer down, restarts it or logs off at a chosen moment";
    spec.executablePath = executablePath_;
    spec.icon = "vesperon";
    spec.autostart = true;
    return WriteFileAtomically(UserEntryPath(), DesktopEntryText(spec), 0644);
}

bool AutostartFile::RemoveEntry() {
    const std::string user = UserEntryPath();
    if (user.empty()) return false;
    if (unlink(user.c_str()) != 0 && errno != ENOENT) return false;
    if (!EntryInForce(MachineEntryPath()).value_or(false)) return true;
    // We cannot remove the machine-wide entry; a hidden user entry of the same name switches it
    // off for this user only.
    if (!EnsureFolder()) return false;
    LauncherSpec spec;
    spec.name = "Vesperon";
    // Never started, but still a valid entry: a path it cannot hold gives way to the bare name.
    spec.executablePath = ExecPathProblem(executablePath_).empty() ? executablePath_ : std::string("vesperon");
    spec.autostart = true;
    return WriteFileAtomically(user, DesktopEntryText(spec) + "Hidden=true\n", 0644);
}

bool AutostartFile::EnsureFolder() {
    const std::string config = ConfigHome();
    return !config.empty() && MakeFolders(config + "/autostart", 0700);
}

}  // namespace vesperon
