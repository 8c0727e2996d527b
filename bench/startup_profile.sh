#!/usr/bin/env bash
# Start-up profile: where our program's time from exec to its tray icon being embedded goes, next to
# the bare Qt 6 tray program's exec -> embedded (the floor). Our program runs with
# VESPERON_STARTUP_PROFILE=1, which makes it print a wall-clock mark to stderr after each step of
# start-up (app/StartupProfile.h); each step's figure is the median over the runs of the time since
# the mark before it (the first: since exec). Runs interleave with the floor program's, each with
# a fresh temporary home, on one private desktop as in start_to_tray.sh.
#   bench/startup_profile.sh [runs]      (default 10)
bench_name=startup_profile
. "$(dirname "$0")/common.sh"
runs=${1:-10}
bench_programs=(ours bare)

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
        VESPERON_STARTUP_PROFILE=1 bench_launch_to_tray "$program" 4
        start=$bench_start seconds=$bench_seconds
        bench_say "run $run $program: $seconds s"
        if [ "$program" = ours ]; then
            # One line per step: ours <step number> <ms since the mark before> <name>
            awk -v s="$start" -v run="$run" '$1 == "startup-mark" {
                    ms = ($2 - s) * 1000; name = $3; for (i = 4; i <= NF; i++) name = name " " $i
                    printf "ours %02d %.2f %s\n", ++n, ms - last, name; last = ms }
                END { printf "total %.2f\n", last }' "$bench_home_root/program.log" >"$desktop_work/marks"
            last=$(awk '$1 == "total" { print $2 }' "$desktop_work/marks")
            grep '^ours ' "$desktop_work/marks" >>"$results"
            [ "$seconds" != n/a ] &&
                awk -v t="$seconds" -v l="$last" 'BEGIN { printf "ours 99 %.2f tray host embeds the icon (after the last mark)\n", t * 1000 - l }' >>"$results"
        fi
        echo "embed $program $seconds" >>"$results"
        bench_end_on_tray "$program"
    done
done

printf '\nStart-up profile (ms), median of %d runs; each step since the one before\n' "$runs"
printf '%-6s %s\n' ms step
awk '$1 == "ours" { print $2 }' "$results" | sort -u | while read -r step; do
    name=$(awk -v k="$step" '$1 == "ours" && $2 == k { $1 = ""; $2 = ""; $3 = ""; sub(/^ +/, ""); print; exit }' "$results")
    median=$(awk -v k="$step" '$1 == "ours" && $2 == k { print $3 }' "$results" | stat_median)
    printf '%6s  %s\n' "$median" "$name"
done
floor=$(awk '$1 == "embed" && $2 == "bare" && $3 != "n/a" { print $3 * 1000 }' "$results" | stat_median)
ours=$(awk '$1 == "embed" && $2 == "ours" && $3 != "n/a" { print $3 * 1000 }' "$results" | stat_median)
printf '\nexec -> icon embedded (ms, median): ours %s, bare %s, ratio %s\n' "$ours" "$floor" "$(ratio "$ours" "$floor")"
