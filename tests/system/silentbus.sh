#!/usr/bin/env bash
# Buses that accept connections and never answer (a hung dbus-daemon) as both the session and the
# system bus: the program still starts into the tray, a daily task that falls due is refused (no bus,
# no request) within the request's time, and the program answers clicks all the while.
#   silentbus.sh <program>
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/silentbus.XXXXXX") || exit 1
trap 'desktop_stop_all; rm -rf "$desktop_work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" TZ=UTC LC_ALL=C
unset LANG LANGUAGE LC_TIME
desktop_start_xvfb
desktop_start_trayer
socket=$desktop_work/silent-bus
"$desktop_python" "$here/silent_socket.py" "$socket" >"$desktop_work/silent.log" 2>&1 &
desktop_track $!
desktop_await "silent_socket.py (the silent bus)" $! 10 test -S "$socket"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$socket" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$socket"

due=$(($(date +%s) + 12))
desktop_write_daily_task "$due" 1
start=$(desktop_now)
program_start "$program"
desktop_wait 10 program_has_icon || program_fail "no tray icon within 10 s with a silent session bus"
echo "tray icon after $(awk -v a="$start" -v b="$(desktop_now)" 'BEGIN { printf "%.1f", b - a }') s"
program_await_startup
grep -q 'session bus .* does not answer' "$desktop_work/program.log" ||
    program_fail "the program did not say that the session bus does not answer"

# Past the due moment and the request's time: still running, and a double click opens the window.
sleep $((due + 4 - $(date +%s)))
desktop_ended "$program_pid" && program_fail "the program ended although no request could be made"
grep -q 'vesperon.power: The bus at .* does not answer' "$desktop_work/program.log" ||
    program_fail "the request did not find the system bus silent"
program_icon_click 1 2
desktop_wait 3 program_main_shown || program_fail "the window did not open within 3 s of a double click"
echo "the program answers after the refused request"
sleep 0.5
program_open_menu
program_menu_choose "$program_menu" 3
program_await_exit 5 || program_fail "Exit did not end the program"
code=$program_code
[ "$code" = 0 ] || program_fail "exit code $code"
echo PASS
