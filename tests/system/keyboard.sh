#!/usr/bin/env bash
# The program with the keyboard alone, on a private X server with a tray host and a mock logind:
# the main window opened from the tray, "Schedule" reached with Tab and Enter, "1 minute(s) from now"
# set and confirmed with keys, the warning cancelled with Esc (no power request, still running); then
# every other window operated to its end with keys, and Alt+L ends the program.
# Usage: keyboard.sh <program> <logind template>. Runs inside tests/isolated.sh; ends what it started.
set -u
program=$1
template=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

desktop_start "$template"
settings=$XDG_CONFIG_HOME/Vesperon/registry.reg
mkdir -p "$HOME/Desktop" "$HOME/Documents"  # folders for the shortcuts dialog's boxes

# Keys go where the X server's focus is; no window manager runs, so the program gives it itself.
focused_on() { program_focused_on "$@"; }
# The read-me window's title ("License Agreement — Vesperon 2.1") is not plain ASCII, which xwininfo
# cannot show in the C locale: windows are found by class and size.
ours() {  # <WxH>: prints the id of a visible window of ours of that size
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk -v size=" $1+" '/\("vesperon" "vesperon"\)/ && index($0, size) { print $1 }'); do
        desktop_viewable "$id" && echo "$id" && return 0
    done
    return 1
}
window() {  # <WxH>: waits for the program's window of that size to have the keyboard; sets win
    win=$(desktop_wait 10 ours "$1") || program_fail "no $1 window came up"
    desktop_wait 5 focused_on "$win" || program_fail "the $1 window came up without the keyboard focus"
}
keys() { xdotool key --clearmodifiers --delay 120 "$@"; sleep 0.3; }
gone() {  # <WxH>
    desktop_wait 5 eval "! ours $1" || program_fail "the $1 window is still open"
}

# The warning panel lies at (128, 136) of the main window, 225 x 45, over the logo and a strip of the
# window's black below it: that strip shows the title colour or its flash colour while the warning shows.
# A picture or a window position that cannot be had ends the test: it must never read as "not shown".
warning_shown() {
    local x y w h colour
    read -r x y w h < <(desktop_window_box "$main")
    [ -n "$x" ] || program_fail "the main window's position could not be read (xwininfo -id $main)"
    import -window root "$desktop_work/screen.png" 2>"$desktop_work/capture.log" ||
        program_fail "no picture of the screen: import exited with $?: $(cat "$desktop_work/capture.log")"
    colour=$(convert "$desktop_work/screen.png" -format "%[hex:p{$((x + 132)),$((y + 178))}]" info: 2>&1)
    [[ $colour =~ ^[0-9A-F]{6} ]] || program_fail "no colour read from the picture of the screen: $colour"
    colour=${colour:0:6}
    [ "$colour" = 804000 ] || [ "$colour" = FF9B37 ]
}
setting() { grep "^\"$1\"=" "$settings" 2>/dev/null | cut -d'"' -f4; }

desktop_mark_calls
program_start "$program"
program_await_startup
program_icon_click 1 2
window "$program_main_size"
main=$win
echo "main window opened from the tray with the keyboard focus"

# --- The schedule dialog: Tab reaches "Schedule", Enter opens it.
keys Tab Return
window 620x433
echo "Tab, Enter: the schedule dialog"
# From the hour: Shift+Tab to the mode radios, Down to "after a delay", Tab to the count (typed anew),
# Tab to the unit, End for "minute(s)", then Tab past the program column's "refresh", the action and
# the two boxes to "ok", and Enter.
keys shift+Tab Down Tab ctrl+a 1 Tab End Tab Tab Tab Tab Tab Return
gone 620x433
[ "$(setting sd_daily)" = 0 ] || program_fail "no task was stored: $(cat "$settings" 2>/dev/null)"
due=$(( $(date +%s) + 60 ))
echo "1 minute(s) from now set and confirmed with keys; due about $(date -u -d "@$due" +%H:%M:%S)"

# --- The warning: it comes 30 s before the due moment; Esc cancels it.
desktop_wait 40 warning_shown || program_fail "no warning within 40 s of the ok"
desktop_wait 5 focused_on "$main" || program_fail "the warning came without the keyboard focus"
echo "the warning shows, with the keyboard focus in the main window"
keys Escape
desktop_wait 3 eval '! warning_shown' || program_fail "Esc did not take the warning away"
echo "Esc: the warning is gone; waiting past the due moment"
until [ "$(date +%s)" -gt "$((due + 2))" ]; do
    desktop_ended "$program_pid" && program_fail "the program ended"
    sleep 1
done
calls=$(desktop_calls_since_mark)
[ -z "$calls" ] || program_fail "logind was asked after Esc: $calls"
desktop_ended "$program_pid" && program_fail "the program is not running after the due moment"
echo "no power request, still running 2 s after the due moment"

# --- Options (Alt+N): Space unticks the sounds; shortcuts opens the shortcuts dialog.
keys alt+n
window 279x205
keys space Tab Tab Tab Return
window 239x181
echo "options, then shortcuts, with keys"
# The first box (Desktop) has the focus: ticked with Space, then Tab past "Start Menu" and "My
# Documents" (Favorites has no folder here and is passed over) to "create".
desktop_dir=$HOME/Desktop
keys space Tab Tab Tab Return
gone 239x181
[ -f "$desktop_dir/Vesperon.desktop" ] || program_fail "create did not make $desktop_dir/Vesperon.desktop"
echo "shortcuts: a launcher made on the desktop with keys"
window 279x205
# Back on "shortcuts": Tab to "ok", Enter.
keys Tab Return
gone 279x205
[ "$(setting opt_sounds)" = 0 ] || program_fail "the options' ok did not store the unticked sounds"
echo "options: ok stored the sounds switched off"

# --- About (Alt+A) opens on "ok"; Tab round to "read me", Enter; the read-me's close button by Tab.
keys alt+a
window 297x263
keys Tab Tab Tab Return
window 413x254
keys Tab Return
gone 413x254
window 297x263
keys Tab space
gone 297x263
echo "about and the read-me window opened and closed with keys"

# --- Alt+L, Close: the program ends with exit code 0.
desktop_wait 5 focused_on "$main" || program_fail "the main window did not get the keyboard back"
keys alt+l
program_await_exit 10 || program_fail "Alt+L did not end the program"
code=$program_code
[ "$code" -eq 0 ] || program_fail "the program ended with $code"
echo "Alt+L ended the program"
echo PASS
