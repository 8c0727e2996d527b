#!/usr/bin/env bash
# The program on a real tray host (tests/system/lib/hosts.sh): xfce4-panel's systray (StatusNotifier
# and XEmbed), lxqt-panel's statusnotifier (StatusNotifier only) or waybar in a headless sway
# (Wayland; the program runs natively there, and once more through Xwayland). Everything is driven as
# the host drives it: Activate, the menu over D-Bus (AboutToShow, GetLayout, Event "clicked").
#   realtrays.sh <program> <logind template> xfce|lxqt|sway
# Run 1: the panel starts 5 s after the program; its item still registers; one activation opens the
# 360 x 211 window; the menu's states; the icon alternates during the countdown; the warning's
# desktop notification carries Cancel; the stored daily task ends in PowerOff False, exit code 0
# and the notification withdrawn.
# Run 2: the notification's Cancel cancels the task (no request, notification withdrawn); with the
# options dialog open the menu's states, and Exit ends the program with code 0.
# VESPERON_SHOTS=<folder> keeps screenshots of the icon, the menu and the warning.
set -u
program=$1
template=$2
kind=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/hosts.sh
. "$here/lib/hosts.sh"

failures=0
fail() { echo "FAIL: $kind: $*"; failures=$((failures + 1)); }
stop() {
    echo "FAIL: $kind: $*"
    echo "== program output"
    cat "$desktop_work"/program*.log 2>/dev/null
    exit 1
}
shot() { [ -n "${VESPERON_SHOTS:-}" ] && mkdir -p "$VESPERON_SHOTS" && hosts_screenshot "$VESPERON_SHOTS/$kind-$1.png"; }

hosts_begin
hosts_start_"$kind" "$template"
hosts_start_notifications actions body body-markup
platform=xcb
[ "$kind" = sway ] && platform=wayland
config=$XDG_CONFIG_HOME
[ -n "$hosts_user" ] && config=$desktop_work/user/config

# A daily task due that many seconds from now, in the session's settings.
store_task() {  # <seconds>
    due=$(($(date +%s) + $1))
    XDG_CONFIG_HOME=$config desktop_write_daily_task "$due" 1
    [ -n "$hosts_user" ] && chown -R "$hosts_uid:$hosts_gid" "$config/Vesperon"
}

start_program() {  # <name> [VAR=value...]
    local name=$1
    shift
    hosts_spawn "$name" env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM="$platform" "$@" "$program"
    pid=$hosts_pid
}

registered() { hosts_sni wait-pid "$pid" "$1" >/dev/null; }

# The main window, seen as the user sees it: under X its 360 x 211 window mapped; under sway a
# visible node of that title and size in sway's tree. A tool that cannot read the screen ends the
# test: read as "not shown" it would pass every check that the window went away.
window_shown() {  # <WxH>
    if [ "$kind" = sway ]; then
        local tree code
        tree=$(hosts_cmd swaymsg -t get_tree 2>&1) || stop "swaymsg -t get_tree failed: $tree"
        "$desktop_python" -c '
import json, sys
w, h = map(int, sys.argv[1].split("x"))
def walk(n):
    if n.get("name") == "Vesperon 2.1" and n.get("visible") and (n["window_rect"]["width"], n["window_rect"]["height"]) == (w, h):
        return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
try:
    tree = json.loads(sys.argv[2])
except ValueError as error:
    print("swaymsg gave no tree: %s" % error)
    sys.exit(2)
sys.exit(0 if walk(tree) else 1)' "$1" "$tree"
        code=$?
        [ "$code" -le 1 ] || stop "the window tree from swaymsg could not be read"
        return "$code"
    else
        xwininfo -root >/dev/null 2>&1 || stop "xwininfo cannot read the X server"
        desktop_visible_window "Vesperon 2.1" "$1" >/dev/null
    fi
}
main_shown() { window_shown 360x211; }

# The menu as the host reads it: "Restore=on Minimize=off Exit=on".
menu_states() {
    hosts_sni menu "$pid" | awk '/label="(Restore|Minimize|Exit)"/ {
        match($0, /label="[A-Za-z]+"/); label = substr($0, RSTART + 7, RLENGTH - 8)
        match($0, /enabled=[a-z]+/); on = substr($0, RSTART + 8, RLENGTH - 8) == "true" ? "on" : "off"
        out = out (out ? " " : "") label "=" on } END { print out }'
}
check_menu() {  # <expected> <when>
    local states
    states=$(menu_states)
    [ "$states" = "$1" ] && echo "menu $2: $states" || fail "menu $2: $states, expected $1"
}

key() {  # <modifier+key> to the main window, given the keyboard first as a click on it would
    if [ "$kind" = sway ]; then
        hosts_cmd swaymsg '[title="^Vesperon 2\.1$"] focus' >/dev/null
        # A keyboard that comes into being: the program needs a moment to take it before the keys.
        hosts_cmd wtype -s 500 -M "${1%%+*}" "${1#*+}" -m "${1%%+*}"
    else
        xdotool windowactivate --sync "$(desktop_visible_window "Vesperon 2.1" 360x211)" 2>/dev/null
        xdotool key --clearmodifiers "$1"
    fi
}

# The notification server's log from a mark on (it is never cut: the server keeps writing to it).
notes_mark() { notes_line=$(hosts_notifications | wc -l); }
notes() { hosts_notifications | tail -n +$((notes_line + 1)); }
notified() { notes | grep -q "Notify "; }
withdrawn() { notes | grep -q "CloseNotification "; }
exit_code() {  # <seconds>: waits for the program; its exit code in code
    desktop_wait "$1" desktop_ended "$pid" || return 1
    wait "$pid"
    code=$?
}

