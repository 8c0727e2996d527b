#!/usr/bin/env bash
# The main window on a real X server with a tray: opened by a double click on the tray icon, drawn in
# its colours, dragged by its title strip, ended by its exit button.
# Usage: mainwin.sh PROGRAM
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"
desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/mainwin.XXXXXX") || exit 1
work=$desktop_work
trap 'desktop_stop_all; rm -rf "$desktop_work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/  app: /' "$work/program.log" >&2
    exit 1
}

desktop_start_xvfb
desktop_start_trayer --edge bottom --align right --widthtype pixel --width 120 --height 28
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
program_start "$app"
app_pid=$program_pid
SECONDS=0

# The tree line of a window: 'ID "title": ("class" ...)  WxH+x+y  +absx+absy'.
tree() { xwininfo -root -tree 2>/dev/null; }
absolute() { awk '{print $NF}' | head -1 | sed 's/^+//; s/+/ /'; }

# Start-up ends when the icon is in the tray and the splash has come and gone (its end hides the
# main window again); each step fails when it does not happen.
program_await_startup

program_icon_click 1 2
main=""
for _ in $(seq 50); do
    main=$(tree | grep '"vesperon"' | grep ' 360x211+' | awk '{print $1}' | head -1)
    [ -n "$main" ] && desktop_viewable "$main" && break
    main=""
    sleep 0.1
done
[ -n "$main" ] || fail "the main window did not open from the tray"
read -r x y < <(tree | grep "^ *$main " | absolute)
echo "main window at $x,$y after ${SECONDS}s; VmRSS $(awk '/VmRSS/ {print $2, $3}' "/proc/$app_pid/status")"

xdotool mousemove 1000 10  # out of the way
sleep 0.5
import -window root "$work/shot.png" || fail "no screenshot"
pixel() { convert "$work/shot.png" -format "%[hex:p{$(($1 + x)),$(($2 + y))}]" info: | cut -c1-6; }
check() {
    local got
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] || fail "pixel $1,$2 of the window is $got, not $3 ($4)"
}
check 150 10 804000 "title strip"
check 200 30 000000 "background"
check 8 100 696934 "menu frame"
check 100 183 696934 "separator line"
check 150 23 808080 "raised line under the title strip"

# Dragged by the title strip (a window manager moves it; here, with none, the window itself follows).
xdotool mousemove $((x + 150)) $((y + 10)) mousedown 1 mousemove $((x + 200)) $((y + 40)) \
    mousemove $((x + 250)) $((y + 60)) mouseup 1
sleep 0.5
read -r nx ny < <(tree | grep "^ *$main " | absolute)
[ "$nx,$ny" = "$((x + 100)),$((y + 50))" ] || fail "dragging moved the window to $nx,$ny, not $((x + 100)),$((y + 50))"
desktop_viewable "$main" || fail "the window closed while it was dragged"

# The exit button ends the program, with exit code 0.
xdotool mousemove $((nx + 348)) $((ny + 12)) click 1
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the exit button did not end the program"
wait "$app_pid"
rc=$?
[ "$rc" = 0 ] || fail "exit code $rc"
echo "PASS"
