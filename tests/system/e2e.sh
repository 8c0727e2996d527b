#!/usr/bin/env bash
# The program's main job, end to end: the real program with a stored daily task, on a private X
# server with a tray host, and a mock logind on a private bus (never the real one).
#   e2e.sh <program> <logind template> main     the task runs: PowerOff within 1 s of the due moment, exit 0
#   e2e.sh <program> <logind template> cancel   "Cancel" clicked during the warning: no request, still running
# Every wait is bounded; the limits leave room for a slow sanitizer build on a busy machine.
set -u
program=$1
template=$2
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"

title="Vesperon 2.1"
main_size=360x211
splash_size=224x161
lead=50  # seconds from start to the due moment: room for a slow start before the last 30 s

status=0
fail() {
    echo "FAIL: $*"
    status=1
}
since() { awk -v a="$1" -v b="$(desktop_now)" 'BEGIN { printf "%.2f", b - a }'; }
until_epoch() {  # sleeps until that moment
    local left
    left=$(awk -v t="$1" -v n="$(desktop_now)" 'BEGIN { d = t - n; printf "%.3f", (d > 0 ? d : 0) }')
    sleep "$left"
}
alive() { ! desktop_ended "$pid"; }
shot() { import -window root "$desktop_work/$1.png" 2>/dev/null && [ -n "${VESPERON_E2E_SHOTS:-}" ] &&
    cp "$desktop_work/$1.png" "$VESPERON_E2E_SHOTS/$mode-$1.png"; }

desktop_start "$template"

start=$(desktop_now)
due=$(awk -v s="$start" -v l="$lead" 'BEGIN { printf "%d", int(s) + l + 1 }')
desktop_write_daily_task "$due" 1
echo "== $mode: daily shutdown stored for $(date -u -d "@$due" +%H:%M:%S) UTC, $(since "$start") s ago plus $lead s"

desktop_mark_calls
"$program" >"$desktop_work/program.log" 2>&1 &
pid=$!
desktop_track "$pid"

# Start-up: splash, then the tray only.
if desktop_wait 30 desktop_visible_window "$title" "$splash_size" >/dev/null; then
    echo "splash shown after $(since "$start") s"
else
    fail "no splash within 30 s"
fi
if desktop_wait 30 desktop_tray_has vesperon; then
    echo "tray icon embedded after $(since "$start") s"
else
    fail "no tray icon inside the tray host within 30 s"
fi
if desktop_wait 10 desktop_window_gone "$title" "$splash_size"; then
    echo "splash gone after $(since "$start") s"
else
    fail "the splash is still shown 10 s later"
fi
# The end of the splash hides the main window in the same step: seen the one, the other is settled.
if desktop_visible_window "$title" "$main_size" >/dev/null; then
    fail "the main window is visible after the splash"
fi

# 30 s before the due moment the main window comes forward.
until_epoch "$((due - 31))"
if window=$(desktop_wait 6 desktop_visible_window "$title" "$main_size"); then
    echo "main window shown $(awk -v d="$due" -v n="$(desktop_now)" 'BEGIN { printf "%.2f", d - n }') s before the due moment"
else
    fail "the main window did not come forward 30 s before the due moment"
    window=
fi

case $mode in
main)
    until_epoch "$((due - 10))"
    alive || fail "the program ended during the warning"
    desktop_visible_window "$title" "$main_size" >/dev/null || fail "the main window is not shown during the warning"
    shot warning
    if desktop_wait $((due + 6 - $(date +%s))) desktop_called PowerOff; then
        line=$(desktop_calls_since_mark | grep -m 1 '^[0-9.]* PowerOff ')
        delay=$(awk -v t="${line%% *}" -v d="$due" 'BEGIN { printf "%+.3f", t - d }')
        echo "PowerOff called ${delay} s from the due moment: $line"
        awk -v x="$delay" 'BEGIN { exit !(x >= -1.0 && x <= 1.0) }' || fail "PowerOff not within 1 s of the due moment"
        [ "${line#* PowerOff }" = "False" ] || fail "PowerOff was asked interactively: $line"
    else
        fail "no PowerOff call within 5 s after the due moment"
    fi
    if desktop_wait 15 desktop_ended "$pid"; then
        wait "$pid"
        code=$?
        echo "program ended with exit code $code"
        [ "$code" -eq 0 ] || fail "exit code $code, not 0"
    else
        fail "the program is still running 15 s after its request"
    fi
    ;;
cancel)
    until_epoch "$((due - 20))"
    if [ -n "$window" ]; then
        shot before-cancel
        # The "Cancel" link: warning panel at (128, 136), link at (176, 25) inside it.
        desktop_click_in "$window" $((128 + 176 + 15)) $((136 + 25 + 7))
        echo "clicked Cancel, $(awk -v d="$due" -v n="$(desktop_now)" 'BEGIN { printf "%.2f", d - n }') s before the due moment"
        sleep 1
        shot after-cancel
    fi
    until_epoch "$((due + 5))"
    alive || fail "the program is not running 5 s after the due moment"
    calls=$(desktop_calls_since_mark)
    if [ -n "$calls" ]; then
        fail "logind was called after Cancel:"
        echo "$calls"
    else
        echo "no logind call; still running 5 s after the due moment"
    fi
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

desktop_finish "$status"
