#!/usr/bin/env bash
# "When a program ends", chosen in the schedule dialog by keys alone, with the real program on a
# private desktop (Xvfb, trayer, a private session bus, the mock logind): a sleep started here is
# found with the filter box, picked with the arrow keys, Reboot chosen with the arrows, and Enter is
# ok. The task line names the process, nothing is stored; when it ends (by itself, 20 s after it
# started), the warning comes at once and Reboot is asked 30 s later (not before 29 s, not after 32 s).
#   programend.sh <program> <logind template>
set -u
program=$1
template=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

desktop_start "$template"
desktop_start_session_bus
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
settings=${XDG_CONFIG_HOME:?}/Vesperon/registry.reg
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
called() { desktop_calls_since_mark | grep -E "^[0-9.]+ ($1)( |$)"; }
json_field() { sed -nE "s/.*\"$1\":(\"[^\"]*\"|[^,}]*).*/\1/p" <<<"$2"; }

# Keys go where the X server's focus is; no window manager runs, so the program gives it itself.
focused_on() {  # <window id>: the keyboard focus is in that window (or one of its children)
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [ "$((focus))" -eq "$(($1))" ] || xwininfo -id "$1" -children 2>/dev/null | grep -q "^ *$(printf '0x%x' "$focus") "
}
window() {  # <WxH>: waits for the program's window of that size to have the keyboard; sets win
    win=$(desktop_wait 10 program_window "$1") || program_fail "no $1 window came up"
    desktop_wait 5 focused_on "$win" || program_fail "the $1 window came up without the keyboard focus"
}
keys() { xdotool key --clearmodifiers --delay 150 "$@"; sleep 0.3; }
# The warning panel lies at (128, 136) of the main window, over the logo and a strip of the window's
# black below it: that strip shows the title colour or its flash colour while the warning shows.
warning_shown() {
    local x y w h colour
    read -r x y w h < <(desktop_window_box "$main")
    import -window root "$desktop_work/screen.png" 2>/dev/null || program_fail "import could not take a picture"
    colour=$(convert "$desktop_work/screen.png" -format "%[hex:p{$((x + 132)),$((y + 178))}]" info: | cut -c1-6)
    [ "$colour" = 804000 ] || [ "$colour" = FF9B37 ]
}

desktop_mark_calls
program_start "$program"
program_await_startup
program_icon_click 1 2
window "$program_main_size"
main=$win

# A sleep of 20 s (and a little more) whose command line no other process has: the filter finds it
# alone. Started now, so that it still runs when it is picked.
length=20.$((RANDOM % 9000 + 1000))
sleep "$length" &
sleeper=$!
desktop_track "$sleeper"
keys Tab Return  # "Schedule"
window 620x369
sched=$win
echo "the schedule dialog is open, the focus in the hour"
# Shift+Tab to the mode radios, Up round to "When a program ends", Tab to its filter box, the filter
# typed, Down to pick the first row; Tab to the list, Tab past "refresh" to the action radios, Down to
# Reboot; Enter is ok.
keys shift+Tab Up Tab
xdotool type --delay 80 "sleep $length"
keys Down Tab Tab Tab Down Return
desktop_wait 10 eval '! program_window 620x369 >/dev/null' || program_fail "the schedule dialog stayed open"
picked=$(date +%s)
echo "sleep $length (PID $sleeper) picked with keys alone"

out=$("$program" --status --json 2>&1)
[ "$(json_field afterPid "$out")" = "$sleeper" ] && [ "$(json_field action "$out")" = '"reboot"' ] ||
    fail "the task does not wait for $sleeper with a reboot: $out"
line=$(json_field dueText "$out")
[ "$line" = "\"when process $sleeper (sleep) ends\"" ] && echo "ok: the task line reads $line" ||
    fail "the task line reads $line"
[ -e "$settings" ] && fail "a task that waits for a program was stored: $(cat "$settings")"

# The process ends by itself: the warning at once, the request 30 s after.
warning_shown && fail "the warning showed while the process still ran"
wait "$sleeper"
ended=$(desktop_now)
desktop_wait 3 warning_shown && echo "ok: the warning came $(awk -v e="$ended" -v n="$(desktop_now)" \
    'BEGIN { printf "%.1f", n - e }') s after the process ended" || fail "no warning when the process ended"
out=$("$program" --status --json 2>&1)
left=$(json_field remainingSeconds "$out")
[ -n "$left" ] && [ "$left" -ge 27 ] && [ "$left" -le 30 ] || fail "the countdown after the end shows $left s: $out"
if desktop_wait 40 desktop_called Reboot; then
    request=$(called Reboot | head -n 1)
    after=$(awk -v t="${request%% *}" -v e="$ended" 'BEGIN { printf "%.2f", t - e }')
    echo "ok: $request, $after s after the process ended (picked at $picked)"
    awk -v a="$after" 'BEGIN { exit !(a >= 29 && a <= 32) }' || fail "Reboot $after s after the end, not 30"
    [ "${request#* Reboot }" = False ] || fail "Reboot asked interactively: $request"
else
    fail "no Reboot after the process ended"
fi
[ -z "$(called 'PowerOff|Halt|Suspend|Hibernate|TerminateSession|LockSession')" ] ||
    fail "another request: $(called '.*')"
program_await_exit 10 || fail "the program still runs after its reboot was accepted"

desktop_sanitizer_report "$desktop_work/program.log" && fail "sanitizer report: $(cat "$desktop_work/program.log")"
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
