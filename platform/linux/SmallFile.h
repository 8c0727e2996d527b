#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesperon {

enum class ReadOutcome { Ok, Missing, Failed, TooLarge };

struct SmallFile {
    ReadOutcome outcome = ReadOutcome::Failed;
    std::string text;  // the whole file when Ok, empty otherwise
};

// Reads a regular file of at most maxBytes whole. Anything else in its place (a folder, a FIFO, a
// device) is Failed, and is never waited on.
SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes);

// Calls onLine for each line of text, without its line end ("\n" or "\r\n").
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        onLine(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace vesperon
