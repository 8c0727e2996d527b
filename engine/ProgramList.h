#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ProcessMonitor.h"
#include "engine/Task.h"

namespace vesperon {

// The start of a command line worth showing beside a program's name.
inline constexpr std::size_t kShownCommandBytes = 200;

// Who is asking, so that it can leave itself out.
struct OwnProcess {
    std::uint32_t uid = 0;
    std::int64_t pid = 0;
    std::int64_t parentPid = 0;  // the shell or launcher that started the program
};

// The programs a task may wait for: the user's own processes that still run, without the program
// itself, its parent and kernel threads, sorted by name (case aside), then by PID. Names and command
// lines come out fit to show in one line (utf::Printable), the command line cut after kShownCommandBytes;
// an empty command line shows the name.
std::vector<ProcessInfo> ProgramsToOffer(std::vector<ProcessInfo> processes, const OwnProcess& self);

// Those whose name or command line holds the filter text (case aside), or whose PID starts with it;
// all of them for an empty filter (blanks around it do not count). The order is kept.
std::vector<ProcessInfo> NarrowPrograms(const std::vector<ProcessInfo>& programs, std::string_view filter);

// The dialog's ok with "When a program ends": refused when nothing is picked, or when the program
// picked no longer runs as it was listed (now: what has its PID at the moment of ok, if anything).
std::optional<Refusal> CheckPickedProgram(const std::optional<ProcessInfo>& picked,
                                          const std::optional<ProcessInfo>& now);

}  // namespace vesperon
