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

for ((run = 1; run <= runs; run++)); do
    for program in "${bench_programs[@]}"; do
        bench_home
        bench_configure "$program" none
        bench_launch_to_tray "$program" 3
        echo "$program $bench_seconds" >>"$results"
        bench_say "run $run $program: $bench_seconds s"
        bench_end_on_tray "$program"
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
