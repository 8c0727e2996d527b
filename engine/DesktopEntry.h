#pragma once

#include <string>
#include <string_view>

namespace vesperon {

// One argument of an Exec= line, quoted as the Desktop Entry format requires: inside double
// quotes, with ", `, $ and \ escaped by a backslash and % doubled, then the string escapes of the
// format applied (\ becomes \\). Nothing in the text can become another argument or a field code.
std::string QuoteExecArgument(std::string_view argument);

// Why the program's path cannot start a launcher, in words for the user; empty when it can. The
// Desktop Entry format holds only UTF-8 text, and Exec= needs the absolute path.
std::string ExecPathProblem(std::string_view path);

// A string value (Name=, Path=, Icon=...) with the format's escapes: \s for a leading blank,
// \n \t \r \\ for the rest.
std::string EscapeDesktopValue(std::string_view value);

// What a launcher for the program holds.
struct LauncherSpec {
    std::string name;              // Name=
    std::string comment;           // Comment=
    std::string executablePath;    // the program's absolute path, quoted into Exec=
    std::string workingDirectory;  // Path=, empty for none
    std::string icon;              // Icon= (a theme name or an absolute path), empty for none
    bool autostart = false;        // adds the autostart keys
};

// The text of a .desktop file of type Application holding these launcher details.
std::string DesktopEntryText(const LauncherSpec& spec);

}  // namespace vesperon
