#!/usr/bin/env bash
# Memory and idle cost, in the tray with no task and with a countdown running, for ours, the bare
# Qt 6 tray program, kshutdown and qshutdown side by side (each on its own private desktop, all at
# the same time). Each repetition runs every program twice:
#   idle:      no task; memory 10 s after the icon is embedded, then CPU time and context switches
#              over the next 60 s;
#   countdown: a task a few hours ahead (ours: a stored daily task; kshutdown: --shutdown --time 3h;
#              qshutdown: a 180-minute countdown at start-up; the bare program has none: n/a);
#              CPU time and switches over 60 s from 10 s after embedding, memory at the end;
#   idlerule:  waiting for a 60-minute idle rule with nobody at the keyboard (ours: --shutdown
#              --idle 60m; kshutdown: --shutdown --inactivity 60; the others have none: n/a),
#              measured as the countdown; main-thread wake-ups (voluntary switches) per minute are
#              the figure: at most 2 for ours.
# Context switches and CPU time are the main thread's (/proc/PID/task/PID), CPU time also the whole
# process's (/proc/PID/stat), per minute.
#   bench/idle.sh [repetitions]      (default 3; about 2.5 minutes each)
bench_name=idle
. "$(dirname "$0")/common.sh"
reps=${1:-3}
settle=10
window=${BENCH_WINDOW:-60}  # seconds; shorter only to try the script

bench_prepare
out=$(mktemp -d "${TMPDIR:-/tmp}/bench-idle.XXXXXX") || exit 1
tick=$(getconf CLK_TCK)

# key value pairs of one moment: rss pss (kB), main-thread vol invol cpu (ticks), process cpu (ticks)
sample() {  # <pid>
    local pid=$1
    awk '/^Rss:/ { printf "rss %s ", $2 } /^Pss:/ { printf "pss %s ", $2 }' "/proc/$pid/smaps_rollup"
    awk '/^voluntary_ctxt_switches/ { printf "vol %s ", $2 } /^nonvoluntary_ctxt_switches/ { printf "invol %s ", $2 }' \
        "/proc/$pid/task/$pid/status"
    # Fields 14 and 15 (utime, stime) after the command name, which may hold blanks.
    sed 's/^.*) //' "/proc/$pid/task/$pid/stat" | awk '{ printf "tcpu %d ", $12 + $13 }'
    sed 's/^.*) //' "/proc/$pid/stat" | awk '{ printf "pcpu %d\n", $12 + $13 }'
}
field() { tr ' ' '\n' <<<"$1" | awk -v k="$2" 'prev == k { print; exit } { prev = $0 }'; }

one_run() {  # <program> <phase: idle|countdown> <repetition>: writes one result line
    local program=$1 phase=$2 rep=$3 hours=none
    [ "$phase" = countdown ] && hours=3
    [ "$phase" = idlerule ] && hours=idle
    (
        desktop_start "$template"
        desktop_start_session_bus
        bench_home
        if ! bench_command "$program" "$hours" >/dev/null; then
            echo "$program $phase n/a" >"$out/res.$program.$phase.$rep"
            exit 0
        fi
        bench_configure "$program" "$hours"
        bench_launch "$program" "$hours"
        desktop_wait 60 desktop_tray_has "$(bench_class "$program")" || {
            echo "$program $phase failed" >"$out/res.$program.$phase.$rep"
            exit 0
        }
        sleep "$settle"
        local first last
        first=$(sample "$bench_pid")
        sleep "$window"
        last=$(sample "$bench_pid")
        desktop_ended "$bench_pid" && { echo "$program $phase ended" >"$out/res.$program.$phase.$rep"; exit 0; }
        local mem=$first
        [ "$phase" != idle ] && mem=$last
        awk -v p="$program" -v ph="$phase" -v t="$tick" -v w="$window" \
            -v rss="$(field "$mem" rss)" -v pss="$(field "$mem" pss)" \
            -v v0="$(field "$first" vol)" -v v1="$(field "$last" vol)" \
            -v i0="$(field "$first" invol)" -v i1="$(field "$last" invol)" \
            -v c0="$(field "$first" tcpu)" -v c1="$(field "$last" tcpu)" \
            -v p0="$(field "$first" pcpu)" -v p1="$(field "$last" pcpu)" 'BEGIN {
                m = 60 / w
                printf "%s %s rss %d pss %d vol %.1f invol %.1f tcpu %.1f pcpu %.1f\n", p, ph, rss, pss,
                    (v1 - v0) * m, (i1 - i0) * m, (c1 - c0) * 1000 / t * m, (p1 - p0) * 1000 / t * m }' \
            >"$out/res.$program.$phase.$rep"
        cp "$bench_home_root/program.log" "$out/log.$program.$phase.$rep" 2>/dev/null
        rm -rf "$bench_home_root"
    )
}

for ((rep = 1; rep <= reps; rep++)); do
    for phase in idle countdown idlerule; do
        bench_say "repetition $rep, $phase: all programs side by side"
        for program in "${bench_programs[@]}"; do
            one_run "$program" "$phase" "$rep" &
        done
        wait
    done
done
cat "$out"/res.* >"$out/all" 2>/dev/null

col() {  # <program> <phase> <key>: the median over the repetitions
    awk -v p="$1" -v ph="$2" -v k="$3" '$1 == p && $2 == ph { for (i = 3; i < NF; i++) if ($i == k) print $(i + 1) }' \
        "$out/all" | stat_median
}

printf '\nMemory (kB), median of %d: RSS and PSS from /proc/PID/smaps_rollup\n' "$reps"
printf '%-10s %10s %10s %12s %12s %10s\n' program "RSS idle" "PSS idle" "RSS cntdown" "PSS cntdown" "RSS/bare"
floor_rss=$(col bare idle rss)
for program in "${bench_programs[@]}"; do
    rss=$(col "$program" idle rss)
    printf '%-10s %10s %10s %12s %12s %10s\n' "$program" "$rss" "$(col "$program" idle pss)" \
        "$(col "$program" countdown rss)" "$(col "$program" countdown pss)" "$(ratio "$rss" "$floor_rss")"
done

printf '\nIdle cost per minute, median of %d: main thread switches (voluntary, involuntary), CPU ms (main thread, process)\n' "$reps"
printf '%-10s %-10s %8s %8s %10s %10s\n' program phase vol invol "main ms" "proc ms"
for phase in idle countdown idlerule; do
    for program in "${bench_programs[@]}"; do
        printf '%-10s %-10s %8s %8s %10s %10s\n' "$program" "$phase" "$(col "$program" "$phase" vol)" \
            "$(col "$program" "$phase" invol)" "$(col "$program" "$phase" tcpu)" "$(col "$program" "$phase" pcpu)"
    done
done
printf '\nEvery run (per minute: switches, CPU ms; memory in kB)\n'
sort "$out/all"
