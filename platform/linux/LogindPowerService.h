#pragma once

#include "engine/Execute.h"

namespace vesperon {

// Power requests through systemd-logind on the system bus, never interactive: each action is first
// asked about (CanPowerOff, CanHalt, CanReboot, CanSuspend, CanHibernate) and made only when the
// answer is "yes". A plain log-off first goes to the desktop's session manager on the session bus,
// so programs may save. A lock asks logind to lock our own session, then the desktop's screen
// lockers on the session bus (org.freedesktop.ScreenSaver, then org.gnome.ScreenSaver).
// Refused: not allowed, not answered in time, no logind (for a lock: no locker took it), or an error
// reply from the system.
// Error: a reply that does not have the form logind documents (the request went wrong in a way
// the user should see). The answer always comes later, on the calling (GUI) thread.
class LogindPowerService final : public PowerService {
public:
    // timeoutMs bounds each D-Bus call of a request.
    explicit LogindPowerService(int timeoutMs = 3000);
    void Request(PowerRequest request, Callback done) override;

private:
    int timeoutMs_;
};

}  // namespace vesperon
