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
    cp "$top/assets/vesperon.desktop.in" "$XDG_DATA_HOME/applications/vesperon.desktop"
    for size in "$top"/assets/icons/hicolor/*x*; do
        mkdir -p "$XDG_DATA_HOME/icons/hicolor/${size##*/}/apps"
        cp "$size/apps/vesperon.png" "$XDG_DATA_HOME/icons/hicolor/${size##*/}/apps/"
    done
}

# A "vesperon" on the PATH of the session (the shell starts the menu entry's "Exec=vesperon" through
# it): the program under test, leak checks off as for every run of it here.
shells_program_on_path() {  # <program>
    mkdir -p "$desktop_work/bin"
    printf '#!/bin/sh\nexec env ASAN_OPTIONS=detect_leaks=0 "%s" "$@"\n' "$1" >"$desktop_work/bin/vesperon"
    chmod 0755 "$desktop_work/bin/vesperon"
    export PATH=$desktop_work/bin:$PATH
}

# Every window the shell manages, top of the stack first: title|wm class|minimized|shown|focused|x y w h
shells_windows() {
    case $hosts_kind in
    gnome*) shells_gnome windows || stop "gnome.py could not list the shell's windows" ;;
    plasma-wayland) shells_kwin_windows ;;
    esac
}

shells_screenshot() {  # <file.png>
    case $hosts_kind in
    gnome*) shells_gnome screenshot "$1" >/dev/null ;;
    plasma-wayland) shells_kwin screenshot "$1" >/dev/null ;;
    esac
}

shells_pointer() {  # <x> <y> <button> [count]
    case $hosts_kind in
    gnome*) shells_gnome click "$1" "$2" "$3" "${4:-1}" ;;
    plasma-wayland) hosts_cmd "$desktop_python" "$hosts_pointer_py" "$1" "$2" "$3" "${4:-1}" ;;
    esac
}

shells_move() { shells_pointer "$1" "$2" 0 0; }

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

shells_plasma_settings() {  # a Plasma session's variables, no screen lock, no splash, the entry
    export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$XDG_CONFIG_HOME/kscreenlockerrc"
    printf '[KSplash]\nEngine=none\nTheme=None\n' >"$XDG_CONFIG_HOME/ksplashrc"
    export QT_QUICK_BACKEND=software  # the panel's Qt Quick scene drawn in software (no GPU here)
    shells_install_entry
}

hosts_start_plasma() {  # [logind template]
    local kamd
    hosts_kind=plasma
    kamd=$(shells_kactivitymanagerd) || hosts_fail kactivitymanagerd "is not installed (package kactivitymanagerd)"
    hosts_start_x
    hosts_start_buses "${1:-}"
    shells_plasma_settings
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

# --- Plasma on Wayland: kwin_wayland on a virtual screen with its own Xwayland, the same panel.

shells_kwin_py=$hosts_lib/../kwin.py
shells_kwin() { hosts_cmd "$desktop_python" "$shells_kwin_py" "$@"; }
shells_kwin_windows() { shells_kwin windows || stop "kwin.py could not list the compositor's windows"; }

shells_kwin_up() {  # its socket is there and it answers on the bus
    shells_wayland_socket && hosts_name_owned "$DBUS_SESSION_BUS_ADDRESS" org.kde.KWin
}

shells_kwin_xwayland() {  # the X display of the Xwayland kwin runs: sets shells_kwin_display
    local xw
    xw=$(pgrep -P "$1" -x Xwayland | head -n 1)
    [ -n "$xw" ] || return 1
    shells_kwin_display=$(tr '\0' '\n' <"/proc/$xw/cmdline" | grep -m 1 '^:[0-9]')
    [ -n "$shells_kwin_display" ]
}

hosts_start_plasma-wayland() {  # [logind template]
    local kamd kwin
    hosts_kind=plasma-wayland
    kamd=$(shells_kactivitymanagerd) || hosts_fail kactivitymanagerd "is not installed (package kactivitymanagerd)"
    kwin=$(command -v kwin_wayland) || hosts_fail kwin_wayland "is not installed (package kwin-wayland)"
    hosts_start_buses "${1:-}"
    shells_plasma_settings
    export XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
    unset DISPLAY
    # The packaged binary carries a file capability (cap_sys_resource) that a container may refuse
    # to grant: a copy, without it, runs anywhere.
    mkdir -p "$desktop_work/bin"
    cp "$kwin" "$desktop_work/bin/kwin_wayland" || hosts_fail kwin_wayland "could not be copied"
    # Screenshots and the test's window list without the desktop's permission files.
    hosts_spawn kwin_wayland env KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        "$desktop_work/bin/kwin_wayland" --virtual --xwayland --width 1280 --height 800 --no-lockscreen \
        --no-global-shortcuts
    hosts_await kwin_wayland "$hosts_pid" 120 shells_kwin_up
    hosts_await kwin_wayland "$hosts_pid" 60 shells_kwin_xwayland "$hosts_pid"
    hosts_spawn kactivitymanagerd "$kamd"
    hosts_await kactivitymanagerd "$hosts_pid" 60 hosts_name_owned "$DBUS_SESSION_BUS_ADDRESS" org.kde.ActivityManager
    hosts_panel_start
}

hosts_panel_start_plasma-wayland() { hosts_panel_start_plasma; }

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
    shells_gnome_quiet
}

