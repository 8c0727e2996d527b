#!/usr/bin/env bash
# Runs the logind power tests on two private buses of our own: one stands in for the system bus and
# carries a mock logind, the other stands in for the session bus (the tests start mock session
# managers there). The machine's real buses are never reached. Everything started here is ended
# by its PID.
#   power.sh <test program> <logind template> [<lock test program>]
set -u
program=$1
template=$2
lock_program=${3:-}
python=/usr/bin/python3  # Debian's python3: the one with the dbusmock module
work=$(mktemp -d "${TMPDIR:-/tmp}/power.XXXXXX") || exit 1
pids=()

stop_all() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}
trap 'stop_all; rm -rf "$work"' EXIT

start_bus() {  # prints the address; the daemon forks away, so its PID is noted for the end
    local out
    out=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) || return 1
    pids+=("$(sed -n 2p <<<"$out")")
    system_or_session_address=$(sed -n 1p <<<"$out")
}

start_bus || { echo "power.sh: cannot start a private bus" >&2; exit 1; }
system_bus=$system_or_session_address
start_bus || { echo "power.sh: cannot start a private bus" >&2; exit 1; }
session_bus=$system_or_session_address

dbus-monitor --address "$system_bus" >"$work/system.monitor" 2>&1 &
pids+=($!)
dbus-monitor --address "$session_bus" >"$work/session.monitor" 2>&1 &
pids+=($!)

DBUS_SYSTEM_BUS_ADDRESS=$system_bus "$python" -m dbusmock --template "$template" -l "$work/calls.log" &
mock=$!
pids+=("$mock")

has_owner() {
    dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 100); do
    has_owner "$system_bus" org.freedesktop.login1 && break
    sleep 0.1
done
has_owner "$system_bus" org.freedesktop.login1 || { echo "power.sh: the mock logind did not start" >&2; exit 1; }

status=0
echo "== with the mock logind"
DBUS_SYSTEM_BUS_ADDRESS=$system_bus DBUS_SESSION_BUS_ADDRESS=$session_bus VESPERON_LOGIND=mock \
    VESPERON_PYTHON=$python "$program" || status=1
if [ -n "$lock_program" ]; then
    echo "== locking the screen, with the mock logind"
    DBUS_SYSTEM_BUS_ADDRESS=$system_bus DBUS_SESSION_BUS_ADDRESS=$session_bus VESPERON_LOGIND=mock \
        VESPERON_PYTHON=$python "$lock_program" || status=1
fi

kill "$mock" 2>/dev/null
wait "$mock" 2>/dev/null
echo "== with no logind on the bus"
DBUS_SYSTEM_BUS_ADDRESS=$system_bus DBUS_SESSION_BUS_ADDRESS=$session_bus \
    "$program" noLogindIsARefusalWithinTheTimeout || status=1
if [ -n "$lock_program" ]; then
    echo "== locking the screen, with no logind on the bus"
    DBUS_SYSTEM_BUS_ADDRESS=$system_bus DBUS_SESSION_BUS_ADDRESS=$session_bus VESPERON_LOGIND=absent \
        VESPERON_PYTHON=$python "$lock_program" || status=1
fi
echo "== with no bus at all"
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-bus" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    "$program" noLogindIsARefusalWithinTheTimeout || status=1
echo "== with buses that accept connections and never answer"
"$python" "$(dirname "$0")/silent_socket.py" "$work/silent-bus" &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/silent-bus" ] && break; sleep 0.1; done
[ -S "$work/silent-bus" ] || { echo "power.sh: the silent socket (silent_socket.py) did not start" >&2; exit 1; }
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/silent-bus" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/silent-bus" \
    VESPERON_LOGIND=silent "$program" silentBusIsARefusalWithoutStallingTheGuiThread || status=1

# What went over the wire, as the bus saw it: the argument types we send, and every request non-interactive.
check_wire() {  # <monitor file> <interface> <member> <pattern (ERE) of the first argument line>
    local tail="interface=$2; member=$3" lines bad
    lines=$(awk -v tail="$tail" '/^method call/ && substr($0, length($0) - length(tail) + 1) == tail {
        getline arg; sub(/^ +/, "", arg); print arg }' "$1")
    if [ -z "$lines" ]; then
        echo "power.sh: $3 never went over the wire" >&2
        status=1
        return
    fi
    bad=$(grep -vxE -- "$4" <<<"$lines")
    if [ -n "$bad" ]; then
        echo "power.sh: $3 was sent with \"$bad\", not \"$4\"" >&2
        status=1
    fi
}
logind=org.freedesktop.login1.Manager
check_wire "$work/system.monitor" $logind PowerOff "boolean false"
check_wire "$work/system.monitor" $logind Reboot "boolean false"
check_wire "$work/system.monitor" $logind Halt "boolean false"
check_wire "$work/system.monitor" $logind Suspend "boolean false"
check_wire "$work/system.monitor" $logind Hibernate "boolean false"
check_wire "$work/system.monitor" $logind GetSessionByPID "uint32 [0-9]+"
check_wire "$work/system.monitor" $logind TerminateSession 'string "c[79]"'
[ -z "$lock_program" ] || check_wire "$work/system.monitor" $logind LockSession 'string "c(7|99)"'
check_wire "$work/session.monitor" org.gnome.SessionManager Logout "uint32 1"
check_wire "$work/session.monitor" org.mate.SessionManager Logout "uint32 1"
check_wire "$work/session.monitor" org.xfce.Session.Manager Logout "boolean false"
check_wire "$work/session.monitor" org.kde.KSMServerInterface logout "int32 0"

echo "== calls the mock logind received (excerpt)"
grep -E ' (Can[A-Za-z]+|PowerOff|Reboot|Halt|Suspend|Hibernate|GetSessionByPID|TerminateSession|LockSession)( |$)' \
    "$work/calls.log" |
    head -n 60
exit $status
