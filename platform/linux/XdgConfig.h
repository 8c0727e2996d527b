#pragma once

#include <string>

namespace vesperon {

// $XDG_CONFIG_HOME, else ~/.config. A relative value is ignored, as the XDG base directory rules
// ask; empty when not even the home folder is known (callers then write nothing).
std::string ConfigHome();

// The first absolute folder of $XDG_CONFIG_DIRS, else /etc/xdg.
std::string FirstConfigDir();

}  // namespace vesperon
