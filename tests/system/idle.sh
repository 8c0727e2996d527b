#!/usr/bin/env bash
# The idle rule end to end: the real program with "--shutdown --idle 1m" on a private X server
# (idle time from its screen saver extension), the mock logind on a private bus (never the real one).
#   idle.sh <program> <logind template> main     xdotool moves the pointer every 20 s for 2 minutes:
#                                                 no request; then hands off: the main window comes
#                                                 forward at 30 s of idle, PowerOff False within
#                                                 [0, +1] s of the idle mark (60 s after the last input)
#   idle.sh <program> <logind template> input    the pointer moves 10 s into the warning: no request
#                                                 at the old mark; PowerOff a full minute after that input
#   idle.sh <program> <logind template> inhibited   a logind "idle" inhibitor held (a video player):
#                                                 the rule fires all the same, at the idle mark
#   idle.sh <program> <logind template> respect  the same with --respect-inhibitors: no request while
#                                                 it is held, --status names the holder; once it is
#                                                 let go, PowerOff within one more rule's time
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
desktop_start_session_bus  # for --status
options=(--shutdown --idle 1m)
holder=
case $mode in
inhibited | respect)
    # A player keeping the screen awake: logind's idle inhibitor, held as long as its fd is open.
    "$desktop_python" -c '
import sys, time, dbus
manager = dbus.SystemBus().get_object("org.freedesktop.login1", "/org/freedesktop/login1")
fd = manager.Inhibit("idle", "mpv", "Playing video", "block", dbus_interface="org.freedesktop.login1.Manager")
print("held", flush=True)
time.sleep(600)' >"$desktop_work/holder.log" 2>&1 &
    holder=$!
    desktop_track "$holder"
    desktop_wait 20 grep -q held "$desktop_work/holder.log" || desktop_fail "the idle inhibitor was not taken"
    [ "$mode" = respect ] && options+=(--respect-inhibitors)
    ;;
esac
desktop_mark_calls
last_input=$(touch_pointer)
"$program" "${options[@]}" >"$desktop_work/program.log" 2>&1 &
pid=$!
desktop_track "$pid"
desktop_wait 30 desktop_tray_has vesperon || fail "no tray icon inside the tray host within 30 s"

# Someone at the keyboard: the pointer moves every 20 s for 2 minutes (once, 20 s after the start,
# with an inhibitor); nothing may be asked.
moves=6
case $mode in inhibited | respect) moves=1 ;; esac
for ((i = 0; i < moves; i++)); do
    until_epoch "$(awk -v l="$last_input" 'BEGIN { printf "%.3f", l + 20 }')"
    last_input=$(touch_pointer)
    desktop_calls_since_mark | grep -q . && fail "logind was called while the pointer moved: $(desktop_calls_since_mark)"
    alive || fail "the program ended while the pointer moved"
done
echo "pointer moved every 20 s, $moves time(s): no request; hands off from $(date -u -d "@${last_input%.*}" +%H:%M:%S)"

mark=$(awk -v l="$last_input" -v r="$rule" 'BEGIN { printf "%.3f", l + r }')
expect_poweroff_at_mark() {  # [what the mark is]
    if desktop_wait "$(awk -v m="$mark" -v n="$(desktop_now)" 'BEGIN { printf "%.1f", m - n + 5 }')" desktop_called PowerOff; then
        line=$(desktop_calls_since_mark | grep -m 1 '^[0-9.]* PowerOff ')
        delay=$(from_mark "$line" "$mark")
        echo "${1:-idle mark} $(date -u -d "@${mark%.*}" +%H:%M:%S).${mark#*.}; PowerOff ${delay} s from it: $line"
        awk -v x="$delay" 'BEGIN { exit !(x >= 0 && x <= 1.0) }' || fail "PowerOff not within [0, +1] s of the ${1:-idle mark}"
        [ "${line#* PowerOff }" = "False" ] || fail "PowerOff was asked interactively: $line"
    else
        fail "no PowerOff call within 5 s after the ${1:-idle mark}"
    fi
}

if [ "$mode" = respect ]; then
    # Held: nothing at the mark, nor a rule's time later; the status names the holder.
    until_epoch "$(awk -v m="$mark" 'BEGIN { printf "%.3f", m + 35 }')"
    calls=$(desktop_calls_since_mark | grep -vE '^[0-9.]+ ListInhibitors$')
    [ -z "$calls" ] || fail "logind was asked while an idle inhibitor was held: $calls"
    # The holders are looked at once the idle time reaches the mark less 30 s, then every 30 s.
    echo "inhibitors looked at: $(desktop_calls_since_mark | grep -cE '^[0-9.]+ ListInhibitors$') time(s)"
    alive || fail "the program ended while the inhibitor was held"
    status_text=$("$program" --status 2>&1)
    echo "$status_text"
    grep -q "held by mpv: Playing video" <<<"$status_text" || fail "--status does not name the holder"
    # The idle time shown is the user's, not the time since the holders were last looked at.
    idle_shown=$(sed -n 's/^Idle now:  0:\([0-9][0-9]\):\([0-9][0-9]\) of.*/\1 \2/p' <<<"$status_text" | awk '{ print $1 * 60 + $2 }')
    [ "${idle_shown:-0}" -ge 90 ] || fail "--status shows ${idle_shown:-no} s of idle, not the 95 s since the last input"
    "$program" --status --json | grep -q '"heldBy":"mpv: Playing video"' || fail "--status --json does not name the holder"
    kill "$holder"
    released=$(desktop_now)
    echo "inhibitor let go $(awk -v r="$released" -v m="$mark" 'BEGIN { printf "%.1f", r - m }') s after the idle mark"
    if desktop_wait 100 desktop_called PowerOff; then
        line=$(desktop_calls_since_mark | grep -m 1 '^[0-9.]* PowerOff ')
        after=$(from_mark "$line" "$released")
        echo "PowerOff ${after} s after the inhibitor was let go: $line"
        # The holders are looked at every rule's time less 30 s; then the 30-second warning.
        awk -v x="$after" -v r="$rule" 'BEGIN { exit !(x >= 30 && x <= r + 1) }' ||
            fail "PowerOff not between 30 s and a rule's time after the inhibitor was let go"
    else
        fail "no PowerOff within 100 s after the inhibitor was let go"
    fi
    mode=done
fi

# The warning: the main window comes forward at 30 s of idle, not before.
if [ "$mode" != done ]; then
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
fi

case $mode in
done) ;;
main | inhibited)
    expect_poweroff_at_mark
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
    expect_poweroff_at_mark "new idle mark (a full minute after that input)"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

desktop_finish "$status"
