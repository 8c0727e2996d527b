#!/usr/bin/env bash
# On time under load: trials of a stored daily shutdown due a few seconds after the program starts,
# while stress-ng keeps both cores busy. The delay is the mock logind's time of the PowerOff call
# minus the due moment; a trial with no PowerOff by 5 s after the due moment is a lost task. The
# start moments' fractions of a second are spread evenly over the trials (trial i starts i/N s
# after a whole second), so every phase of the program's one-second tick against the due second is
# tried.
# Ours only: kshutdown and qshutdown take a due time in whole minutes (HH:MM or minutes from now),
# so neither can be given a due moment a few seconds ahead.
#   bench/ontime.sh [trials]      (default 50; about 8 s each)
bench_name=ontime
. "$(dirname "$0")/common.sh"
trials=${1:-50}
lead=6      # seconds from the whole second before the start to the due moment
cpus=2

bench_prepare
command -v stress-ng >/dev/null || { echo "stress-ng is needed" >&2; exit 1; }
desktop_start "$template"
desktop_start_session_bus
results=$desktop_work/results
: >"$results"

stress-ng --cpu "$cpus" --timeout $((trials * 15 + 60))s --quiet &
desktop_track $!
sleep 2

for ((i = 0; i < trials; i++)); do
    bench_home
    # Start at a whole second plus i/trials; the second after next leaves time to prepare even
    # on a loaded machine.
    offset=$(awk -v i="$i" -v n="$trials" 'BEGIN { printf "%.3f", i / n }')
    base=$(($(date +%s) + 2))
    due=$((base + lead))
    desktop_write_daily_task "$due" 1
    sleep "$(awk -v t="$base" -v o="$offset" -v now="$(desktop_now)" 'BEGIN { d = t + o - now; printf "%.3f", (d > 0 ? d : 0) }')"
    started=$(desktop_now)
    desktop_mark_calls
    bench_launch ours none
    outcome=lost
    if desktop_wait $((due + 5 - $(date +%s))) desktop_called PowerOff; then
        line=$(desktop_calls_since_mark | grep -m 1 '^[0-9.]* PowerOff ')
        outcome=$(awk -v t="${line%% *}" -v d="$due" 'BEGIN { printf "%.3f", t - d }')
    fi
    echo "$i $outcome" >>"$results"
    bench_say "trial $i: started at +$(awk -v s="$started" -v b="$base" 'BEGIN { printf "%.3f", s - b }') s, delay $outcome"
    bench_end "$bench_pid"
    rm -rf "$bench_home_root"
done

delays=$(awk '$2 != "lost" { print $2 }' "$results")
lost=$(awk '$2 == "lost"' "$results" | wc -l)
late=$(awk '$2 != "lost" && ($2 > 1.0 || $2 < -1.0)' "$results" | wc -l)
printf '\nOn time under load (stress-ng --cpu %d), %d trials, delay (s) from the due moment to PowerOff\n' "$cpus" "$trials"
printf '%-10s %8s %8s %8s %8s %6s %14s\n' program min median p95 max lost "beyond 1.0 s"
printf '%-10s %8s %8s %8s %8s %6s %14s\n' ours "$(stat_min <<<"$delays")" "$(stat_median <<<"$delays")" \
    "$(stat_pct 95 <<<"$delays")" "$(stat_max <<<"$delays")" "$lost" "$late"
for program in kshutdown qshutdown; do
    printf '%-10s %s\n' "$program" "n/a (due time in whole minutes only)"
done
