#pragma once

#include <memory>

#include "engine/IdleSource.h"

namespace vesperon {

// The X server's idle time: the MIT-SCREEN-SAVER extension's time since the last keyboard or
// pointer input (libxcb-screensaver, loaded with the first look). Nothing when Qt does not run on
// X11, when the session is a Wayland one (Xwayland sees only the input its own clients get), or
// when the server lacks the extension.
std::unique_ptr<IdleQuery> FindX11Idle();

}  // namespace vesperon
