#include "engine/ProgramList.h"

#include <algorithm>
#include <tuple>

#include "engine/Translate.h"
#include "engine/Utf.h"

namespace vesperon {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool Offered(const ProcessInfo& process, const OwnProcess& self) {
    return process.uid == self.uid && process.pid != self.pid && process.pid != self.parentPid &&
           !process.kernelThread && !process.ended && process.pid > 0;
}

}  // namespace

std::vector<ProcessInfo> ProgramsToOffer(std::vector<ProcessInfo> processes, const OwnProcess& self) {
    std::erase_if(processes, [&](const ProcessInfo& process) { return !Offered(process, self); });
    for (ProcessInfo& process : processes) {
        // An empty command line on a user's process is a moment inside exec (the new name is set
        // before its arguments are) or a program that blanked its own: the name stands in for it.
        if (process.commandLine.empty()) process.commandLine = process.name;
        process.name = utf::Printable(process.name, false);
        process.commandLine = utf::Printable(process.commandLine, false, kShownCommandBytes);
    }
    std::sort(processes.begin(), processes.end(), [](const ProcessInfo& a, const ProcessInfo& b) {
        return std::make_tuple(Lowered(a.name), a.pid) < std::make_tuple(Lowered(b.name), b.pid);
    });
    return processes;
}

std::vector<ProcessInfo> NarrowPrograms(const std::vector<ProcessInfo>& programs, std::string_view filter) {
    const std::string wanted = Lowered(Trimmed(filter));
    if (wanted.empty()) return programs;
    std::vector<ProcessInfo> narrowed;
    for (const ProcessInfo& program : programs) {
        const bool byPid = std::to_string(program.pid).starts_with(wanted);
        if (byPid || Lowered(program.name).find(wanted) != std::string::npos ||
            Lowered(program.commandLine).find(wanted) != std::string::npos) {
            narrowed.push_back(program);
        }
    }
    return narrowed;
}

std::optional<Refusal> CheckPickedProgram(const std::optional<ProcessInfo>& picked,
                                          const std::optional<ProcessInfo>& now) {
    if (!picked) return Refusal{Tr("Choose in the list the program to wait for."), FocusTarget::ProgramList};
    // A zombie has ended; a different start is a later process that was given the PID.
    if (!now || now->ended || now->startTime != picked->startTime) {
        // TRANSLATORS: %1 is the program's name, %2 its PID.
        return Refusal{Fill(Tr("The program %1 (PID %2) has already ended. The list now shows the programs that run."),
                            {picked->name, std::to_string(picked->pid)}),
                       FocusTarget::ProgramList};
    }
    return std::nullopt;
}

}  // namespace vesperon
