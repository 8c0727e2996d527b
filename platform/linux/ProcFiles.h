#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ProcessMonitor.h"

namespace vesperon::proc {

// The process with this PID as /proc shows it; nothing when it has no entry there (gone, or hidden
// from us by the mount's hidepid option).
std::optional<ProcessInfo> ReadProcess(std::int64_t pid);

// Every process /proc shows, in no particular order; one that ends while they are read is left out.
std::vector<ProcessInfo> ReadAllProcesses();

// Reads a /proc/PID/stat line into info: name, state (a zombie has ended), parent, kernel thread,
// start time. The name is the text between the first "(" and the last ")", since it may hold both.
// False when the line does not have that form.
bool ParseStat(std::string_view stat, ProcessInfo& info);

}  // namespace vesperon::proc
