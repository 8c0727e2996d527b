#pragma once

#include <string>

namespace vesperon::ui {

// The help page "Vesperon2.html": beside the program in the build tree, or in the installed
// data folder. Empty when neither exists.
std::string FindHelpFile();

}  // namespace vesperon::ui
