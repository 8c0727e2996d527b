#!/usr/bin/env bash
# The idle rule end to end: the real program with "--shutdown --idle 1m" on a private X server
# (idle time from its screen saver extension), the mock logind on a private bus (never the real one).
#   idle.sh <program> <logind template> main     xdotool moves the pointer every 20 s for 2 minutes:
#                                                 no request; then hands off: the main window comes
#                                                 forward at 30 s of idle, PowerOff False within
#                                                 [0, +1] s of the idle mark (60 s after the last input)
#   idle.sh <program> <logind template> input    the pointer moves 10 s into the warning: no request
#                                                 at the old mark; PowerOff a full minute after that input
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
rule=60  # seconds of idle: --idle 1m

status=0
fail() {
    echo "FAIL: $*"
    status=1
}
alive() { ! desktop_ended "$pid"; }
until_epoch() {  # sleeps until that moment
    sleep "$(awk -v t="$1" -v n="$(desktop_now)" 'BEGIN { d = t - n; printf "%.3f", (d > 0 ? d : 0) }')"
}
x=100
touch_pointer() {  # moves the pointer; prints the moment of the move
    x=$((x == 100 ? 300 : 100))
    xdotool mousemove "$x" 200 || desktop_fail "xdotool could not move the pointer"
    desktop_now
}
# Seconds from the idle mark to a logged call line.
from_mark() { awk -v t="${1%% *}" -v m="$2" 'BEGIN { printf "%+.3f", t - m }'; }

desktop_start "$template"
desktop_mark_calls
last_input=$(touch_pointer)
"$program" --shutdown --idle 1m >"$desktop_work/program.log" 2>&1 &
pid=$!
desktop_track "$pid"
desktop_wait 30 desktop_tray_has vesperon || fail "no tray icon inside the tray host within 30 s"

# Someone at the keyboard: the pointer moves every 20 s for 2 minutes; nothing may be asked.
for _ in 1 2 3 4 5 6; do
    until_epoch "$(awk -v l="$last_input" 'BEGIN { printf "%.3f", l + 20 }')"
    last_input=$(touch_pointer)
    desktop_calls_since_mark | grep -q . && fail "logind was called while the pointer moved: $(desktop_calls_since_mark)"
    alive || fail "the program ended while the pointer moved"
done
echo "pointer moved every 20 s for 2 minutes: no request; hands off from $(date -u -d "@${last_input%.*}" +%H:%M:%S)"

# The warning: the main window comes forward at 30 s of idle, not before.
mark=$(awk -v l="$last_input" -v r="$rule" 'BEGIN { printf "%.3f", l + r }')
if desktop_visible_window "$title" "$main_size" >/dev/null; then
    fail "the main window was shown before the warning"
fi
if desktop_wait 40 desktop_visible_window "$title" "$main_size" >/dev/null; then
    shown=$(awk -v n="$(desktop_now)" -v l="$last_input" 'BEGIN { printf "%.2f", n - l }')
    echo "main window shown at ${shown} s of idle"
    awk -v s="$shown" 'BEGIN { exit !(s >= 29.5 && s <= 32) }' || fail "the warning not at 30 s of idle (${shown} s)"
else
    fail "the main window did not come forward at 30 s of idle"
fi

case $mode in
main)
    if desktop_wait "$(awk -v m="$mark" -v n="$(desktop_now)" 'BEGIN { printf "%.1f", m - n + 5 }')" desktop_called PowerOff; then
        line=$(desktop_calls_since_mark | grep -m 1 '^[0-9.]* PowerOff ')
        delay=$(from_mark "$line" "$mark")
        echo "idle mark $(date -u -d "@${mark%.*}" +%H:%M:%S).${mark#*.}; PowerOff ${delay} s from it: $line"
        awk -v x="$delay" 'BEGIN { exit !(x >= 0 && x <= 1.0) }' || fail "PowerOff not within [0, +1] s of the idle mark"
        [ "${line#* PowerOff }" = "False" ] || fail "PowerOff was asked interactively: $line"
    else
        fail "no PowerOff call within 5 s after the idle mark"
    fi
    if desktop_wait 15 desktop_ended "$pid"; then
        wait "$pid"
        code=$?
        [ "$code" -eq 0 ] || fail "exit code $code, not 0"
    else
        fail "the program is still running 15 s after its request"
    fi
    ;;
input)
    until_epoch "$(awk -v m="$mark" 'BEGIN { printf "%.3f", m - 20 }')"
    last_input=$(touch_pointer)
    echo "pointer moved 20 s before the idle mark, during the warning"
    until_epoch "$(awk -v m="$mark" 'BEGIN { printf "%.3f", m + 5 }')"
    alive || fail "the program ended after input during the warning"
    calls=$(desktop_calls_since_mark)
    [ -z "$calls" ] || fail "logind was called though input came during the warning: $calls"
    echo "no request 5 s after the old mark: back to waiting"
    mark=$(awk -v l="$last_input" -v r="$rule" 'BEGIN { printf "%.3f", l + r }')
    if desktop_wait "$(awk -v m="$mark" -v n="$(desktop_now)" 'BEGIN { printf "%.1f", m - n + 5 }')" desktop_called PowerOff; then
        line=$(desktop_calls_since_mark | grep -m 1 '^[0-9.]* PowerOff ')
        delay=$(from_mark "$line" "$mark")
        echo "new idle mark (a full minute after that input); PowerOff ${delay} s from it: $line"
        awk -v x="$delay" 'BEGIN { exit !(x >= 0 && x <= 1.0) }' || fail "PowerOff not within [0, +1] s of the new idle mark"
    else
        fail "no PowerOff call within 5 s after the new idle mark"
    fi
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

if [ "$status" -ne 0 ]; then
    echo "== program output"
    cat "$desktop_work/program.log"
    echo "== mock logind calls since the program started"
    desktop_calls_since_mark
fi
exit "$status"
