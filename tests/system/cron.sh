#!/usr/bin/env bash
# Commands from cron, a plain ssh command or a script without the desktop session's variables
# (env -i: only HOME, LOGNAME, PATH, SHELL) reach the instance running in the session, whose bus
# and lock are where systemd lays them out: /run/user/UID. That folder is a tmpfs on /run inside a
# private mount namespace (needs root, as CI has): the machine's own /run is never touched.
#   - an instance in the session: --status, a task, --status --json, --cancel from env -i reach it,
#     and the task shows in it and is stored by it;
#   - /run/user/UID open to others: not trusted, "not running"; a bus socket of someone else there:
#     the instance is found but not reached through it;
#   - no instance and no display (or one that does not answer): a task is refused with exit code 2
#     and "no desktop session to show Vesperon in: start Vesperon in your session first", nothing
#     stored, no abort; --status says "not running" (3).
#   cron.sh <program> <logind template>
set -u
program=$1
template=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
desktop_in_private_mounts "$0" "$@"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
uid=$(id -u)
runtime=/run/user/$uid
mount -t tmpfs -o size=1m,mode=0755 tmpfs /run || { echo "FAIL: cannot mount a tmpfs on /run"; exit 1; }
mkdir -p "$runtime" && chmod 0700 "$runtime"

desktop_start "$template"
desktop_start_session_bus "unix:path=$runtime/bus"

# What cron gives a job: no session variables at all. The home is the test's own.
cron_env=(env -i HOME="$HOME" LOGNAME="$(id -un)" PATH="$PATH" SHELL=/bin/sh)
cron() {  # <arguments...>: sets out and code; prints the command and its answer, as a transcript
    out=$("${cron_env[@]}" "$@" 2>&1)
    code=$?
    echo "\$ vesperon ${*:2}"
    echo "$out" | sed 's/^/  /'
    echo "  (exit $code)"
}
expect() {  # <code> <pattern> <arguments...>
    local want=$1 pattern=$2
    shift 2
    cron "$program" "$@"
    [ "$code" = "$want" ] && grep -qE -- "$pattern" <<<"$out" || fail "vesperon $*: exit $code, wanted $want and /$pattern/"
}

# --- The instance in the session: its runtime folder and bus where systemd puts them.
XDG_RUNTIME_DIR=$runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus program_start "$program"
program_await_startup
desktop_wait 20 desktop_has_bus_name org.vesperon.Vesperon1 "unix:path=$runtime/bus" ||
    program_fail "the instance is not on the session bus"
[ -e "$runtime/irgendwaseinmaliges.lock" ] || fail "the instance's lock is not in $runtime"
settings=${XDG_CONFIG_HOME:?}/Vesperon/registry.reg
desktop_mark_calls

expect 1 '^No task is counting down' --status
expect 0 '[0-9]' --shutdown --in 2h
expect 0 'Shutdown' --status
expect 0 '"action":"shutdown"' --status --json
grep -q '"sd_task"="1"' "$settings" || fail "the instance did not store the task: $(cat "$settings" 2>/dev/null)"
expect 0 'The task was cancelled' --cancel
expect 1 '^No task is counting down' --status
[ -e "$HOME/.config/Vesperon" ] && fail "a command from cron wrote settings of its own: $(ls -R "$HOME/.config")"
desktop_ended "$program_pid" && fail "the instance ended"

# --- A folder or a socket that could be someone else's is not trusted: the instance is not found.
chmod 0755 "$runtime"
expect 3 'is not running' --status
chmod 0700 "$runtime"
chown 65534 "$runtime/bus"
expect 3 'runs, but cannot be reached' --status
chown "$uid" "$runtime/bus"
expect 1 '^No task is counting down' --status

kill -TERM "$program_pid"
program_await_exit 10 || fail "the instance did not end on SIGTERM"
[ "${program_code:-1}" = 0 ] || fail "the instance ended with $program_code"
[ -z "$(desktop_calls_since_mark)" ] || fail "logind was asked: $(desktop_calls_since_mark)"

# --- No instance, no display: refused, with the reason, nothing stored, no abort.
rm -rf "${XDG_CONFIG_HOME:?}/Vesperon"
message='^vesperon: no desktop session to show Vesperon in: start Vesperon in your session first$'
expect 2 "$message" --shutdown --in 2h
expect 2 "$message" --reboot --at 23:59 --day tomorrow
expect 2 "$message" --logoff --after-pid $$
cron_env+=(DISPLAY=:4242)  # a display that nobody serves
expect 2 "$message" --suspend --in 30m
expect 3 'is not running' --status
[ -e "$HOME/.config/Vesperon" ] || [ -e "$XDG_CONFIG_HOME/Vesperon" ] && fail "a refused task stored settings"

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
