# shellcheck shell=bash
# Real tray hosts for system tests: xfce4-panel (systray plugin: StatusNotifierItem and XEmbed),
# lxqt-panel (statusnotifier plugin: StatusNotifierItem only) and waybar's tray in a headless sway.
# Source it after lib/desktop.sh, call hosts_begin, then one hosts_start_* per script. Every bus is
# private and starts nothing on demand; the system bus is one of them with a mock logind on it.
# Each helper program is waited for until it runs and answers (bounded), or the script fails naming
# it and showing its output. Everything started is ended by its PID at exit.
#
#   hosts_begin                          private work folder, HOME and XDG folders; cleanup at exit
#   hosts_start_xfce [logind template]   Xvfb, session bus, mock logind, xfconfd, xfwm4, xfce4-panel
#   hosts_start_lxqt [logind template]   Xvfb, session bus, mock logind, openbox, lxqt-panel
#   hosts_start_sway [logind template]   a test user of our own running headless sway, its buses, the
#                                         mock logind and waybar (sway refuses to run as root)
#   hosts_panel_stop, hosts_panel_start  ends / starts again the current host's panel (the watcher)
#   hosts_cmd <command...>               runs a command in the session (as the test user under sway)
#   hosts_spawn <name> <command...>      starts it in the session in the background; log
#                                         $desktop_work/<name>.log; PID in hosts_pid
#   hosts_await <name> <pid> <seconds> <probe...>
#                                         waits until the probe succeeds; fails naming the program
#                                         when it ends first or the time runs out
#   hosts_user_file <path>               an empty file the session's programs may write (a -l log)
#   hosts_sni <sni.py arguments...>      tests/system/sni.py on the session bus (see its help)
#   hosts_xwayland_display               under sway: prints the X display of sway's Xwayland
#   hosts_item_xy                        prints where the first item of the tray is: x y
#   hosts_click <button>                 clicks the first item of the tray (xdotool under X; sway's
#                                         seat cursor, which reaches no client without a pointer)
#   hosts_screenshot <file.png>          the whole screen (import under X, grim under sway)
#   hosts_start_notifications [capabilities...]
#                                         python-dbusmock's notification server on the session bus
#   hosts_notifications                  its Notify / CloseNotification calls so far
#   hosts_notification_action <id> <key> makes it emit ActionInvoked(id, key)
#   hosts_monitor_start, hosts_monitor_mark, hosts_calls_to <name...>
#                                         dbus-monitor on the session bus (from its start when
#                                         hosts_monitor_early=1); the method calls made to those bus
#                                         names since the mark, one "interface.member args" a line
#   hosts_unanswered                     the bus names called or asked to start that nobody owned
#   hosts_timings                        how long each helper program took to answer
#
# What the hosts do with a Qt 6.4 item (Debian bookworm), as a person's clicks show it:
# - xfce4-panel 4.18: left click Activate(x, y), middle SecondaryActivate, right click
#   AboutToShowGroup([0]) then its own menu drawn from the layout; an entry sends EventGroup(id,
#   "clicked"). It draws the item's largest pixmap scaled to its size. The watcher lives in the
#   plugin's process (wrapper-2.0).
# - lxqt-panel 1.2: left Activate, middle SecondaryActivate, right AboutToShow(0), Event(0,
#   "opened"), its menu; an entry sends Event(id, "clicked"). Reads each property, ToolTip too.
# - waybar 0.9.17: reads the item and its layout at registration; sway's seat has no pointer of
#   its own, so clicks come from a virtual pointer (pointer.py).
# - All drop an item whose service leaves the bus and show it again when it comes back; Qt's item
#   registers again with a restarted panel. Xfce and LXQt show the ToolTip on hover.
# Plasma and GNOME (lib/shells.sh) are described in the README's section on the tray.
#
# hosts_kind is xfce, lxqt or sway (lib/shells.sh adds plasma and the gnome kinds); DISPLAY or WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS and
# DBUS_SYSTEM_BUS_ADDRESS are exported for the host's session.

