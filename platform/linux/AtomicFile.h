#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace vesperon {

// Replaces the file at path with content, or leaves it as it was: the text goes to a temporary file
// in the same folder, is flushed to disk (fsync) and renamed over the old one, and the folder is
// synced. A crash or a full disk never leaves a half-written file. False on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode = 0644);

// Creates a folder and its missing parents with the given mode. False on failure.
bool MakeFolders(const std::string& path, mode_t mode = 0700);

}  // namespace vesperon
