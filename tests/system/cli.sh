#!/usr/bin/env bash
# The command line and the D-Bus interface with the real program on a private desktop (Xvfb,
# trayer, a private session bus, the mock logind as the system bus):
#   - without an instance: --status (3), --cancel (3), refusals (2, nothing stored);
#   - a second process hands tasks to the running instance, which shows and stores them as the
#     schedule dialog's ok does; --status and --status --json before, during and after; --cancel
#     leaves no request; the same through gdbus (Schedule, Status, Cancel, the TaskChanged signal);
#   - a task handed over runs: PowerOff False at its moment, exit code 0;
#   - --after-pid with no instance: this process becomes the instance; the warning when the
#     process ends, then the request.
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
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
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
# it would set the task off at once.
zombie_parent=$(mktemp -u "$desktop_work/zombie.XXXXXX")
bash -c "sleep 0 & echo \$! >'$zombie_parent'; exec sleep 30" &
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
[ -z "$(called 'PowerOff|Reboot|Halt|TerminateSession')" ] || fail "a request after --cancel: $(called '.*')"
grep -q 'string "started"' "$desktop_work/signals.log" && grep -q 'string "cancelled"' "$desktop_work/signals.log" ||
    fail "TaskChanged started/cancelled not signalled: $(cat "$desktop_work/signals.log")"

# The same through gdbus.
gd() { gdbus call --session --dest org.vesperon.Vesperon1 --object-path /org/vesperon/Vesperon1 --method "org.vesperon.Vesperon1.$1" "${@:2}" 2>&1; }
reply=$(gd Schedule logoff '' '' 90s false true)
grep -q '^(true,' <<<"$reply" && echo "ok: gdbus Schedule: $reply" || fail "gdbus Schedule: $reply"
reply=$(gd Status)
grep -q "'action': <'logoff'>" <<<"$reply" && echo "ok: gdbus Status: $reply" || fail "gdbus Status: $reply"
reply=$(gdbus introspect --session --dest org.vesperon.Vesperon1 --object-path /org/vesperon/Vesperon1 --only-properties 2>&1)
grep -q "Action = 'logoff'" <<<"$reply" || fail "the Action property: $reply"
reply=$(gd Schedule reboot 25:00 '' '' false true)
grep -q '^(false,' <<<"$reply" && echo "ok: gdbus refusal: $reply" || fail "gdbus Schedule 25:00 was not refused: $reply"
reply=$(gd Schedule Lock '' '' 5m false true)
[ "$reply" = "(false, '\"Lock\" is not an action: use shutdown, reboot, logoff, suspend, hibernate or lock.')" ] &&
    echo "ok: gdbus refusal: $reply" || fail "gdbus Schedule Lock: $reply"
reply=$(gd Cancel)
[ "$reply" = "(true,)" ] || fail "gdbus Cancel: $reply"
[ -z "$(called 'PowerOff|Reboot|Halt|TerminateSession')" ] || fail "a request after the D-Bus Cancel"

# A task handed over runs at its moment and ends the instance.
desktop_mark_calls
expect 0 '[0-9]' --shutdown --in 33s
due=$(($(date +%s) + 33))
desktop_wait 10 program_main_shown || fail "the window did not come forward at 30 seconds"
if desktop_wait $((due + 6 - $(date +%s))) desktop_called PowerOff; then
    line=$(called PowerOff | head -n 1)
    echo "ok: $line, $(awk -v t="${line%% *}" -v d="$due" 'BEGIN { printf "%+.2f", t - d }') s from the due moment"
    [ "${line#* PowerOff }" = False ] || fail "PowerOff asked interactively: $line"
else
    fail "no PowerOff by the due moment"
fi
program_await_exit 5 || fail "the instance still runs after its request"
code=$program_code
[ "${code:-1}" = 0 ] || fail "the instance ended with $code"
grep -q 'string "carried-out"' "$desktop_work/signals.log" || fail "TaskChanged carried-out not signalled"
expect 3 'not running' --status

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
kill "$sleeper"
wait "$sleeper" 2>/dev/null
ended=$(date +%s)
desktop_wait 10 program_main_shown && echo "ok: the warning came when the process ended" ||
    fail "no warning when the process ended"
if desktop_wait 40 desktop_called Reboot; then
    line=$(called Reboot | head -n 1)
    echo "ok: $line, $(awk -v t="${line%% *}" -v e="$ended" 'BEGIN { printf "%.1f", t - e }') s after the process ended"
else
    fail "no Reboot after the process ended"
fi
program_await_exit 5 || fail "the instance still runs after its request"
code=$program_code
[ "${code:-1}" = 0 ] || fail "the after-pid instance ended with $code"

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