hosts_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
hosts_sni_py=$hosts_lib/../sni.py
hosts_screen_py=$hosts_lib/../screen.py
hosts_pointer_py=$hosts_lib/../pointer.py
hosts_logind_default=$hosts_lib/../logind_ours.py
hosts_kind=""
hosts_user=""
hosts_panel_pids=()

hosts_begin() {
    desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/hosts.XXXXXX") || exit 1
    # The test user of a sway session must reach its folder inside.
    chmod 0711 "$desktop_work"
    trap hosts_cleanup EXIT
    trap 'exit 1' INT TERM HUP  # through the EXIT trap
    export TZ=UTC LC_ALL=C
    unset LANG LANGUAGE LC_TIME
    local d
    for d in home config data cache state runtime tmp; do mkdir -p "$desktop_work/$d"; done
    chmod 0700 "$desktop_work/runtime"
    export HOME=$desktop_work/home XDG_CONFIG_HOME=$desktop_work/config XDG_DATA_HOME=$desktop_work/data
    export XDG_CACHE_HOME=$desktop_work/cache XDG_STATE_HOME=$desktop_work/state
    export XDG_RUNTIME_DIR=$desktop_work/runtime TMPDIR=$desktop_work/tmp
    # GTK's accessibility bridge asks the bus for org.a11y.Bus, GSettings for dconf: neither is there.
    export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
    : >"$desktop_work/timings"
}

hosts_cleanup() {
    desktop_stop_all
    if [ -n "$hosts_user" ]; then
        # What sway started by itself (Xwayland) runs as the test user too, and only it does.
        local pid
        for pid in $(pgrep -u "$hosts_uid"); do kill "$pid" 2>/dev/null; done
        for _ in $(seq 50); do pgrep -u "$hosts_uid" >/dev/null || break; sleep 0.1; done
        for pid in $(pgrep -u "$hosts_uid"); do kill -9 "$pid" 2>/dev/null; done
        userdel "$hosts_user" 2>/dev/null || echo "hosts: could not remove the test user $hosts_user" >&2
    fi
    rm -rf "$desktop_work"
}

hosts_elapsed() {  # <start>: seconds since then, one decimal
    awk -v s="$1" -v n="$(desktop_now)" 'BEGIN { printf "%.1f", n - s }'
}

hosts_fail() {  # <program> <what happened>: names it, shows its output, exits
    echo "hosts: $1 $2" >&2
    if [ -n "${DISPLAY:-}" ] && [ "$hosts_kind" != sway ]; then
        xwininfo -root >/dev/null 2>&1 || echo "hosts: (the X server on $DISPLAY does not answer either)" >&2
    fi
    if [ -s "$desktop_work/$1.log" ]; then
        echo "== output of $1" >&2
        tail -n 30 "$desktop_work/$1.log" >&2
    fi
    exit 1
}

hosts_argv() {  # <command...>: sets hosts_argv_out to it, run as the test user when there is one
    if [ -z "$hosts_user" ]; then
        hosts_argv_out=("$@")
        return
    fi
    local uhome=$desktop_work/user var
    hosts_argv_out=(setpriv --reuid="$hosts_uid" --regid="$hosts_gid" --clear-groups --
        env -i HOME="$uhome" XDG_RUNTIME_DIR="$uhome/runtime" XDG_CONFIG_HOME="$uhome/config"
        XDG_DATA_HOME="$uhome/data" XDG_CACHE_HOME="$uhome/cache" XDG_STATE_HOME="$uhome/state"
        TMPDIR="$uhome/tmp" PATH=/usr/local/bin:/usr/bin:/bin TZ=UTC LC_ALL=C
        NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory)
    # Only those set: sway takes an empty SWAYSOCK for its socket's path and cannot bind it.
    for var in DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS WAYLAND_DISPLAY SWAYSOCK; do
        [ -n "${!var:-}" ] && hosts_argv_out+=("$var=${!var}")
    done
    hosts_argv_out+=("$@")
}

hosts_user_file() {  # <path>: an empty file the session's programs may write
    : >"$1"
    [ -z "$hosts_user" ] || chown "$hosts_uid:$hosts_gid" "$1"
}

hosts_cmd() {  # <command...>
    hosts_argv "$@"
    "${hosts_argv_out[@]}"
}

