#!/usr/bin/env bash
# Locking the screen with the real program on a private desktop (Xvfb, trayer, a private session bus
# with mock screen lockers, the mock logind as the system bus):
#   - a stored daily lock asks LockSession for our session at its moment (within 1 s); the program
#     goes on running and counts down to the same time the next day; the settings stay as they were;
#   - logind refusing: org.freedesktop.ScreenSaver.Lock on the session bus is asked, and locks;
#   - neither: the task ends refused, and the program says the screen was not locked;
#   - a locker that takes the call and never answers: the program answers all along, and the task
#     ends refused once the call's time is up.
# The mocks only log the calls: this machine's screen is never locked.
#   lock.sh <program> <logind template> <screen saver template>
set -u
program=$1
template=$2
saver_template=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"
# shellcheck source=lib/daily.sh
. "$here/lib/daily.sh"

desktop_start "$template"
desktop_start_session_bus
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
alive() { ! desktop_ended "$program_pid"; }
refusal_text="The screen was not locked: no screen locker answered."
refusals() { grep -cF "$refusal_text" "$desktop_work/program.log"; }
# The refusal's box: a window of ours that is none of the known ones (main window, splash, tray icon,
# schedule dialog).
refusal_box() { desktop_other_window "$program_title" vesperon 360x211 224x161 22x22 620x433; }
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# The freedesktop.org screen locker on the session bus, its calls logged; LockCode as the template takes it.
saver_log=$desktop_work/screensaver.log
start_saver() {  # [LockCode]
    local parameters='{}'
    [ -n "${1:-}" ] && parameters="{\"LockCode\": \"$1\"}"
    : >"$saver_log"
    "$desktop_python" -m dbusmock --session --template "$saver_template" -p "$parameters" -l "$saver_log" \
        >"$desktop_work/saver.out" 2>&1 &
    saver_pid=$!
    desktop_track "$saver_pid"
    desktop_await "the mock screen locker (python3-dbusmock)" "$saver_pid" 30 \
        desktop_has_bus_name org.freedesktop.ScreenSaver "$DBUS_SESSION_BUS_ADDRESS"
}
stop_saver() {
    kill "$saver_pid" 2>/dev/null
    desktop_wait 10 eval '! desktop_has_bus_name org.freedesktop.ScreenSaver "$DBUS_SESSION_BUS_ADDRESS"' ||
        fail "the mock screen locker did not leave the bus"
}
saver_locks() { grep -cE '^[0-9.]+ Lock$' "$saver_log"; }

# --- A daily lock, stored as the schedule dialog stores it, due 15 s after the start.
daily_start "$program" 6 lock 15
daily_expect_request LockSession '"c7"'
[ "$(refusals)" = 0 ] || fail "the accepted lock was reported as refused"
daily_expect_next_day lock

# --- logind refuses: the freedesktop.org locker on the session bus locks.
gdbus call --address "$DBUS_SYSTEM_BUS_ADDRESS" --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
    --method org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager LockSession s '' \
    "raise dbus.exceptions.DBusException('not allowed', name='org.freedesktop.DBus.Error.AccessDenied')" >/dev/null ||
    fail "the mock logind did not take the refusing LockSession"
start_saver
desktop_mark_calls
"$program" --lock --in 2s >/dev/null 2>&1 || fail "vesperon --lock --in 2s was refused"
if desktop_wait 15 eval '[ "$(saver_locks)" -ge 1 ]'; then
    echo "ok: logind refused, then $(grep -E ' Lock$' "$saver_log" | head -n 1) on the session bus"
else
    fail "org.freedesktop.ScreenSaver.Lock was not asked after logind refused: $(cat "$saver_log")"
fi
desktop_called LockSession || fail "logind was not asked first"
sleep 1
[ "$(saver_locks)" = 1 ] || fail "the screen locker was asked $(saver_locks) times"
alive || fail "the program ended after the screen locker locked"
"$program" --status >/dev/null 2>&1
[ $? = 1 ] && echo "ok: the one-off lock is done" || fail "the one-off lock still counts down"
[ "$(refusals)" = 0 ] || fail "the lock the screen locker took was reported as refused"
stop_saver

# --- Neither: refused, and said so.
before=$(refusals)
"$program" --lock --in 2s >/dev/null 2>&1 || fail "vesperon --lock --in 2s was refused"
if desktop_wait 15 eval '[ "$(refusals)" -gt "$before" ]'; then
    echo "ok: with no locker the program says: $refusal_text"
else
    fail "no word of the refused lock: $(tail -n 5 "$desktop_work/program.log")"
fi
desktop_wait 10 refusal_box >/dev/null && echo "ok: in a box on the screen" || fail "no box tells of the refused lock"
alive || fail "the program ended after the refused lock"
"$program" --status >/dev/null 2>&1
[ $? = 1 ] || fail "the refused lock still counts down"

# --- A locker that never answers: the program stays responsive, and refuses once its time is up.
start_saver 'import time; time.sleep(30)'
before=$(refusals)
"$program" --lock --in 2s >/dev/null 2>&1 || fail "vesperon --lock --in 2s was refused"
desktop_wait 10 eval '[ "$(saver_locks)" -ge 1 ]' || fail "the silent locker was not asked"
# When the locker took the call, from its own log: this test's look at the log may come late.
asked=$(awk '$2 == "Lock" { print $1; exit }' "$saver_log")
[ -n "$asked" ] || fail "the locker's log has no time for the call: $(cat "$saver_log")"
# The instance asked over the bus directly: a second "vesperon --status" would time its own start-up
# too, which on a busy machine takes seconds. A program blocked on the locker answers only once the
# call's time is up, after the refusal; one that stays responsive answers while it is still to come.
start=$(desktop_now)
if status=$(dbus-send --session --print-reply --reply-timeout=10000 --dest=org.vesperon.Vesperon1 \
    /org/vesperon/Vesperon1 org.vesperon.Vesperon1.Status 2>&1); then
    answered=$(seconds_between "$start" "$(desktop_now)")
    if [ "$(refusals)" != "$before" ]; then
        fail "the program answered Status only after the refusal, $answered s after it was asked"
    elif awk -v s="$answered" 'BEGIN { exit !(s < 1) }'; then
        echo "ok: Status answered in $answered s while the locker is silent"
    else
        fail "the program took $answered s to answer Status while the locker was silent"
    fi
else
    fail "Status over the bus failed while the locker was silent: $status"
fi
if desktop_wait 20 eval '[ "$(refusals)" -gt "$before" ]'; then
    refused=$(desktop_now)
    waited=$(seconds_between "$asked" "$refused")
    echo "ok: refused $waited s after the silent locker was asked"
    # Its call's time limit is 3 s; the locker may have logged the call a little after it was sent.
    awk -v w="$waited" 'BEGIN { exit !(w >= 2.5 && w <= 6) }' || fail "refused $waited s after the ask, not after 3 s"
else
    fail "no refusal after the silent locker"
fi
alive || fail "the program ended after the silent locker"
stop_saver

desktop_sanitizer_report "$desktop_work/program.log" && fail "sanitizer report: $(cat "$desktop_work/program.log")"
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
