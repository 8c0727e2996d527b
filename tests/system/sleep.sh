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
# shellcheck source=lib/daily.sh
. "$here/lib/daily.sh"

desktop_start "$template"
desktop_start_session_bus
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
called() { desktop_calls_since_mark | grep -E "^[0-9.]+ ($1)( |$)"; }
alive() { ! desktop_ended "$program_pid"; }

# Sets what the mock logind answers to a Can... question.
answer() {  # <method> <answer>
    gdbus call --address "$DBUS_SYSTEM_BUS_ADDRESS" --dest org.freedesktop.login1 \
        --object-path /org/freedesktop/login1 --method org.freedesktop.DBus.Mock.AddMethod \
        org.freedesktop.login1.Manager "$1" '' s "ret = '$2'" >/dev/null ||
        fail "the mock logind did not take the answer $2 for $1"
}

# --- A daily suspend task, stored as the schedule dialog stores it, due 15 s after the start.
daily_start "$program" 4 suspend 15
daily_expect_request Suspend 'False'
daily_expect_next_day suspend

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
