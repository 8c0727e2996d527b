#!/usr/bin/env bash
# The command line and the D-Bus interface with the real program on a private desktop (Xvfb,
# trayer, a private session bus, the mock logind as the system bus):
#   - without an instance: --status (3), --cancel (3), refusals (2, nothing stored);
#   - a second process hands tasks to the running instance, which shows and stores them as the
#     schedule dialog's ok does; --status and --status --json before, during and after; --cancel
#     leaves no request; the same through gdbus (Schedule, Status, Cancel, the TaskChanged signal);
#   - the D-Bus interface refuses an action it does not know, and changes nothing;
#   - a cancelled task asks nothing of logind, checked once its moment has passed;
#   - --after-pid handed to the running instance (ScheduleAfterProcess): the window stays hidden
#     while the process runs, comes forward when it ends, and Suspend follows 30 s later;
#   - a task handed over, and --in starting the instance: the window comes forward from hidden 30 s
#     before the due moment, the request is made at it, exit code 0;
#   - --after-pid with no instance: this process becomes the instance; the warning when the
#     process ends, the request 30 s later.
# Every request must come within [-0.5, +1.0] s of its due moment (the instance's own, read back
# with --status --json; the desktop runs in UTC).
#   cli.sh <program> <logind template>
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
settings=${XDG_CONFIG_HOME:?}/Vesperon/registry.reg
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the program with arguments; its output in out, its exit code in code.
run() {
    out=$("$program" "$@" 2>&1)
    code=$?
}
expect() {  # <code> <pattern> <arguments...>: exit code and a line of the output
    local want=$1 pattern=$2
    shift 2
    run "$@"
    if [ "$code" != "$want" ] || ! grep -qE -- "$pattern" <<<"$out"; then
        fail "vesperon $*: exit $code, wanted $want; output: $out"
    else
        echo "ok: vesperon $* -> $code: $(head -n 1 <<<"$out")"
    fi
}
json_field() { sed -nE "s/.*\"$1\":(\"[^\"]*\"|[^,}]*).*/\1/p" <<<"$out"; }
called() { desktop_calls_since_mark | grep -E "^[0-9.]+ ($1)( |$)"; }
later_than() { awk -v n="$(desktop_now)" -v t="$1" 'BEGIN { exit !(n > t) }'; }
seconds_until() { awk -v n="$(desktop_now)" -v t="$1" 'BEGIN { d = t - n; printf "%.3f", (d > 0 ? d : 0) }'; }
main_hidden() { ! program_main_shown; }

# The due moment of the task counting down, as the instance reports it, in seconds since 1970.
due_epoch() {
    local iso
    run --status --json
    iso=$(json_field due | tr -d '"')
    [ -n "$iso" ] && date -u -d "${iso/T/ }" +%s.%N
}
# The first request of that method since the mark: asked non-interactively, within [-0.5, +1.0] s
# of the moment.
check_request() {  # <method> <due epoch> <what>
    local line offset
    line=$(called "$1" | head -n 1)
    if [ -z "$line" ]; then
        fail "$3: no $1 by $(awk -v d="$2" -v n="$(desktop_now)" 'BEGIN { printf "%.1f", n - d }') s after the due moment"
        return
    fi
    offset=$(awk -v t="${line%% *}" -v d="$2" 'BEGIN { printf "%+.3f", t - d }')
    if awk -v x="$offset" 'BEGIN { exit !(x >= -0.5 && x <= 1.0) }'; then
        echo "ok: $3: $1 $offset s from the due moment"
    else
        fail "$3: $1 $offset s from the due moment, not within [-0.5, +1.0]: $line"
    fi
    [ "${line#* $1 }" = False ] || fail "$3: $1 asked interactively: $line"
}
# The window, hidden until then, comes forward 30 s before the due moment: not before 30.5 s, and
# by 28.5 s. A look at the screen takes a while on a busy machine: the window counts as early only
# when the clock read after the look is still before 30.5 s, and as late only when the clock read
# before a look that did not find it was already past 28.5 s.
check_window_at_30() {  # <due epoch> <what>
    local early late seen looked
    main_hidden || { fail "$2: the window is shown before the countdown could bring it forward"; return; }
    early=$(awk -v d="$1" 'BEGIN { printf "%.3f", d - 30.5 }')
    late=$(awk -v d="$1" 'BEGIN { printf "%.3f", d - 28.5 }')
    while :; do
        looked=$(desktop_now)
        if program_main_shown; then
            seen=$(desktop_now)
            if awk -v s="$seen" -v e="$early" 'BEGIN { exit !(s < e) }'; then
                fail "$2: the window came forward $(awk -v d="$1" -v s="$seen" 'BEGIN { printf "%.3f", d - s }') s before the due moment, not 30"
            else
                echo "ok: $2: the window came forward from hidden, seen $(awk -v d="$1" -v s="$seen" 'BEGIN { printf "%.3f", d - s }') s before the due moment"
            fi
            return
        fi
        awk -v l="$looked" -v t="$late" 'BEGIN { exit !(l > t) }' && break
        sleep 0.1
    done
    fail "$2: the window did not come forward 30 s before the due moment"
}
# The request at its moment, then the instance's own end with exit code 0.
await_request_and_end() {  # <method> <due epoch> <what>
    desktop_wait "$(seconds_until "$(awk -v d="$2" 'BEGIN { printf "%.3f", d + 1.5 }')")" desktop_called "$1"
    check_request "$1" "$2" "$3"
    if program_await_exit 5; then
        [ "$program_code" = 0 ] || fail "$3: the instance ended with $program_code"
    else
        fail "$3: the instance still runs after its request"
    fi
}
# Sends the open main window to the tray with the menu's Minimize.
hide_window() {
    program_main_shown || return 0
    sleep 0.5  # past the double-click time of an earlier click
    program_open_menu
    program_menu_choose "$program_menu" 2
    desktop_wait 5 main_hidden || fail "Minimize in the tray menu left the window shown"
}

