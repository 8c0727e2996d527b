#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/IdleSource.h"

namespace vesperon {

// The desktop's own idle monitors on the session bus, and logind's idle hint of our session on the
// system bus. Every call is bounded by kIdleCallMs and starts nothing on demand. Each Find asks once
// and gives nothing when the service is not there or does not answer in its documented form.

inline constexpr int kIdleCallMs = 300;

// GNOME: org.gnome.Mutter.IdleMonitor's GetIdletime (milliseconds since the last input).
std::unique_ptr<IdleQuery> FindMutterIdle();
// KDE Plasma: org.freedesktop.ScreenSaver's GetSessionIdleTime, which KDE answers in milliseconds
// (the draft interface says seconds, so it is asked on KDE only).
std::unique_ptr<IdleQuery> FindKdeIdle();
// logind: our session's IdleHint and IdleSinceHintMonotonic. Set by the desktop (after its own
// idle delay) or, on a text console, from the terminal's last use: the time is counted from then.
std::unique_ptr<IdleQuery> FindLogindIdle(const Clock& clock);

// The programs that keep the screen awake, as "name: reason": logind's "idle" block inhibitors,
// and GNOME's session inhibitors with the idle flag.
std::vector<std::string> IdleInhibitorHolders();

}  // namespace vesperon
