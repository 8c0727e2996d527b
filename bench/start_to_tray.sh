#!/usr/bin/env bash
# Start to tray: the time from exec to the program's tray icon being embedded in the tray host,
# for ours, the bare Qt 6 tray program, kshutdown and qshutdown, interleaved round by round on one
# private desktop, each run with a fresh temporary home.
#   bench/start_to_tray.sh [runs]      (default 10)
bench_name=start_to_tray
. "$(dirname "$0")/common.sh"
runs=${1:-10}

bench_prepare
desktop_start "$template"
desktop_start_session_bus
panel=$(desktop_panel)
results=$desktop_work/results
: >"$results"

embedded() { xwininfo -id "$panel" -tree 2>/dev/null | grep -qF "(\"$1\" "; }

for ((run = 1; run <= runs; run++)); do
    for program in "${bench_programs[@]}"; do
        bench_home
        bench_configure "$program" none
        class=$(bench_class "$program")
        # Poll as fast as xwininfo allows (a few ms a call), bounded at 30 s.
        start=$(desktop_now)
        bench_launch "$program" none
        seconds=n/a
        while :; do
            if embedded "$class"; then
                seconds=$(awk -v a="$start" -v b="$(desktop_now)" 'BEGIN { printf "%.3f", b - a }')
                break
            fi
            awk -v a="$start" -v b="$(desktop_now)" 'BEGIN { exit !(b - a > 30) }' && break
            sleep 0.005
        done
        echo "$program $seconds" >>"$results"
        bench_say "run $run $program: $seconds s"
        bench_end "$bench_pid"
        desktop_wait 10 bash -c "! xwininfo -id $panel -tree | grep -qF '(\"$class\" '"
        rm -rf "$bench_home_root"
    done
done

floor=$(awk '$1 == "bare" && $2 != "n/a" { print $2 }' "$results" | stat_median)
printf '\nStart to tray (s), %d runs each, exec to icon embedded under trayer\n' "$runs"
printf '%-10s %8s %8s %8s %10s\n' program min median failed "vs bare"
for program in "${bench_programs[@]}"; do
    values=$(awk -v p="$program" '$1 == p && $2 != "n/a" { print $2 }' "$results")
    failed=$(awk -v p="$program" '$1 == p && $2 == "n/a"' "$results" | wc -l)
    median=$(stat_median <<<"$values")
    printf '%-10s %8s %8s %8s %10s\n' "$program" "$(stat_min <<<"$values")" "$median" "$failed" "$(ratio "$median" "$floor")"
done
