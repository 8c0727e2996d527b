#!/usr/bin/env bash
# A tryout of lib/hosts.sh, run by hand (not a CTest test): on each real tray host, a program using
# Qt's own tray (StatusNotifierItem) and a bare QSystemTrayIcon, and what the host does with them.
#   hosts_demo.sh <screenshot folder> <program> <bare tray program> [xfce|lxqt|sway ...]
# The program must offer "Exit" in its tray menu. Prints what it sees; screenshots go to the folder.
#
# Seen with Qt 6.4 items (Debian bookworm):
# - xfce4-panel 4.18: left click Activate(x, y), middle SecondaryActivate(x, y), right click
#   AboutToShowGroup([0]) then its own menu drawn from the layout read at registration; a menu
#   entry sends EventGroup(id, "clicked"). Without a dbusmenu the right click shows the panel's
#   own plugin menu and calls nothing. The watcher lives in the plugin's process (wrapper-2.0).
# - lxqt-panel 1.2: left Activate, middle SecondaryActivate, right AboutToShow(0), Event(0,
#   "opened"), its menu; an entry sends Event(id, "clicked"). Without a dbusmenu the same calls
#   and no menu shows. Reads each property with Get, ToolTip included.
# - waybar 0.9.17: reads the item and its layout at registration; sway's seat cursor commands
#   reach no client (the headless seat has no pointer), so its clicks are not driven here.
# - All three drop an item whose service leaves the bus and show it again when it comes back;
#   Qt's item registers again with a restarted panel. Xfce and LXQt show the ToolTip on hover.
set -u
[ $# -ge 3 ] || { sed -n '2,5p' "$0" >&2; exit 2; }
out=$(mkdir -p "$1" && cd "$1" && pwd) || exit 1
program=$2 bare=$3
shift 3
[ $# -gt 0 ] || set -- xfce lxqt sway
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source-path=SCRIPTDIR source=lib/hosts.sh
. "$here/lib/hosts.sh"

say() { echo "$kind: $*"; }

client() {  # <name> <program> [VAR=value...]: starts it and waits for its item; sets pid and svc
    local name=$1 path=$2 item
    shift 2
    hosts_spawn "$name" env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM="$platform" "$@" "$path"
    pid=$hosts_pid
    if ! item=$(hosts_sni wait-pid "$pid" 30); then
        say "$name: no item registered within 30 s"
        tail -n 20 "$desktop_work/$name.log"
        return 1
    fi
    svc=${item%% *}
    say "$name registered: $item"
}

calls() { hosts_calls_to "$svc" | sed 's/^org\.kde\.StatusNotifierItem\.//; s/^com\.canonical\.//' | paste -sd ';'; }

main_shown() {
    if [ "$kind" = sway ]; then
        hosts_cmd swaymsg -t get_tree | grep -q '"name": "Vesperon 2.1"'
    else
        desktop_visible_window "Vesperon 2.1" 360x211 >/dev/null
    fi
}

clicks() {  # what the host calls for each mouse button on the icon
    local b
    for b in 1 2 3; do
        hosts_monitor_mark
        hosts_click "$b" || say "could not click the icon"
        sleep 1.5
        say "button $b on the icon calls: $(calls)"
        if [ "$b" = 3 ]; then hosts_screenshot "$out/$kind-$1-button3.png"; fi
        # Close what opened, away from the icon.
        if [ "$kind" != sway ]; then xdotool key Escape mousemove 700 600 click 1; fi
        sleep 0.5
    done
}

ended_with() {  # <pid>: waits (bounded) for it; its exit code in rc
    rc="still running 15 s later"
    desktop_wait 15 desktop_ended "$1" || return 1
    wait "$1"
    rc=$?
}

listed() { hosts_sni list | grep -q "^$svc "; }
unlisted() { ! listed; }

demo() {
    hosts_begin
    hosts_start_"$kind"
    say "start-up (s): $(hosts_timings | paste -sd ' ')"
    platform=xcb
    [ "$kind" = sway ] && platform=wayland
    hosts_monitor_start

    # Our program: registration, properties, Activate, the menu, clicks, the panel's restart, Exit.
    client program "$program" || return 1
    sleep 2
    say "the host's calls on registration: $(calls)"
    hosts_sni props "$pid" | sed "s/^/$kind: /"
    sleep 4  # past the splash
    hosts_screenshot "$out/$kind-program.png"
    if hosts_sni activate "$pid" 10 10 >/dev/null && hosts_sni activate "$pid" 10 10 >/dev/null; then
        say "Activate answered twice; main window shown: $(desktop_wait 10 main_shown && echo yes || echo no)"
    else
        say "Activate failed"
    fi
    hosts_sni menu "$pid" | sed "s/^/$kind: menu: /"
    if [ "$kind" != sway ]; then
        read -r x y < <(hosts_item_xy)
        xdotool mousemove "${x:?no icon position}" "${y:?}"
        sleep 2.5
        hosts_screenshot "$out/$kind-hover.png"
    fi
    clicks program
    hosts_monitor_mark
    hosts_panel_stop
    hosts_panel_start
    t=$(desktop_now)
    if hosts_sni wait-pid "$pid" 15 >/dev/null; then
        say "after the panel's restart the program registered again within $(hosts_elapsed "$t") s; calls: $(calls)"
    else
        say "after the panel's restart the program did not register again within 15 s"
    fi
    hosts_screenshot "$out/$kind-panel-restarted.png"
    hosts_sni click "$pid" Exit >/dev/null
    ended_with "$pid"
    say "Exit clicked: the program ended with $rc"

    # A bare QSystemTrayIcon: no menu of its own; then its service goes away and comes back.
    client bare "$bare" || return 1
    sleep 1
    hosts_sni props "$pid" | grep -E '^(Menu|ToolTip)' | sed "s/^/$kind: bare: /"
    hosts_screenshot "$out/$kind-bare.png"
    clicks bare
    kill "$pid"
    wait "$pid" 2>/dev/null
    t=$(desktop_now)
    if desktop_wait 10 unlisted; then
        say "bare ended: its item left the watcher's list within $(hosts_elapsed "$t") s"
    else
        say "bare ended: its item is still listed 10 s later"
    fi
    hosts_screenshot "$out/$kind-bare-gone.png"
    client bare-again "$bare" && hosts_screenshot "$out/$kind-bare-again.png"
    kill "$pid"
    wait "$pid" 2>/dev/null

    if [ "$kind" = sway ]; then  # our program as an X client of sway's Xwayland
        local display
        if display=$(hosts_xwayland_display) && [ -n "$display" ]; then
            platform=xcb
            if client program-xwayland "$program" DISPLAY="$display"; then
                hosts_sni click "$pid" Exit >/dev/null
                ended_with "$pid"
                say "under Xwayland $display: Exit clicked: the program ended with $rc"
            fi
        else
            say "sway has no Xwayland display"
        fi
    fi
}

for kind in "$@"; do
    (demo)
done
echo "screenshots in $out"