# --- GNOME Shell as a headless Wayland compositor (the extension on, as Ubuntu ships it). X
# clients go through the Xwayland it starts on demand: shells_xwayland sets DISPLAY and XAUTHORITY.

shells_wayland_socket() {  # the compositor's socket in our runtime folder: sets WAYLAND_DISPLAY
    local sock
    sock=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' 2>/dev/null | head -n 1)
    [ -n "$sock" ] && export WAYLAND_DISPLAY=$sock
}

hosts_start_gnome-wayland() {  # [logind template]
    hosts_kind=gnome-wayland
    hosts_start_buses "${1:-}"
    export XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile XDG_SESSION_TYPE=wayland
    unset DISPLAY
    shells_gnome_settings "['ubuntu-appindicators@ubuntu.com']"
    shells_install_entry
    hosts_panel_start
}

# The shell greets a new session with banners of its own ("Logged in as a privileged user", "Screen
# Lock disabled"), one after another, each gone only after the user was active while it showed:
# the pointer moves until none is left, so that the program's banner is the one on screen.
shells_gnome_quiet() {
    local quiet=0 x=600 start
    start=$(desktop_now)
    while [ "$quiet" -lt 2 ]; do
        if shells_gnome banner >/dev/null 2>&1; then
            quiet=0
            x=$((1240 - x))
            shells_move "$x" 400 || hosts_fail gnome-shell "took no pointer motion"
        else
            quiet=$((quiet + 1))
        fi
        awk -v e="$(hosts_elapsed "$start")" 'BEGIN { exit !(e >= 60) }' &&
            hosts_fail gnome-shell "kept showing its own banners for 60 s: $(shells_gnome banner | head -n 1)"
        sleep 1
    done
}

shells_xwayland_env() {  # prints DISPLAY=... XAUTHORITY=... of the compositor's Xwayland
    case $hosts_kind in
    gnome-wayland) shells_gnome eval 'imports.gi.GLib.getenv("DISPLAY") + " " + imports.gi.GLib.getenv("XAUTHORITY")' |
        awk 'NF == 2 && $1 ~ /^:/ { print "DISPLAY=" $1, "XAUTHORITY=" $2 }' ;;
    plasma-wayland) echo "DISPLAY=$shells_kwin_display" ;;
    esac
}

hosts_panel_start_gnome-wayland() {
    hosts_spawn gnome-shell env LIBGL_ALWAYS_SOFTWARE=1 gnome-shell --headless --wayland \
        --virtual-monitor 1280x800 --unsafe-mode
    hosts_panel_pids=("$hosts_pid")
    hosts_await gnome-shell "$hosts_pid" 120 shells_gnome ready
    hosts_await gnome-shell "$hosts_pid" 10 shells_wayland_socket
    hosts_spawn gnome-notifications gjs /usr/share/gnome-shell/org.gnome.Shell.Notifications
    hosts_panel_pids=("$hosts_pid" "${hosts_panel_pids[@]}")
    hosts_await gnome-notifications "$hosts_pid" 60 shells_has_notifications
    hosts_await gnome-shell "${hosts_panel_pids[1]}" 60 hosts_watcher_ready
    shells_gnome_quiet
}
