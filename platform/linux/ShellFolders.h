#pragma once

#include <string>
#include <string_view>

namespace vesperon {

// The folder behind one of the shell folder names the shortcuts dialog uses: "Desktop" and
// "Personal" are the XDG user directories DESKTOP and DOCUMENTS (only when the folder exists),
// "Start Menu" is $XDG_DATA_HOME/applications, "Favorites" has no counterpart. Empty when the
// location has no folder on this system.
std::string ShellFolderPath(std::string_view name);

// An XDG user directory ("DESKTOP", "DOCUMENTS", ...) as user-dirs.dirs names it, else the
// conventional default under $HOME. Existence is not checked. Empty without an absolute $HOME.
std::string XdgUserDir(std::string_view key);

// $XDG_DATA_HOME, or ~/.local/share when unset or not absolute. Empty without an absolute $HOME.
std::string DataHome();

}  // namespace vesperon
