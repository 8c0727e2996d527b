#pragma once

#include <functional>

namespace vesperon {

// The trays the desktop offers at the moment. Panels start after the program (at login) and end
// and start again while it runs.
struct TrayHostState {
    bool statusNotifierKnown = false;    // the session bus has answered about the two below
    bool statusNotifierWatcher = false;  // a StatusNotifierWatcher is on the session bus
    bool statusNotifierHost = false;     // and a host (a panel's tray) has registered with it
    bool xembedTray = false;             // an XEmbed tray holds the screen's system-tray selection
    // The StatusNotifier host opens the item's menu on a left click and shows no tooltip (GNOME
    // Shell's AppIndicator extension): the menu is then the way to the window and the time left.
    bool menuOnClick = false;
    bool ownStatusNotifierItem = false;  // Qt made this program's icon a StatusNotifier item
    bool operator==(const TrayHostState&) const = default;
};

class TrayHosts {
public:
    virtual ~TrayHosts() = default;
    virtual TrayHostState Current() const = 0;
    // changed runs on the GUI thread whenever Current() has changed.
    virtual void OnChanged(std::function<void()> changed) = 0;
    // Whether a window manager runs now: without one nothing can minimise a window, and one that
    // comes later (a shell started after the program at login) takes it in as shown. Asked once
    // when the window is sent away; true where it cannot be told (Wayland).
    virtual bool WindowManagerRunning() const = 0;
};

}  // namespace vesperon
