#!/usr/bin/env bash
# The tray on a real X server: trayer as the XEmbed tray host, then no host at all (twm only).
# Usage: tray.sh /path/to/vesperon. Runs inside tests/isolated.sh; ends only what it started.
set -u
app=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tray.XXXXXX")
# shellcheck source=lib/desktop.sh
. "$(cd "$(dirname "$0")" && pwd)/lib/desktop.sh"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    desktop_stop_all  # the X server
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; xwininfo -root -tree >&2 2>/dev/null; exit 1; }

# Polls a command every 0.2 s, at most $1 seconds.
wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    while ((SECONDS < end)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.2
    done
    return 1
}

desktop_work=$work
desktop_start_xvfb

start_app() {
    env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
}

# The main window: the program's 360 x 211 top-level.
main_window() {
    local w
    for w in $(xdotool search --name '^Vesperon 2\.1$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Width: 360' && { echo "$w"; return 0; }
    done
    return 1
}
main_visible() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Vesperon 2\.1$' 2>/dev/null); do
        xwininfo -id "$w" | grep -q 'Width: 360' && return 0
    done
    return 1
}
# The icon's window, embedded somewhere below trayer's panel window.
icon_window() {
    xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {inside=1; next}
        inside && /^     0x/ {inside=0}
        inside && /\("vesperon" "vesperon"\)/ {print $1; exit}' | grep .
}
ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# --- 1. With trayer as the tray host.
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --transparent false \
    >"$work/trayer.log" 2>&1 &
trayer_pid=$!
pids+=("$trayer_pid")
wait_for 10 sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' || fail "trayer did not start"
start_app
wait_for 15 icon_window || fail "the icon was not embedded in trayer's window"
icon=$(icon_window)
echo "icon embedded: $icon"
# After the splash the window lives in the tray: nothing of ours is visible but the icon.
sleep 4
main_visible && fail "the main window is visible after the splash"
read -r x y < <(xwininfo -id "$icon" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x+11, y+11}')
xdotool mousemove "$x" "$y" click --repeat 2 --delay 120 1
wait_for 10 main_visible || fail "a double click on the icon did not show the main window"
echo "double click shows the main window"
# The menu's "Exit": right click, then the last item of the menu that opens.
before=$(xwininfo -root -tree | grep -c '"vesperon" "vesperon"')
xdotool mousemove "$x" "$y" click 3
menu=""
for _ in $(seq 1 25); do
    menu=$(xwininfo -root -tree | awk '/^     0x.*\("vesperon" "vesperon"\)  1[0-9][0-9]x[0-9]+\+/ {print $1}' | tail -n 1)
    [ -n "$menu" ] && break
    sleep 0.2
done
[ -n "$menu" ] || fail "the tray menu did not open ($before windows before)"
read -r mx my < <(xwininfo -id "$menu" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width/ {w=$NF} /Height/ {h=$NF} END {print x+w/2, y+h-10}')
xdotool mousemove "$mx" "$my"
sleep 0.3
xdotool click 1
wait_for 10 ended || fail "Exit from the tray menu did not end the program"
wait "$app_pid"
rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc"
echo "menu Exit ends the program"
kill "$trayer_pid"
wait "$trayer_pid" 2>/dev/null

# --- 2. No tray host: the window must stay reachable, minimised to the task bar.
printf 'RandomPlacement\nNoGrabServer\nUsePPosition "on"\n' >"$work/twmrc"
twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
pids+=($!)
sleep 1
start_app
wait_for 10 main_window || fail "no main window without a tray"
w=$(main_window)
sleep 4  # the splash
wait_for 10 sh -c "xprop -id $w WM_STATE | grep -q 'window state: Iconic'" ||
    fail "without a tray the main window is not minimised: $(xprop -id "$w" WM_STATE)"
echo "without a tray the window is iconic, not withdrawn"
kill "$app_pid"
echo PASS