# --- No instance: nothing to hand a command to; refusals change nothing.
expect 3 'is not running' --status
expect 3 '"action":null' --status --json
expect 3 'not running' --cancel
expect 2 'unknown|not an option|Unknown' --frobnicate
expect 2 '.' --shutdown
expect 2 '.' --shutdown --at ''
expect 2 '.' --shutdown --in "$(printf '9%.0s' $(seq 100))"
expect 2 '.' --shutdown --at "$(date -d '-2 minutes' +%H:%M)"
expect 2 '.' --shutdown --after-pid 0
expect 2 '.' --shutdown --after-pid -5
expect 2 '.' --shutdown --after-pid abc
expect 2 '.' --shutdown --at $'12:00\x1b[2J'
expect 2 '.' --shutdown --after-pid 4000000
expect 2 '^vesperon: --force goes with --shutdown, --reboot or --logoff only\.$' --lock --force --in 5m
expect 2 '^vesperon: --no-power-off goes with --shutdown only\.$' --lock --no-power-off --at 22:30
expect 2 'needs a moment' --lock
# A process that has ended, its parent not yet having collected it (a zombie), is refused: waiting for
# it would set the task off at once. The parent is Python, which never reaps a child it was not told
# of: a shell reaps one that ends before its exec, and on a busy machine sleep 0 often does.
zombie_parent=$(mktemp -u "$desktop_work/zombie.XXXXXX")
"$desktop_python" -c '
import os, sys, time
child = os.fork()
if child == 0:
    os.execvp("sleep", ["sleep", "0"])
with open(sys.argv[1], "w") as out:
    out.write(str(child))
time.sleep(30)' "$zombie_parent" &
desktop_track $!
desktop_wait 5 test -s "$zombie_parent" || fail "the zombie's parent did not start"
zombie=$(cat "$zombie_parent")
desktop_wait 5 eval '[[ $(ps -o stat= -p "$zombie") == Z* ]]' || fail "process $zombie did not become a zombie"
expect 2 "^vesperon: --after-pid: process $zombie \\(sleep\\) has already ended\\.$" --lock --after-pid "$zombie"
[ -e "$settings" ] && fail "a refused command left a settings file: $(cat "$settings")"

# --- An instance, started plainly.
desktop_mark_calls
program_start "$program"
program_await_startup
dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" "type='signal',interface='org.vesperon.Vesperon1'" \
    >"$desktop_work/signals.log" 2>&1 &
desktop_track $!
desktop_await "dbus-monitor" $! 10 grep -q NameAcquired "$desktop_work/signals.log"
expect 1 'No task is counting down' --status

