#!/usr/bin/env bash
# The tray icon and its menu while a dialog or a message box is open, with real clicks under Xvfb and
# trayer (XEmbed): for each window, the menu's enabled states, a single click bringing that window
# forward, and the menu's Exit ending the program with exit code 0, its windows, tray icon and
# temporary files gone.
#   traymodal.sh <program>
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/traymodal.XXXXXX") || exit 1
trap 'desktop_stop_all; rm -rf "$desktop_work"' EXIT
desktop_start_xvfb
desktop_start_trayer

# Opens a window from the one that has the keyboard, by keys or by a click at a point inside it.
key() { xdotool key --clearmodifiers "$1"; }
await_window() {  # <WxH> <what> [title]: sets window to its id
    local title=${3:-$program_title}
    desktop_wait 10 desktop_visible_window "$title" "$1" >/dev/null || program_fail "$2 did not open"
    window=$(desktop_visible_window "$title" "$1")
}
# The message box: a window of ours that is none of the known ones.
message_box() { desktop_other_window "$program_title" vesperon 360x211 224x161 620x433 22x22; }

# Opens the window of a case from the open main window; sets window to the one that should come
# forward.
open_case() {  # <case>
    case $1 in
    none) window=$(program_window "$program_main_size") ;;
    schedule) key alt+s && await_window 620x433 "the schedule dialog" ;;
    options) key alt+n && await_window 279x205 "the options dialog" ;;
    about) key alt+a && await_window 297x263 "the About window" ;;
    shortcuts)
        key alt+n
        await_window 279x205 "the options dialog"
        desktop_click_in "$window" 40 183  # "shortcuts"
        await_window 239x181 "the shortcuts dialog"
        ;;
    readme)
        key alt+a
        await_window 297x263 "the About window"
        desktop_click_in "$window" 192 236  # "read me"
        await_window 413x254 "the read-me window" "License Agreement — $program_title"
        ;;
    refusal)
        key alt+s
        await_window 620x433 "the schedule dialog"
        # An hour of 99, confirmed: the dialog refuses it in a message box.
        xdotool key --clearmodifiers ctrl+a
        xdotool type 99
        key Return
        desktop_wait 10 message_box >/dev/null || program_fail "no refusal box for hour 99"
        window=$(message_box)
        ;;
    esac
}

failures=0
for case in ${VESPERON_TRAYMODAL_CASES:-none schedule options about shortcuts readme refusal}; do
    echo "== $case"
    program_start "$program"
    program_await_startup
    program_icon_click 1 2
    desktop_wait 10 program_main_shown || program_fail "a double click on the icon did not open the window"
    main=$(program_window "$program_main_size")
    desktop_wait 5 program_focused_on "$main" || program_fail "the window opened from the tray has no keyboard focus"
    sleep 0.5  # past the double-click time, so the next click is a click of its own
    window=""
    open_case "$case"
    front=$window
    [ -n "$front" ] || program_fail "$case: no window to check"

    # Restore: off, the window is open; Minimize: on only with no dialog open; Exit: always on.
    expected="off off on"
    [ "$case" = none ] && expected="off on on"
    program_open_menu
    menu=$program_menu
    # The menu is mapped before it is drawn: its picture is read until it shows the items.
    menu_reads() { states=$(program_menu_states "$menu") && [ "$states" = "$expected" ]; }
    desktop_wait 3 menu_reads || { echo "FAIL: $case: menu items $states, expected $expected"; failures=$((failures + 1)); }
    key Escape
    desktop_wait 5 sh -c '! xwininfo -id "$1" | grep -q IsViewable' _ "$menu" || program_fail "the menu did not close"

    # A single click brings the window of the case forward, wherever the keyboard was.
    panel=$(desktop_panel)
    xdotool windowfocus --sync "$panel"
    sleep 0.6
    program_icon_click 1
    if desktop_wait 5 sh -c '[ "$(xdotool getwindowfocus)" = "$(($1))" ]' _ "$front"; then
        echo "a single click brought $front forward"
    else
        echo "FAIL: $case: a single click left the keyboard on $(xdotool getwindowfocus), not on $((front))"
        failures=$((failures + 1))
    fi
    sleep 0.6

    # Exit from the menu ends the program at once: code 0, nothing of it left.
    program_open_menu
    program_menu_choose "$program_menu" 3
    if ! program_await_exit 2; then
        program_fail "$case: still running 2 s after Exit"
    fi
    code=$program_code
    [ "$code" = 0 ] || { echo "FAIL: $case: exit code $code"; failures=$((failures + 1)); }
    left=$(program_await_gone 5) || { echo "FAIL: $case: 5 s after the end, $left"; failures=$((failures + 1)); }
    left=$(program_leftovers)
    [ -z "$left" ] || { echo "FAIL: $case: temporary files left: $left"; failures=$((failures + 1)); }
    echo "Exit: code $code"
done
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
