#!/usr/bin/env bash
# The idle rule under headless sway, the real program on Wayland: the idle time comes from the
# compositor (ext-idle-notify-v1 where offered, else the KDE idle protocol sway 1.7 has), keys typed
# with wtype; the mock logind on a private system bus.
#   idle_sway.sh <program> <logind template> main    a key, then hands off: PowerOff within [0, +1] s
#                                                    of the idle mark (60 s after the key)
#   idle_sway.sh <program> <logind template> input   a key 10 s into the warning: no request at the
#                                                    old mark; PowerOff a full minute after that key
set -u
program=$1
template=$2
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/hosts.sh
. "$here/lib/hosts.sh"

rule=60
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
until_epoch() {
    sleep "$(awk -v t="$1" -v n="$(desktop_now)" 'BEGIN { d = t - n; printf "%.3f", (d > 0 ? d : 0) }')"
}
type_key() {  # types a key; prints the moment
    hosts_cmd wtype -k Shift_L || desktop_fail "wtype could not type"
    desktop_now
}
from_mark() { awk -v t="${1%% *}" -v m="$2" 'BEGIN { printf "%+.3f", t - m }'; }
expect_poweroff_at_mark() {  # <mark> <what>
    local line delay
    if desktop_wait "$(awk -v m="$1" -v n="$(desktop_now)" 'BEGIN { printf "%.1f", m - n + 5 }')" desktop_called PowerOff; then
        line=$(desktop_calls_since_mark | grep -m 1 '^[0-9.]* PowerOff ')
        delay=$(from_mark "$line" "$1")
        echo "$2 $(date -u -d "@${1%.*}" +%H:%M:%S); PowerOff ${delay} s from it: $line"
        awk -v x="$delay" 'BEGIN { exit !(x >= 0 && x <= 1.0) }' || fail "PowerOff not within [0, +1] s of the $2"
    else
        fail "no PowerOff within 5 s after the $2"
    fi
}

hosts_begin
hosts_start_sway "$template"
desktop_mark_calls
hosts_spawn program env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=wayland "$program" --shutdown --idle 1m
pid=$hosts_pid
registered() { hosts_sni wait-pid "$pid" 1 >/dev/null; }
hosts_await vesperon "$pid" 60 registered  # in waybar's tray: up, and the rule set
sleep 5  # the rule is set: the key below is the last input
# The source is the compositor's, not Xwayland's X server nor logind.
source_line=$(hosts_cmd env QT_QPA_PLATFORM=wayland "$program" --status | grep '^Idle now:')
echo "$source_line"
grep -qE '\(Wayland (ext-idle-notify-v1|org_kde_kwin_idle)\)$' <<<"$source_line" ||
    fail "the idle time does not come from the compositor: '$source_line'"
last_input=$(type_key)
mark=$(awk -v l="$last_input" -v r="$rule" 'BEGIN { printf "%.3f", l + r }')
echo "key typed at $(date -u -d "@${last_input%.*}" +%H:%M:%S), then hands off"

case $mode in
main)
    expect_poweroff_at_mark "$mark" "idle mark"
    ;;
input)
    until_epoch "$(awk -v m="$mark" 'BEGIN { printf "%.3f", m - 20 }')"
    last_input=$(type_key)
    until_epoch "$(awk -v m="$mark" 'BEGIN { printf "%.3f", m + 5 }')"
    desktop_ended "$pid" && fail "the program ended after a key during the warning"
    calls=$(desktop_calls_since_mark)
    [ -z "$calls" ] || fail "logind was called though a key came during the warning: $calls"
    echo "a key 20 s before the mark: no request 5 s after it"
    expect_poweroff_at_mark "$(awk -v l="$last_input" -v r="$rule" 'BEGIN { printf "%.3f", l + r }')" "new idle mark"
    ;;
*) fail "unknown mode $mode" ;;
esac
grep -i "idle" "$desktop_work/program.log" | head -5
desktop_finish "$status"
