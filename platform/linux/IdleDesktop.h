#pragma once

#include "engine/Clock.h"
#include "engine/IdleSource.h"

namespace vesperon {

// Where this session's idle time comes from, looked for in this order: the Wayland compositor
// (ext-idle-notify-v1, KDE's org_kde_kwin_idle), the X server (MIT-SCREEN-SAVER; not under a
// Wayland session), GNOME's and KDE's idle monitors on the session bus, and last logind's idle hint
// of our session. The pieces are loaded and asked only when an idle rule is set.
class LinuxIdleDesktop final : public IdleDesktop {
public:
    explicit LinuxIdleDesktop(const Clock& clock) : clock_(clock) {}
    std::unique_ptr<IdleSource> FindSource() override;
    std::vector<std::string> ScreenKeptAwakeBy() override;

private:
    const Clock& clock_;
};

}  // namespace vesperon