expect 0 '[0-9]' --lock --in 45s
expect 0 '^Task: +Lock Screen$' --status
expect 0 '"action":"lock"' --status --json
expect 0 '[0-9]' --shutdown --in 45s
cancelled_due=$(due_epoch) || fail "--status --json gives no due moment: $out"
expect 0 'Shutdown|shutdown' --status
expect 0 '"action":"shutdown"' --status --json
remaining=$(json_field remainingSeconds)
[ -n "$remaining" ] && [ "$remaining" -ge 38 ] && [ "$remaining" -le 45 ] || fail "remaining seconds $remaining, not about 45"
grep -q '"sd_task"="1"' "$settings" && grep -q '"sd_daily"="0"' "$settings" ||
    fail "the task was not stored as the dialog stores it: $(cat "$settings" 2>/dev/null)"
# The window shows the task: opened from the tray, its status strip counts down.
program_icon_click 1 2
desktop_wait 10 program_main_shown || fail "the main window did not open"
expect 0 'cancelled' --cancel
expect 1 'No task' --status
expect 1 'No task' --cancel
grep -q 'string "started"' "$desktop_work/signals.log" && grep -q 'string "cancelled"' "$desktop_work/signals.log" ||
    fail "TaskChanged started/cancelled not signalled: $(cat "$desktop_work/signals.log")"

# The same through gdbus.
gd() { gdbus call --session --dest org.vesperon.Vesperon1 --object-path /org/vesperon/Vesperon1 --method "org.vesperon.Vesperon1.$1" "${@:2}" 2>&1; }
reply=$(gd Schedule logoff '' '' 40s false true)
grep -q '^(true,' <<<"$reply" && echo "ok: gdbus Schedule: $reply" || fail "gdbus Schedule: $reply"
reply=$(gd Status)
grep -q "'action': <'logoff'>" <<<"$reply" && echo "ok: gdbus Status: $reply" || fail "gdbus Status: $reply"
due=$(due_epoch) && cancelled_due=$due || fail "--status --json gives no due moment: $out"
reply=$(gdbus introspect --session --dest org.vesperon.Vesperon1 --object-path /org/vesperon/Vesperon1 --only-properties 2>&1)
grep -q "Action = 'logoff'" <<<"$reply" || fail "the Action property: $reply"
reply=$(gd Schedule reboot 25:00 '' '' false true)
grep -q '^(false,' <<<"$reply" && echo "ok: gdbus refusal: $reply" || fail "gdbus Schedule 25:00 was not refused: $reply"
# An action the interface does not know is refused by name, and the task counting down stays.
for call in "Schedule frobnicate '' '' 90s false true" "ScheduleAfterProcess frobnicate $$ false true"; do
    eval "reply=\$(gd $call)"
    if grep -q "^(false, '\"frobnicate\" is not an action: use shutdown, reboot, logoff, suspend, hibernate or lock.')" <<<"$reply"; then
        echo "ok: gdbus ${call%% *} with an unknown action: $reply"
    else
        fail "gdbus ${call%% *} with an unknown action: $reply"
    fi
done
expect 0 '"action":"logoff"' --status --json
reply=$(gd Schedule Lock '' '' 5m false true)
[ "$reply" = "(false, '\"Lock\" is not an action: use shutdown, reboot, logoff, suspend, hibernate or lock.')" ] &&
    echo "ok: gdbus refusal: $reply" || fail "gdbus Schedule Lock: $reply"
reply=$(gd Cancel)
[ "$reply" = "(true,)" ] || fail "gdbus Cancel: $reply"

# --- --after-pid handed to the running instance: ScheduleAfterProcess over D-Bus, a suspend, so
# the instance goes on running. The window stays in the tray while the process runs.
# The process ends when the test ends it: the moment is known to the millisecond.
hide_window
sleep 600 &
sleeper=$!
desktop_track "$sleeper"
expect 0 "^when process $sleeper \(sleep\) ends" --suspend --after-pid "$sleeper"
expect 0 "\"afterPid\":$sleeper" --status --json
desktop_holds 2 main_hidden || fail "the window came forward while the process still ran"
kill "$sleeper"
wait "$sleeper" 2>/dev/null
ended=$(desktop_now)
if desktop_wait 2 program_main_shown; then
    echo "ok: the window came forward $(awk -v e="$ended" -v n="$(desktop_now)" 'BEGIN { printf "%.2f", n - e }') s after the process ended"
