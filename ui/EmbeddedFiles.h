#pragma once

#include <string>

#include "ui/AppContext.h"

namespace vesperon::ui {

// Writes the sounds and the read-me text the program carries to a private temporary folder
// (mkdtemp, mode 0700) and removes them again when destroyed.
class EmbeddedFiles {
public:
    EmbeddedFiles();
    ~EmbeddedFiles();
    EmbeddedFiles(const EmbeddedFiles&) = delete;
    EmbeddedFiles& operator=(const EmbeddedFiles&) = delete;

    // The written files' paths; a name is empty when its file could not be written.
    const EmbeddedFileNames& Names() const { return names_; }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    EmbeddedFileNames names_;
};

}  // namespace vesperon::ui
