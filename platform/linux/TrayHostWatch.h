#pragma once

#include <memory>

#include "engine/TrayHosts.h"

namespace vesperon {

class StatusNotifierHostWatch;
class XEmbedTrayWatch;

// Watches the trays of the desktop: a StatusNotifierWatcher with its hosts on the session bus (asked
// without waiting, and again whenever the watcher or a host comes or goes), and, under X11, the
// owner of the screen's system-tray selection (told by the MANAGER message a new tray sends, and by
// the end of the owner's window). No polling: the desktop tells us.
class TrayHostWatch final : public TrayHosts {
public:
    TrayHostWatch();
    ~TrayHostWatch() override;
    TrayHostWatch(const TrayHostWatch&) = delete;
    TrayHostWatch& operator=(const TrayHostWatch&) = delete;

    TrayHostState Current() const override;
    void OnChanged(std::function<void()> changed) override;
    bool WindowManagerRunning() const override;

private:
    void Update(const TrayHostState& next);

    TrayHostState state_;
    std::function<void()> changed_;
    std::unique_ptr<StatusNotifierHostWatch> statusNotifier_;
    std::unique_ptr<XEmbedTrayWatch> xembed_;
};

}  // namespace vesperon
