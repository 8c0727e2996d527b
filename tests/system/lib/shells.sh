# shellcheck shell=bash
# The desktops most people have, as tray hosts for system tests (beside lib/hosts.sh, which it
# extends; source it after that): KDE Plasma 5.27 (kwin_x11, kded5's StatusNotifierWatcher,
# plasmashell's panel, tray and notifications) and GNOME Shell 43 (with the AppIndicator extension,
# or stock with no tray at all), on their own Xvfb with private buses, nothing activated on demand.
#
#   hosts_start_plasma [logind template]       hosts_kind plasma
#   hosts_start_gnome [logind template]        hosts_kind gnome: the AppIndicator extension on
#   hosts_start_gnome-stock [logind template]  hosts_kind gnome-stock: no tray
#   shells_gnome <gnome.py arguments...>       tests/system/gnome.py on the session bus
#   shells_has_notifications                   org.freedesktop.Notifications answers
#
# The panel (hosts_panel_stop / hosts_panel_start) is plasmashell with kded5, or gnome-shell itself
# with its notification service: stopping it takes the watcher away, starting it brings it back.
# The program's desktop entry and icons go into the private XDG_DATA_HOME first: the shells name
# and draw a window's program through them.

shells_gnome_py=$hosts_lib/../gnome.py

shells_gnome() { hosts_cmd "$desktop_python" "$shells_gnome_py" "$@"; }

shells_install_entry() {
    local top=$hosts_lib/../../.. size
    mkdir -p "$XDG_DATA_HOME/applications"
    cp "$top/assets/vesperon.desktop" "$XDG_DATA_HOME/applications/"
    for size in "$top"/assets/icons/hicolor/*x*; do
        mkdir -p "$XDG_DATA_HOME/icons/hicolor/${size##*/}/apps"
        cp "$size/apps/vesperon.png" "$XDG_DATA_HOME/icons/hicolor/${size##*/}/apps/"
    done
}

shells_has_notifications() {
    hosts_cmd dbus-send --session --print-reply --dest=org.freedesktop.Notifications \
        /org/freedesktop/Notifications org.freedesktop.Notifications.GetCapabilities
}

# --- Plasma

shells_kactivitymanagerd() {
    local f
    for f in /usr/lib/*/libexec/kactivitymanagerd /usr/libexec/kactivitymanagerd /usr/lib/*/kactivitymanagerd; do
        [ -x "$f" ] && { echo "$f"; return 0; }
    done
    return 1
}

hosts_start_plasma() {  # [logind template]
    local kamd
    hosts_kind=plasma
    kamd=$(shells_kactivitymanagerd) || hosts_fail kactivitymanagerd "is not installed (package kactivitymanagerd)"
    hosts_start_x
    hosts_start_buses "${1:-}"
    export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    # No screen lock, no splash; the panel's Qt Quick scene drawn in software (no GPU here).
    printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$XDG_CONFIG_HOME/kscreenlockerrc"
    printf '[KSplash]\nEngine=none\nTheme=None\n' >"$XDG_CONFIG_HOME/ksplashrc"
    export QT_QUICK_BACKEND=software
    shells_install_entry
    hosts_start_wm kwin_x11 kwin_x11 --replace
    hosts_spawn kactivitymanagerd "$kamd"
    hosts_await kactivitymanagerd "$hosts_pid" 60 hosts_name_owned "$DBUS_SESSION_BUS_ADDRESS" org.kde.ActivityManager
    hosts_panel_start
}

hosts_panel_start_plasma() {
    hosts_spawn kded5 kded5
    hosts_panel_pids=("$hosts_pid")
    hosts_await kded5 "$hosts_pid" 60 hosts_name_owned "$DBUS_SESSION_BUS_ADDRESS" org.kde.StatusNotifierWatcher
    hosts_spawn plasmashell plasmashell --no-respawn
    hosts_panel_pids=("$hosts_pid" "${hosts_panel_pids[@]}")
    hosts_await plasmashell "$hosts_pid" 120 hosts_watcher_ready
    hosts_await plasmashell "$hosts_pid" 60 shells_has_notifications
}

# --- GNOME Shell

shells_gnome_settings() {  # <enabled extensions, as GVariant text>
    mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
    cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<EOF
[org/gnome/shell]
enabled-extensions=$1
welcome-dialog-last-shown-version='999'
[org/gnome/desktop/interface]
enable-animations=false
[org/gnome/desktop/screensaver]
lock-enabled=false
idle-activation-enabled=false
[org/gnome/desktop/session]
idle-delay=uint32 0
[org/gnome/desktop/notifications]
show-banners=true
EOF
}

hosts_start_gnome() {  # [logind template]
    hosts_kind=${hosts_kind:-gnome}
    hosts_start_x
    hosts_start_buses "${1:-}"
    export XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile
    if [ "$hosts_kind" = gnome-stock ]; then
        shells_gnome_settings "@as []"
    else
        shells_gnome_settings "['ubuntu-appindicators@ubuntu.com']"
    fi
    shells_install_entry
    hosts_panel_start
}

hosts_start_gnome-stock() {  # [logind template]
    hosts_kind=gnome-stock
    hosts_start_gnome "$@"
}

hosts_panel_start_gnome() {
    # Software rendering; --unsafe-mode lets tests read the shell's state (org.gnome.Shell.Eval).
    hosts_spawn gnome-shell env LIBGL_ALWAYS_SOFTWARE=1 gnome-shell --x11 --replace --unsafe-mode
    hosts_panel_pids=("$hosts_pid")
    hosts_await gnome-shell "$hosts_pid" 120 shells_gnome ready
    # The desktop starts its notification service on demand, once the shell runs; we start it.
    hosts_spawn gnome-notifications gjs /usr/share/gnome-shell/org.gnome.Shell.Notifications
    hosts_panel_pids=("$hosts_pid" "${hosts_panel_pids[@]}")
    hosts_await gnome-notifications "$hosts_pid" 60 shells_has_notifications
    if [ "$hosts_kind" = gnome ]; then
        hosts_await gnome-shell "${hosts_panel_pids[1]}" 60 hosts_watcher_ready
    fi
}
