#pragma once

#include <string>
#include <vector>

#include <QString>

namespace vesperon::ui {

// The help page "Vesperon2.html" in the first of the languages that has one
// ("help/<code>/Vesperon2.html"), else the English page: beside the program in the build tree, or
// in the installed data folder (share/vesperon). Empty when there is none.
std::string FindHelpFile(const QString& programFolder, const std::vector<std::string>& languages);
// The same for this program and the user's languages (MessageLanguages).
std::string FindHelpFile();

}  // namespace vesperon::ui