# --- Run 1: a panel that comes after the program, the task run.
hosts_panel_stop
store_task 40
desktop_mark_calls
notes_mark
start_program program
# The splash ends after 3 s: from then on (on a busy machine later) the window goes where the user
# can still reach it, and stays there.
sleep 3
if [ "$kind" = sway ]; then
    # sway cannot minimise: without a tray the window stays shown, not minimised to nowhere.
    desktop_wait 15 main_shown && desktop_holds 1 main_shown && echo "without a tray the window stays shown" ||
        fail "without a tray the window is not shown"
else
    iconic() { xprop -id "$(xwininfo -root -tree | awk '/"Vesperon 2\.1": \("vesperon" "vesperon"\)  360x211\+/ { print $1; exit }')" WM_STATE 2>/dev/null | grep -q Iconic; }
    desktop_wait 15 iconic && desktop_holds 1 iconic && echo "without a tray the window waits minimised in the task bar" ||
        fail "without a tray the window is not minimised"
fi
hosts_panel_start
registered 15 || stop "the program's item did not reach the panel started 5 s after it"
echo "the item registered with the panel that came 5 s after the program"
desktop_wait 5 eval '! main_shown' && echo "the window went into the tray" || fail "the window stayed out of the tray"
sleep 2  # past the splash (started 5 s before the panel)
hosts_sni activate "$pid" 10 10 >/dev/null || stop "Activate failed"
desktop_wait 10 main_shown || stop "one activation did not show the main window"
echo "one activation shows the main window"
check_menu "Restore=off Minimize=on Exit=on" "with the window open"
if [ -n "${VESPERON_SHOTS:-}" ] && [ "$kind" != sway ]; then  # the host's own drawing of the menu
    hosts_click 3 && sleep 0.5 && shot menu
    xdotool key Escape
fi
changes=$(hosts_sni watch-icon "$pid" 4 | awk '/^IconPixmap changes:/ { print $NF }')
[ "${changes:-0}" -ge 2 ] && echo "the icon changed $changes times in 4 s" || fail "the icon did not alternate: ${changes:-0} changes"
shot icon
desktop_wait $((due - 25 - $(date +%s))) notified || fail "no notification by the 30-second mark"
line=$(notes | grep -m 1 "Notify ")
echo "notification: $line"
grep -q "'cancel', 'Cancel'" <<<"$line" || grep -q '"cancel", "Cancel"' <<<"$line" || fail "the notification has no Cancel action: $line"
shot warning
desktop_wait $((due + 6 - $(date +%s))) desktop_called PowerOff || stop "no PowerOff call by the due moment"
calls=$(desktop_calls_since_mark | grep -m 1 ' PowerOff ')
[ "${calls#* PowerOff }" = False ] || fail "PowerOff asked interactively: $calls"
exit_code 3 || stop "still running 3 s after the request"
[ "$code" = 0 ] && echo "the task ran: PowerOff False, exit code 0" || fail "exit code $code"
withdrawn && echo "the notification was withdrawn" || fail "the notification was not withdrawn after the run"

# --- Run 2: cancelled from the notification; a dialog open; Exit.
desktop_mark_calls
notes_mark
store_task 34
start_program program-2
registered 15 || stop "the program's item did not register (panel up)"
sleep 4  # past the splash, whose end sends the window back to the tray
hosts_sni activate "$pid" 10 10 >/dev/null && desktop_wait 10 main_shown || stop "the window did not open"
desktop_wait $((due - 25 - $(date +%s))) notified || stop "no notification by the 30-second mark"
# The server numbers its notifications from 1 on; ours is the latest.
id=$(hosts_notifications | grep -c "Notify ")
hosts_notification_action "$id" cancel >/dev/null || fail "could not invoke the notification's action"
desktop_wait 5 withdrawn && echo "Cancel in the notification withdrew it" || fail "the notification stayed after its Cancel"
sleep $((due + 3 - $(date +%s)))
desktop_ended "$pid" && stop "the program ended after its task was cancelled"
[ -z "$(desktop_calls_since_mark | grep -E ' (PowerOff|Reboot|Halt|TerminateSession) ')" ] &&
    echo "no request after the notification's Cancel" || fail "a request was made after Cancel: $(desktop_calls_since_mark)"
key alt+n
desktop_wait 10 window_shown 279x205 || { shot no-dialog; [ "$kind" = sway ] && hosts_cmd swaymsg -t get_tree | grep -E '"(name|focused|visible)"'; stop "the options dialog did not open"; }
check_menu "Restore=off Minimize=off Exit=on" "with the options dialog open"
shot dialog
hosts_sni click "$pid" Exit >/dev/null || fail "could not click Exit"
exit_code 5 || stop "Exit with the options dialog open did not end the program"
[ "$code" = 0 ] && echo "Exit with a dialog open: exit code 0" || fail "exit code $code"

# --- sway: the same program through Xwayland registers, opens and exits.
if [ "$kind" = sway ]; then
    display=$(hosts_xwayland_display) || stop "sway has no Xwayland display"
    platform=xcb
    start_program program-xwayland DISPLAY="$display"
    registered 15 || stop "through Xwayland the item did not register"
    sleep 4
    hosts_sni activate "$pid" 10 10 >/dev/null && desktop_wait 10 main_shown ||
        fail "through Xwayland one activation did not show the window"
    hosts_sni click "$pid" Exit >/dev/null
    exit_code 5 || stop "through Xwayland Exit did not end the program"
    [ "$code" = 0 ] && echo "through Xwayland: registered, opened, Exit code 0" || fail "Xwayland exit code $code"
fi

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