hosts_spawn() {  # <name> <command...>
    local name=$1
    shift
    hosts_argv "$@"
    "${hosts_argv_out[@]}" >"$desktop_work/$name.log" 2>&1 &
    hosts_pid=$!
    desktop_track "$hosts_pid"
}

hosts_await() {  # <name> <pid> <seconds> <probe...>
    local name=$1 pid=$2 limit=$3 start
    shift 3
    start=$(desktop_now)
    desktop_deadline "$limit"
    local deadline=$desktop_us
    while :; do
        desktop_ended "$pid" && hosts_fail "$name" "ended before it answered"
        "$@" >/dev/null 2>&1 && break
        desktop_past "$deadline" && hosts_fail "$name" "did not answer within $limit s"
        desktop_sleep 0.1
    done
    echo "$name $(hosts_elapsed "$start")" >>"$desktop_work/timings"
}

hosts_timings() { cat "$desktop_work/timings"; }

# shellcheck disable=SC2154 # desktop_python comes from desktop.sh
hosts_sni() { hosts_cmd "$desktop_python" "$hosts_sni_py" "$@"; }

# --- buses

hosts_bus_answers() {  # <address>
    hosts_cmd dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListNames
}

hosts_name_owned() {  # <address> <name>
    hosts_cmd dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q 'boolean true'
}

hosts_new_bus() {  # <name>: a private bus run by the session's user; its address in hosts_bus_address
    # Like desktop_new_bus, and root may connect too (for dbus-monitor) when the user is another.
    local dir=$desktop_work/$1.d out
    mkdir -p "$dir"
    [ -n "$hosts_user" ] && chown "$hosts_uid:$hosts_gid" "$dir"
    cat >"$desktop_work/$1.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="root"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    out=$(hosts_cmd dbus-daemon --config-file="$desktop_work/$1.conf" --fork --nopidfile \
        --print-address=1 --print-pid=1 2>"$desktop_work/$1.log") || hosts_fail "$1" "did not start"
    desktop_track "$(sed -n 2p <<<"$out")"
    hosts_bus_address=$(sed -n 1p <<<"$out")
}

hosts_start_buses() {  # [logind template]: the session bus, and the system bus with the mock logind
    local start
    start=$(desktop_now)
    hosts_new_bus session-bus
    export DBUS_SESSION_BUS_ADDRESS=$hosts_bus_address
    hosts_bus_answers "$DBUS_SESSION_BUS_ADDRESS" >/dev/null 2>&1 || hosts_fail session-bus "does not answer"
    [ "${hosts_monitor_early:-0}" = 1 ] && hosts_monitor_start
    hosts_new_bus system-bus
    export DBUS_SYSTEM_BUS_ADDRESS=$hosts_bus_address
    hosts_bus_answers "$DBUS_SYSTEM_BUS_ADDRESS" >/dev/null 2>&1 || hosts_fail system-bus "does not answer"
    echo "buses $(hosts_elapsed "$start")" >>"$desktop_work/timings"
    desktop_calls=$desktop_work/calls.log
    hosts_user_file "$desktop_calls"
    # A logind template goes on the system bus by itself.
    hosts_spawn mock-logind "$desktop_python" -m dbusmock --template "${1:-$hosts_logind_default}" -l "$desktop_calls"
    hosts_await mock-logind "$hosts_pid" 30 hosts_name_owned "$DBUS_SYSTEM_BUS_ADDRESS" org.freedesktop.login1
}

hosts_watcher_ready() { hosts_sni watcher 0; }

# --- X hosts

hosts_wm_answers() {  # the window manager has put up its check window
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }')
    [ -n "$id" ] && xprop -id "$id" _NET_WM_NAME >/dev/null 2>&1
}

hosts_start_wm() {  # <name> <command...>
    local name=$1
    hosts_spawn "$@"
    hosts_await "$name" "$hosts_pid" 30 hosts_wm_answers
}

