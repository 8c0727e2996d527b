#!/usr/bin/env bash
# Suspend and hibernate with the real program on a private desktop (Xvfb, trayer, a private session
# bus, the mock logind as the system bus):
#   - a stored daily suspend task asks Suspend(false) at its moment; the program goes on running, the
#     task counts down to the same time on the next day, and the settings file is left as it was;
#   - CanSuspend / CanHibernate answering "no", "challenge" or "na": no request, the program runs on;
#   - a one-off hibernate asks Hibernate(false) and is done; the program runs on.
# The mock only logs the calls: this machine never sleeps.
#   sleep.sh <program> <logind template>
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
called() { desktop_calls_since_mark | grep -E "^[0-9.]+ ($1)( |$)"; }
alive() { ! desktop_ended "$program_pid"; }
status_json() { "$program" --status --json 2>&1; }
json_field() { sed -nE "s/.*\"$1\":(\"[^\"]*\"|[^,}]*).*/\1/p" <<<"$2"; }

# Sets what the mock logind answers to a Can... question.
answer() {  # <method> <answer>
    gdbus call --address "$DBUS_SYSTEM_BUS_ADDRESS" --dest org.freedesktop.login1 \
        --object-path /org/freedesktop/login1 --method org.freedesktop.DBus.Mock.AddMethod \
        org.freedesktop.login1.Manager "$1" '' s "ret = '$2'" >/dev/null ||
        fail "the mock logind did not take the answer $2 for $1"
}

# --- A daily suspend task, stored as the schedule dialog stores it, due 15 s after the start.
lead=15
due=$(($(date +%s) + lead))
desktop_write_daily_task "$due" 4
cp "$settings" "$desktop_work/settings.before"
desktop_mark_calls
program_start "$program"
dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" "type='signal',interface='org.vesperon.Vesperon1'" \
    >"$desktop_work/signals.log" 2>&1 &
desktop_track $!
desktop_await "dbus-monitor" $! 10 grep -q NameAcquired "$desktop_work/signals.log"
desktop_wait 20 desktop_has_bus_name org.vesperon.Vesperon1 "$DBUS_SESSION_BUS_ADDRESS" ||
    program_fail "the program is not on the session bus"
out=$(status_json)
[ "$(json_field action "$out")" = '"suspend"' ] && [ "$(json_field daily "$out")" = true ] ||
    fail "the stored daily suspend was not resumed: $out"

if desktop_wait $((due + 6 - $(date +%s))) desktop_called Suspend; then
    line=$(called Suspend | head -n 1)
    echo "ok: $line, $(awk -v t="${line%% *}" -v d="$due" 'BEGIN { printf "%+.2f", t - d }') s from the due moment"
    [ "${line#* Suspend }" = False ] || fail "Suspend asked interactively: $line"
    awk -v t="${line%% *}" -v d="$due" 'BEGIN { exit !(t - d >= -1 && t - d <= 1) }' ||
        fail "Suspend not within 1 s of the due moment"
else
    fail "no Suspend by the due moment"
fi
sleep 3
alive && echo "ok: still running 3 s after the suspend" || fail "the program ended after its suspend"
echo "== the mock logind's calls for the suspend task"
desktop_calls_since_mark
[ -z "$(called 'PowerOff|Reboot|Halt|Hibernate|TerminateSession')" ] || fail "another request: $(called '.*')"
[ "$(called 'Suspend' | wc -l)" = 1 ] || fail "Suspend asked more than once"

# Due again at the same time on the next day, without a restart, and nothing written.
out=$(status_json)
next=$(date -u -d "@$((due + 86400))" +%Y-%m-%dT%H:%M:%S)
if [ "$(json_field due "$out")" = "\"$next\"" ] && [ "$(json_field daily "$out")" = true ]; then
    echo "ok: due again at $next, $(json_field remainingSeconds "$out") s from now"
else
    fail "the daily suspend is not due again at $next: $out"
fi
cmp -s "$settings" "$desktop_work/settings.before" && echo "ok: the settings file is unchanged" ||
    fail "the settings file changed: $(diff "$desktop_work/settings.before" "$settings")"
events=$(awk '/member=TaskChanged/ { getline; sub(/^ *string /, ""); print }' "$desktop_work/signals.log" |
    tr '\n' ' ')
grep -q '"carried-out" "started"' <<<"$events" && echo "ok: TaskChanged $events" ||
    fail "TaskChanged did not say carried-out then started: $events"

# --- Whatever logind answers but "yes", nothing is requested and the program runs on.
for method in CanSuspend CanHibernate; do
    action=--suspend
    [ "$method" = CanHibernate ] && action=--hibernate
    for reply in no challenge na; do
        answer "$method" "$reply"
        desktop_mark_calls
        "$program" "$action" --in 2s >/dev/null 2>&1 || fail "vesperon $action --in 2s was refused"
        desktop_wait 10 desktop_called "$method" || fail "$method was not asked ($reply)"
        sleep 1
        if [ -n "$(called 'Suspend|Hibernate|PowerOff|Reboot|Halt|TerminateSession')" ]; then
            fail "a request after $method answered $reply: $(called '.*')"
        else
            echo "ok: $method answered \"$reply\": no request"
        fi
        alive || fail "the program ended after $method answered $reply"
        "$program" --status >/dev/null 2>&1
        [ $? = 1 ] || fail "a task still counts down after $method answered $reply"
    done
    answer "$method" yes
done

# --- A one-off hibernate: requested, done, and the program runs on with no task.
desktop_mark_calls
"$program" --hibernate --in 2s >/dev/null 2>&1 || fail "vesperon --hibernate --in 2s was refused"
if desktop_wait 10 desktop_called Hibernate; then
    line=$(called Hibernate | head -n 1)
    echo "ok: $line"
    [ "${line#* Hibernate }" = False ] || fail "Hibernate asked interactively: $line"
else
    fail "no Hibernate"
fi
sleep 2
alive && echo "ok: still running after the hibernate" || fail "the program ended after its hibernate"
"$program" --status >/dev/null 2>&1
[ $? = 1 ] || fail "the one-off hibernate still counts down"
[ "$(called 'Hibernate' | wc -l)" = 1 ] || fail "Hibernate asked more than once"

desktop_sanitizer_report "$desktop_work/program.log" && fail "sanitizer report: $(cat "$desktop_work/program.log")"
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
