#!/usr/bin/env bash
# Memory after use: our program idle in the tray, then after opening and closing every window
# (schedule, options, shortcuts, about, read-me) once and 20 times, each time sent back to the tray
# and left to settle. Windows are driven with keys as a user drives them (the keyboard paths of
# tests/system/keyboard.sh), on a private desktop without a window manager.
# Prints RSS and PSS (kB, /proc/PID/smaps_rollup) at each point and their ratios to the first.
#   bench/roundtrip.sh [rounds]      (default 20)
bench_name=roundtrip
. "$(dirname "$0")/common.sh"
# shellcheck source=../tests/system/lib/program.sh
. "$repo/tests/system/lib/program.sh"
rounds=${1:-20}
settle=10

bench_prepare
desktop_start "$template"
desktop_start_session_bus
bench_home
bench_launch ours none
program_pid=$bench_pid
desktop_work=$bench_home_root
desktop_wait 60 desktop_tray_has vesperon || program_fail "no tray icon within 60 s"

memory() { awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { print r, p }' "/proc/$program_pid/smaps_rollup"; }
ours() {  # <WxH>: the id of a visible window of ours of that size
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk -v size=" $1+" '/\("vesperon" "vesperon"\)/ && index($0, size) { print $1 }'); do
        desktop_viewable "$id" && echo "$id" && return 0
    done
    return 1
}
window() { desktop_wait 10 ours "$1" >/dev/null || program_fail "no $1 window came up"; }
gone() { desktop_wait 10 eval "! ours $1 >/dev/null" || program_fail "the $1 window is still open"; }
click_in() {  # <WxH> <x> <y>: a click at that point of our window of that size
    local id
    id=$(ours "$1") || program_fail "no $1 window to click in"
    xdotool mousemove --window "$id" "$2" "$3" sleep 0.1 click 1
}
keys() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.2; }

to_tray() {  # the main window's minimise button sends it to the tray
    click_in 360x211 328 12
    gone 360x211
}
one_round() {
    program_icon_click 1 2
    window 360x211
    keys alt+s
    window 620x433
    keys Escape
    gone 620x433
    keys alt+n
    window 279x205
    keys Tab Tab Tab Return
    window 239x181
    click_in 239x181 226 10  # its close button
    gone 239x181
    keys Escape
    gone 279x205
    keys alt+a
    window 297x263
    keys Tab Tab Tab Return
    window 413x254
    keys Escape
    gone 413x254
    keys Escape
    gone 297x263
    to_tray
}

sleep "$settle"
read -r rss0 pss0 < <(memory)
bench_say "in the tray: RSS $rss0 kB, PSS $pss0 kB"
one_round
sleep "$settle"
read -r rss1 pss1 < <(memory)
bench_say "after one round: RSS $rss1 kB, PSS $pss1 kB"
for ((i = 2; i <= rounds; i++)); do one_round; done
sleep "$settle"
read -r rssn pssn < <(memory)
bench_say "after $rounds rounds: RSS $rssn kB, PSS $pssn kB"
bench_end "$program_pid"

printf '\nMemory in the tray before and after opening and closing every window (kB)\n'
printf '%-22s %8s %8s %10s %10s\n' "" RSS PSS "RSS ratio" "PSS ratio"
printf '%-22s %8s %8s %10s %10s\n' "before" "$rss0" "$pss0" 1.00 1.00
printf '%-22s %8s %8s %10s %10s\n' "after 1 round" "$rss1" "$pss1" "$(ratio "$rss1" "$rss0")" "$(ratio "$pss1" "$pss0")"
printf '%-22s %8s %8s %10s %10s\n' "after $rounds rounds" "$rssn" "$pssn" "$(ratio "$rssn" "$rss0")" "$(ratio "$pssn" "$pss0")"
printf '%-22s %8s %8s %10s %10s\n' "rounds 2..$rounds" "" "" "$(ratio "$rssn" "$rss1")" "$(ratio "$pssn" "$pss1")"
