# A daily task of the program under test that it goes on after (suspend, hibernate, lock): stored as
# the schedule dialog stores it, resumed at start-up, carried out at its moment, and due again the
# next day with nothing written. Source it after lib/desktop.sh and lib/program.sh, with a session
# bus started; the caller defines fail, which records a failure and goes on.
#
#   daily_start <program> <action number> <action name> <lead seconds>
#                                         stores the task due that many seconds on, starts the
#                                         program and checks the task was resumed; sets daily_due
#   daily_expect_request <method> <argument>
#                                         the mock logind was asked, once, within 1 s of the moment,
#                                         with that argument; the program still runs 3 s later
#   daily_expect_next_day <what>          due again the next day, the settings file unchanged,
#                                         TaskChanged "carried-out" then "started"

daily_called() { desktop_calls_since_mark | grep -E "^[0-9.]+ ($1)( |$)"; }
daily_status() { "$daily_program" --status --json 2>&1; }
daily_field() { sed -nE "s/.*\"$1\":(\"[^\"]*\"|[^,}]*).*/\1/p" <<<"$2"; }

daily_start() {  # <program> <action number> <action name> <lead seconds>
    local out
    daily_program=$1
    daily_settings=${XDG_CONFIG_HOME:?}/Vesperon/registry.reg
    daily_due=$(($(date +%s) + $4))
    desktop_write_daily_task "$daily_due" "$2"
    cp "$daily_settings" "$desktop_work/settings.before"
    desktop_mark_calls
    program_start "$daily_program"
    dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" "type='signal',interface='org.vesperon.Vesperon1'" \
        >"$desktop_work/signals.log" 2>&1 &
    desktop_track $!
    desktop_await "dbus-monitor" $! 10 grep -q NameAcquired "$desktop_work/signals.log"
    desktop_wait 20 desktop_has_bus_name org.vesperon.Vesperon1 "$DBUS_SESSION_BUS_ADDRESS" ||
        program_fail "the program is not on the session bus"
    out=$(daily_status)
    [ "$(daily_field action "$out")" = "\"$3\"" ] && [ "$(daily_field daily "$out")" = true ] ||
        fail "the stored daily $3 was not resumed: $out"
}

daily_expect_request() {  # <method> <argument>
    local line
    if desktop_wait $((daily_due + 6 - $(date +%s))) desktop_called "$1"; then
        line=$(daily_called "$1" | head -n 1)
        echo "ok: $line, $(awk -v t="${line%% *}" -v d="$daily_due" 'BEGIN { printf "%+.2f", t - d }') s from the due moment"
        [ "${line#* "$1" }" = "$2" ] || fail "$1 asked with ${line#* "$1" }, not $2"
        awk -v t="${line%% *}" -v d="$daily_due" 'BEGIN { exit !(t - d >= -1 && t - d <= 1) }' ||
            fail "$1 not within 1 s of the due moment"
    else
        fail "no $1 by the due moment"
    fi
    sleep 3
    desktop_ended "$program_pid" && fail "the program ended after its $1" || echo "ok: still running 3 s after the $1"
    echo "== the mock logind's calls for the daily task"
    desktop_calls_since_mark
    [ "$(daily_called "$1" | wc -l)" = 1 ] || fail "$1 asked more than once"
    [ -z "$(daily_called 'PowerOff|Reboot|Halt|Suspend|Hibernate|TerminateSession|LockSession' | grep -v " $1 ")" ] ||
        fail "another request: $(daily_called '.*')"
}

daily_expect_next_day() {  # <what>
    local out next events
    out=$(daily_status)
    next=$(date -u -d "@$((daily_due + 86400))" +%Y-%m-%dT%H:%M:%S)
    if [ "$(daily_field due "$out")" = "\"$next\"" ] && [ "$(daily_field daily "$out")" = true ]; then
        echo "ok: due again at $next, $(daily_field remainingSeconds "$out") s from now"
    else
        fail "the daily $1 is not due again at $next: $out"
    fi
    cmp -s "$daily_settings" "$desktop_work/settings.before" && echo "ok: the settings file is unchanged" ||
        fail "the settings file changed: $(diff "$desktop_work/settings.before" "$daily_settings")"
    events=$(awk '/member=TaskChanged/ { getline; sub(/^ *string /, ""); print }' "$desktop_work/signals.log" |
        tr '\n' ' ')
    grep -q '"carried-out" "started"' <<<"$events" && echo "ok: TaskChanged $events" ||
        fail "TaskChanged did not say carried-out then started: $events"
}