hosts_xfconfd() {  # prints the path of xfconfd (not on PATH: in the multiarch lib folder)
    local f
    for f in /usr/lib/*/xfce4/xfconf/xfconfd /usr/lib/xfce4/xfconf/xfconfd /usr/libexec/xfce4/xfconf/xfconfd \
        /usr/libexec/xfconfd; do
        [ -x "$f" ] && { echo "$f"; return 0; }
    done
    return 1
}

hosts_write_xfce_config() {
    local dir=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$dir"
    cat >"$dir/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOF
}

hosts_xfce_panel_up() {  # the panel window is shown and the systray plugin's watcher has a host
    xwininfo -root -tree 2>/dev/null | grep -q '("xfce4-panel" "Xfce4-panel")  1024x' && hosts_watcher_ready
}

hosts_start_x() {  # desktop_start_xvfb, timed
    local start
    start=$(desktop_now)
    desktop_start_xvfb
    echo "Xvfb $(hosts_elapsed "$start")" >>"$desktop_work/timings"
}

hosts_start_xfce() {  # [logind template]
    local xfconfd
    hosts_kind=xfce
    xfconfd=$(hosts_xfconfd) || hosts_fail xfconfd "is not installed (package xfconf)"
    hosts_start_x
    hosts_start_buses "${1:-}"
    hosts_write_xfce_config
    hosts_spawn xfconfd "$xfconfd"
    hosts_await xfconfd "$hosts_pid" 30 xfconf-query -c xfce4-panel -p /panels
    hosts_start_wm xfwm4 xfwm4 --compositor=off
    hosts_panel_start
}

hosts_write_lxqt_config() {
    mkdir -p "$XDG_CONFIG_HOME/lxqt"
    cat >"$XDG_CONFIG_HOME/lxqt/panel.conf" <<'EOF'
[General]
__userfile__=true

panels=panel1

[panel1]
plugins=statusnotifier
position=Top
desktop=0
panelSize=32
iconSize=22
background-color=#d8d8d8

[statusnotifier]
type=statusnotifier
EOF
}

hosts_lxqt_panel_up() {
    xwininfo -root -tree 2>/dev/null | grep -q '("lxqt-panel" "lxqt-panel")' && hosts_watcher_ready
}

hosts_start_lxqt() {  # [logind template]
    hosts_kind=lxqt
    hosts_start_x
    hosts_start_buses "${1:-}"
    hosts_write_lxqt_config
    hosts_start_wm openbox openbox --sm-disable
    hosts_panel_start
}

# --- sway

hosts_make_user() {  # a user of our own, removed at exit, with a private home and runtime folder
    local uhome=$desktop_work/user d start
    start=$(desktop_now)
    # The user must pass through the folders above ours (a test's private temporary folder is
    # 0700): the search bit only, on folders of ours.
    d=$(dirname "$desktop_work")
    while [ "$d" != / ] && [ -O "$d" ]; do
        chmod o+x "$d"
        d=$(dirname "$d")
    done
    hosts_user=vsp$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')
    useradd --system --no-create-home --home-dir "$uhome" --shell /usr/sbin/nologin --user-group \
        "$hosts_user" || { hosts_user=""; hosts_fail useradd "could not make a test user"; }
    hosts_uid=$(id -u "$hosts_user")
    hosts_gid=$(id -g "$hosts_user")
    for d in "" /runtime /config /data /cache /state /tmp; do mkdir -p "$uhome$d"; done
    chmod 0700 "$uhome/runtime"
    chown -R "$hosts_uid:$hosts_gid" "$uhome"
    echo "useradd $(hosts_elapsed "$start")" >>"$desktop_work/timings"
}

hosts_sway_answers() {
    local sock
    sock=$(find "$desktop_work/user/runtime" -maxdepth 1 -name 'sway-ipc.*.sock' 2>/dev/null | head -n 1)
    [ -n "$sock" ] && [ -n "$(find "$desktop_work/user/runtime" -maxdepth 1 -name 'wayland-*' -type s)" ] &&
        SWAYSOCK=$sock hosts_cmd swaymsg -t get_outputs | grep -q HEADLESS
}

hosts_start_sway() {  # [logind template]
    hosts_kind=sway
    [ "$(id -u)" = 0 ] || hosts_fail useradd "needs root to make a test user (sway will not run as root)"
    hosts_make_user
    hosts_start_buses "${1:-}"
    cat >"$desktop_work/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1024x768 position 0 0
xwayland enable
default_border none
EOF
    hosts_spawn sway env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$desktop_work/sway.conf"
    hosts_await sway "$hosts_pid" 30 hosts_sway_answers
    SWAYSOCK=$(find "$desktop_work/user/runtime" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n 1)
    WAYLAND_DISPLAY=$(find "$desktop_work/user/runtime" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' | head -n 1)
    export SWAYSOCK WAYLAND_DISPLAY
    cat >"$desktop_work/waybar.json" <<'EOF'
{ "layer": "top", "position": "top", "height": 32, "modules-right": ["tray"],
  "tray": { "icon-size": 22, "spacing": 8 } }
EOF
    printf '* { font-family: sans-serif; font-size: 13px; }\nwindow#waybar { background: #d8d8d8; }\n' \
        >"$desktop_work/waybar.css"
    hosts_panel_start
}

hosts_xwayland_display() {  # sway sets DISPLAY for what it starts: ask a child of its own
    local file=$desktop_work/user/tmp/display
    rm -f "$file"
    hosts_cmd swaymsg exec "printenv DISPLAY > $file" >/dev/null || return 1
    desktop_wait 5 test -s "$file" || return 1
    cat "$file"
}

# --- the panel (the watcher and host) of the current kind: hosts_panel_start_<kind> starts it and
# sets hosts_panel_pids (the first is waited for), lib/shells.sh adds Plasma's and GNOME's.

hosts_panel_start_xfce() {
    hosts_spawn xfce4-panel xfce4-panel
    hosts_panel_pids=("$hosts_pid")
    hosts_await xfce4-panel "$hosts_pid" 30 hosts_xfce_panel_up
}

hosts_panel_start_lxqt() {
    hosts_spawn lxqt-panel lxqt-panel
    hosts_panel_pids=("$hosts_pid")
    hosts_await lxqt-panel "$hosts_pid" 30 hosts_lxqt_panel_up
}

hosts_panel_start_sway() {
    hosts_spawn waybar waybar -c "$desktop_work/waybar.json" -s "$desktop_work/waybar.css"
    hosts_panel_pids=("$hosts_pid")
    hosts_await waybar "$hosts_pid" 30 hosts_watcher_ready
}

hosts_panel_start() {
    [ -n "$hosts_kind" ] || hosts_fail hosts "no host started"
    # A kind of its own (gnome-wayland), or the panel of the kind it varies (gnome-stock: gnome).
    if declare -F "hosts_panel_start_$hosts_kind" >/dev/null; then
        "hosts_panel_start_$hosts_kind"
    else
        "hosts_panel_start_${hosts_kind%%-*}"
    fi
}

hosts_watcher_gone() { ! hosts_name_owned "$DBUS_SESSION_BUS_ADDRESS" org.kde.StatusNotifierWatcher; }

hosts_panel_stop() {
    local pid
    for pid in "${hosts_panel_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${hosts_panel_pids[@]}"; do
        desktop_wait 15 desktop_ended "$pid" || hosts_fail "$hosts_kind panel" "did not end"
    done
    desktop_wait 10 hosts_watcher_gone || hosts_fail "$hosts_kind panel" "left its watcher on the bus"
}

# --- what the screen shows, and a pointer on it

hosts_screenshot() {  # <file.png>: the whole screen; fails naming the tool
    case $hosts_kind in
    sway) hosts_cmd grim - >"$1" || { echo "hosts: grim could not take a screenshot" >&2; return 1; } ;;
    *-wayland) shells_screenshot "$1" || return 1 ;;
    *) import -window root "$1" 2>"$desktop_work/import.log" ||
        { echo "hosts: import could not take a screenshot: $(cat "$desktop_work/import.log")" >&2; return 1; } ;;
    esac
    [ -s "$1" ] || { echo "hosts: the screenshot $1 is empty" >&2; return 1; }
}

hosts_panel_box() {  # prints "x y w h" of the panel's strip, where the tray is
    case $hosts_kind in
    plasma) echo 0 712 1024 56 ;;          # Plasma's default panel: the bottom edge
    plasma-wayland) echo 853 744 427 56 ;;  # its tray, right: the task bar shows our windows too
    gnome-wayland) echo 0 0 1280 40 ;;
    *) echo 0 0 1024 40 ;;                 # the others sit at the top
    esac
}

# The program's icon as the host drew it: prints "x y w h still|lit"; fails when it is not on screen
# (a screenshot that cannot be taken fails naming its tool).
hosts_icon() {
    local shot=$desktop_work/icon-search.png box
    hosts_screenshot "$shot" || return 2
    read -r -a box < <(hosts_panel_box)
    "$desktop_python" "$hosts_screen_py" icon "$shot" "${box[@]}"
}

hosts_pointer() {  # <x> <y> <button 1-3> [count]: moves there and clicks, as a hand does
    case $hosts_kind in
    sway) hosts_cmd "$desktop_python" "$hosts_pointer_py" "$1" "$2" "$3" "${4:-1}" ;;
    *-wayland) shells_pointer "$@" ;;
    *) xdotool mousemove "$1" "$2" sleep 0.2 click --repeat "${4:-1}" --delay 120 "$3" ;;
    esac
}

hosts_move() {  # <x> <y>: the pointer comes to rest there
    case $hosts_kind in
    sway) hosts_cmd "$desktop_python" "$hosts_pointer_py" "$1" "$2" 0 0 ;;
    *-wayland) shells_move "$@" ;;
    *) xdotool mousemove "$1" "$2" ;;
    esac
}

hosts_click() {  # <button 1-3> [count]: clicks the program's icon where the host drew it
    local x y w h
    read -r x y w h _ < <(hosts_icon) || return 1
    hosts_pointer $((x + w / 2)) $((y + h / 2)) "$@"
}

# --- notifications

hosts_start_notifications() {  # [capabilities...]: the template's own set without any
    local params=()
    [ $# -gt 0 ] && params=(-p "{\"capabilities\": \"$*\"}")
    hosts_notifications_log=$desktop_work/notifications.log
    hosts_user_file "$hosts_notifications_log"
    hosts_spawn notifications "$desktop_python" -m dbusmock --template notification_daemon \
        -l "$hosts_notifications_log" "${params[@]}"
    hosts_await notifications "$hosts_pid" 30 hosts_cmd dbus-send --session --print-reply \
        --dest=org.freedesktop.Notifications /org/freedesktop/Notifications \
        org.freedesktop.Notifications.GetCapabilities
}

hosts_notifications() { grep -E '^[0-9.]+ (Notify|CloseNotification) ' "$hosts_notifications_log"; }

hosts_notification_action() { hosts_sni notify-action "$1" "$2"; }

# --- watching the session bus

hosts_monitor_start() {
    hosts_spawn dbus-monitor dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS"
    hosts_await dbus-monitor "$hosts_pid" 10 grep -q NameAcquired "$desktop_work/dbus-monitor.log"
    hosts_monitor_mark
}

hosts_unanswered() {
    awk '/^error .*error_name=org.freedesktop.DBus.Error.ServiceUnknown/ { getline; print }
        /member=StartServiceByName/ { getline; print "asked to start", $2 }' "$desktop_work/dbus-monitor.log" | sort | uniq -c
}

hosts_monitor_mark() { hosts_monitor_line=$(wc -l <"$desktop_work/dbus-monitor.log"); }

hosts_calls_to() {  # <bus name...>
    tail -n +$((hosts_monitor_line + 1)) "$desktop_work/dbus-monitor.log" | awk -v names=" $* " '
        function flush() { if (call != "") print call; call = "" }
        /^[a-z]/ {
            flush()
            if ($1 != "method" || $2 != "call") next
            dest = iface = member = ""
            for (i = 3; i <= NF; i++) {
                if ($i ~ /^destination=/) dest = substr($i, 13)
                if ($i ~ /^interface=/) iface = substr($i, 11)
                if ($i ~ /^member=/) member = substr($i, 8)
            }
            sub(/;$/, "", iface)
            if (index(names, " " dest " ")) call = iface "." member
            next
        }
        call != "" && $1 ~ /^(int32|uint32|string|boolean)$/ { call = call " " substr($0, index($0, $2)) }
        END { flush() }'
}
