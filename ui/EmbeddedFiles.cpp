#include "ui/EmbeddedFiles.h"

namespace vesperon::ui {

// Placeholder until the files land: nothing is written.
EmbeddedFiles::EmbeddedFiles() = default;
EmbeddedFiles::~EmbeddedFiles() = default;

}  // namespace vesperon::ui
