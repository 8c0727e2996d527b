#pragma once

#include <string>

namespace vesperon {

// $XDG_CONFIG_HOME, else ~/.config. A relative value is ignored, as the XDG base directory rules
// ask; empty when not even the home folder is known (callers then write nothing).
std::string ConfigHome();

// The first absolute folder of $XDG_CONFIG_DIRS, else /etc/xdg.
std::string FirstConfigDir();

// The user's runtime folder, where the session bus and our instance lock live: $XDG_RUNTIME_DIR,
// else (cron, a plain ssh command) the one systemd-logind makes, /run/user/UID, when it is trusted;
// empty when there is none.
std::string RuntimeDir();

// The folder itself when it is a real folder (not a link) of this user that no one else may enter
// or change; empty otherwise. Anyone who could write there could hand us their own bus or lock.
std::string TrustedPrivateFolder(const std::string& folder);

}  // namespace vesperon
