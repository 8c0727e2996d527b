#!/usr/bin/env bash
# Commands sent while the program is still starting, with the real program on a private desktop
# (Xvfb, trayer, a private session bus, the mock logind as the system bus):
#   1. "vesperon --status --json" in a loop from the moment of exec, a stored everyday task due in
#      about two hours: every call ends within 15 s with either exit 3 ("not running" or "did not
#      answer") or the task as stored (exit 0, shutdown, its due moment); never "no task", never a
#      hang; at least one call gets the task before the loop ends;
#   2. a second "vesperon --reboot --in 3h" started 0 to 400 ms after a plain "vesperon" took the
#      instance lock: the task reaches that instance (exit 0, the due line; --status shows it), which
#      runs on with its lock.
# Every wait is bounded; only processes started here are ended, by PID.
#   startcommand.sh <program> <logind template>
set -u
program=$1
template=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"

desktop_start "$template"
desktop_start_session_bus
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
lock="$XDG_RUNTIME_DIR/irgendwaseinmaliges.lock"
json_field() { sed -nE "s/.*\"$1\":(\"[^\"]*\"|[^,}]*).*/\1/p" <<<"$2" | tr -d '"'; }

# The PID holding the instance lock, read from /proc/locks (looking must not take the lock).
holder() {
    local inode
    inode=$(stat -c %i "$lock" 2>/dev/null) || return 0
    awk -v inode="$inode" '$2 == "FLOCK" { n = split($6, id, ":"); if (id[n] == inode) print $5 }' /proc/locks
}
end_program() {  # <pid>
    kill "$1" 2>/dev/null
    desktop_wait 10 desktop_ended "$1" || { kill -KILL "$1" 2>/dev/null; fail "pid $1 did not end on SIGTERM"; }
    wait "$1" 2>/dev/null
}

# 1. --status from the moment of exec.
due=$(($(date +%s) / 60 * 60 + 7200))
desktop_write_daily_task "$due" 1
due_text=$(date -u -d "@$due" +%Y-%m-%dT%H:%M:%S)
program_log=$desktop_work/program.log
"$program" >"$program_log" 2>&1 &
instance=$!
desktop_track "$instance"
start=$SECONDS
calls=0 absent=0 answered=0
while [ $((SECONDS - start)) -lt 6 ]; do
    out=$(timeout 15 "$program" --status --json 2>&1)
    code=$?
    calls=$((calls + 1))
    case $code in
    3) absent=$((absent + 1)) ;;
    0)
        action=$(json_field action "$out")
        at=$(json_field due "$out")
        if [ "$action" = shutdown ] && [ "${at%%[.+Z]*}" = "$due_text" ]; then
            answered=$((answered + 1))
        else
            fail "call $calls: a wrong answer (wanted shutdown due $due_text): $out"
        fi
        ;;
    124) fail "call $calls: --status did not end within 15 s" ;;
    *) fail "call $calls: exit $code (wanted 3 or 0): $out" ;;
    esac
done
kill -0 "$instance" 2>/dev/null || fail "the instance ended during the loop: $(cat "$program_log")"
[ "$answered" -gt 0 ] || fail "no --status call got the task in 6 s ($calls calls, $absent not running)"
echo "-- $calls --status calls from exec on: $absent not running (3), $answered with the stored task"
end_program "$instance"

# 2. A second start hands its task over, wherever in the first one's start-up it comes: from the
# moment the first holds the instance lock (before that the second would simply be the instance).
rm -f "${XDG_CONFIG_HOME:?}/Vesperon/registry.reg"
for delay in 0 0.05 0.1 0.2 0.4; do
    "$program" >"$desktop_work/first.log" 2>&1 &
    first=$!
    desktop_track "$first"
    for _ in $(seq 1000); do
        [ "$(holder)" = "$first" ] && break
        kill -0 "$first" 2>/dev/null || break
        sleep 0.005
    done
    [ "$(holder)" = "$first" ] || { fail "the plain start did not take the instance lock"; break; }
    sleep "$delay"
    out=$(timeout 15 "$program" --reboot --in 3h 2>&1)
    code=$?
    if [ "$code" = 0 ] && grep -q . <<<"$out"; then
        echo "-- lock + $delay s: handed over: $(head -n 1 <<<"$out")"
    else
        fail "lock + $delay s: --reboot --in 3h ended with $code: $out"
    fi
    status=$(timeout 15 "$program" --status --json 2>&1)
    [ "$(json_field action "$status")" = reboot ] || fail "lock + $delay s: the instance has no reboot task: $status"
    kill -0 "$first" 2>/dev/null || fail "lock + $delay s: the instance ended: $(cat "$desktop_work/first.log")"
    [ "$(holder)" = "$first" ] || fail "lock + $delay s: the instance lost its lock"
    end_program "$first"
    rm -f "${XDG_CONFIG_HOME:?}/Vesperon/registry.reg"
done

[ "$failures" = 0 ] || { echo "$failures failure(s)"; echo "== program output"; cat "$program_log"; exit 1; }
echo PASS
