#pragma once

#include <memory>

#include "engine/Clock.h"
#include "engine/IdleSource.h"

namespace vesperon {

// Idle time told by the Wayland compositor that WAYLAND_DISPLAY names, on a connection of our own
// (Qt 6.4 does not hand its own out): ext-idle-notify-v1 where the compositor offers it (KDE
// Plasma 5.27, sway 1.8 and later), else KDE's older org_kde_kwin_idle, the one sway 1.7
// (wlroots 0.15) offers. Both count from a notification's creation or the last input, whichever is
// later, and tell each change: no polling. Compositors hold both back while a program inhibits
// idling (zwp_idle_inhibitor_v1), whatever we ask. libwayland-client is loaded with the first look.
// Nothing when there is no compositor, it does not answer within a second, or offers neither.
std::unique_ptr<IdleSource> FindWaylandIdle(const Clock& clock);

}  // namespace vesperon
