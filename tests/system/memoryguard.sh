#!/usr/bin/env bash
# Our program's resident memory, idle in the tray after its start (splash gone, 5 s settled), must
# stay under a limit times that of the bare Qt tray program (the floor) measured the same way in the
# same run. Only a gross regression fails this: the figures themselves are bench/'s (noisy).
#   memoryguard.sh <program> <bare tray program> <logind template> <limit: the allowed ratio>
set -u
program=$1
floor=$2
template=$3
limit=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

desktop_start "$template"
desktop_start_session_bus
rss() { awk '/^Rss:/ { print $2 }' "/proc/$1/smaps_rollup"; }

# The floor: its icon embedded, then 5 s.
"$floor" >"$desktop_work/floor.log" 2>&1 &
floor_pid=$!
desktop_track "$floor_pid"
desktop_wait 60 desktop_tray_has bare_tray || { echo "FAIL: the floor program's icon never showed"; exit 1; }
sleep 5
desktop_ended "$floor_pid" && { echo "FAIL: the floor program ended"; exit 1; }
floor_rss=$(rss "$floor_pid")
kill "$floor_pid"
desktop_wait 10 desktop_ended "$floor_pid" || { echo "FAIL: the floor program did not end"; exit 1; }

# Ours: icon, splash come and gone, then 5 s.
program_start "$program"
program_await_startup
sleep 5
desktop_ended "$program_pid" && program_fail "the program ended"
ours_rss=$(rss "$program_pid")
[ -n "$floor_rss" ] && [ -n "$ours_rss" ] || program_fail "no RSS read (floor '$floor_rss', ours '$ours_rss')"
ratio=$(awk -v a="$ours_rss" -v b="$floor_rss" 'BEGIN { printf "%.2f", a / b }')
echo "RSS idle in the tray: ours $ours_rss kB, floor $floor_rss kB: $ratio times (limit $limit)"
awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r <= l) }' ||
    program_fail "ours takes $ratio times the floor's resident memory, over $limit"
echo PASS
