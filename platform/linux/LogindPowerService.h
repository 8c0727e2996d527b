#pragma once

#include <QObject>

#include "engine/Execute.h"

namespace vesperon {

// Power requests through systemd-logind on the system bus, never interactive: each action is first
// asked about (CanPowerOff, CanHalt, CanReboot, CanSuspend, CanHibernate) and made only when the
// answer is "yes". A plain log-off first goes to the desktop's session manager on the session bus,
// so programs may save. A lock asks logind to lock our own session and waits (a call's time at most)
// for the session's LockedHint to say a screen locker locked; else the desktop's screen lockers on
// the session bus are asked (org.freedesktop.ScreenSaver, then org.gnome.ScreenSaver).
// Refused: not allowed, not answered in time, no logind (for a lock: no locker took it), or an error
// reply from the system.
// Error: a reply that does not have the form logind documents (the request went wrong in a way
// the user should see). The answer always comes later, on the calling (GUI) thread.
// Requests still in flight when the service goes are abandoned (their callbacks never run), and
// the threads that were connecting for them are joined first.
class LogindPowerService final : public PowerService {
public:
    // timeoutMs bounds each D-Bus call of a request.
    explicit LogindPowerService(int timeoutMs = 3000);
    ~LogindPowerService() override;
    LogindPowerService(const LogindPowerService&) = delete;
    LogindPowerService& operator=(const LogindPowerService&) = delete;
    void Request(PowerRequest request, Callback done) override;

private:
    int timeoutMs_;
    QObject requests_;  // parent of the requests in flight
};

}  // namespace vesperon