else
    fail "the window did not come forward within 2 s of the process's end"
fi
suspend_due=$(awk -v e="$ended" 'BEGIN { printf "%.3f", e + 30 }')
desktop_wait "$(seconds_until "$(awk -v d="$suspend_due" 'BEGIN { printf "%.3f", d + 1.5 }')")" desktop_called Suspend
check_request Suspend "$suspend_due" "--after-pid to the running instance"
desktop_ended "$program_pid" && fail "the instance ended after a suspend"

# The cancelled tasks' moments have passed: nothing was asked of logind for them.
# The one request since the instance started is the suspend above.
until later_than "$(awk -v d="$cancelled_due" 'BEGIN { printf "%.3f", d + 2 }')"; do sleep 0.2; done
requests=$(called 'PowerOff|Reboot|Halt|TerminateSession|Suspend|Hibernate|LockSession')
[ "$(wc -l <<<"$requests")" = 1 ] && [[ $requests == *" Suspend False" ]] ||
    fail "a request after --cancel or the D-Bus Cancel: $requests"
echo "ok: no request for the cancelled tasks, $(awk -v d="$cancelled_due" -v n="$(desktop_now)" 'BEGIN { printf "%.1f", n - d }') s after the last one's moment"

# --- A task handed to the running instance runs at its moment and ends the instance.
hide_window
desktop_mark_calls
expect 0 '[0-9]' --shutdown --in 34s
due=$(due_epoch) || fail "--status --json gives no due moment: $out"
check_window_at_30 "$due" "a task handed over"
await_request_and_end PowerOff "$due" "a task handed over"
grep -q 'string "carried-out"' "$desktop_work/signals.log" || fail "TaskChanged carried-out not signalled"
expect 3 'not running' --status

# --- --in with no instance: this process becomes it, and its window comes forward from the tray.
desktop_mark_calls
"$program" --reboot --in 36s >"$desktop_work/program.log" 2>&1 &
program_pid=$!
desktop_track "$program_pid"
desktop_wait 20 desktop_has_bus_name org.vesperon.Vesperon1 "$DBUS_SESSION_BUS_ADDRESS" || fail "the instance is not on the session bus"
due=$(due_epoch) || fail "--status --json gives no due moment: $out"
# The splash may have come and gone meanwhile on a busy machine: the tray icon is what counts.
desktop_wait 30 program_has_icon || fail "--in starting the instance: no tray icon within 30 s"
desktop_wait 15 program_splash_gone || fail "--in starting the instance: the splash is still shown"
check_window_at_30 "$due" "--in starting the instance"
await_request_and_end Reboot "$due" "--in starting the instance"

# --- --after-pid with no instance: this process becomes it.
desktop_mark_calls
sleep 600 &  # ended by the test once --status has read it: on a busy machine a short one ended first
sleeper=$!
desktop_track "$sleeper"
"$program" --reboot --after-pid "$sleeper" >"$desktop_work/program.log" 2>&1 &
program_pid=$!
desktop_track "$program_pid"
desktop_wait 20 sh -c 'grep -q "when process" "$1"' _ "$desktop_work/program.log" ||
    fail "the instance did not take the process: $(cat "$desktop_work/program.log")"
desktop_wait 20 desktop_has_bus_name org.vesperon.Vesperon1 "$DBUS_SESSION_BUS_ADDRESS" || fail "the instance is not on the session bus"
expect 0 "\"afterPid\":$sleeper" --status --json
desktop_wait 30 program_has_icon || fail "--after-pid starting the instance: no tray icon within 30 s"
desktop_wait 15 program_splash_gone || fail "--after-pid starting the instance: the splash is still shown"
desktop_holds 1 main_hidden || fail "the window came forward while the process still ran"
kill "$sleeper"
wait "$sleeper" 2>/dev/null
ended=$(desktop_now)
desktop_wait 2 program_main_shown && echo "ok: the warning came when the process ended" ||
    fail "no warning within 2 s of the process's end"
reboot_due=$(awk -v e="$ended" 'BEGIN { printf "%.3f", e + 30 }')
await_request_and_end Reboot "$reboot_due" "--after-pid starting the instance"

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
