#!/usr/bin/env bash
# Where our memory idle in the tray goes, mapping by mapping, next to the bare Qt 6 tray program's
# (the floor). Each run starts both programs side by side, each on its own private desktop, waits
# until each icon is embedded and the program has settled, and reads /proc/PID/smaps. Mappings are
# summed by name: a file by its name ("[executable]" for the program itself), [heap], [stack], and
# anonymous memory split by what it most likely is:
#   [anon:malloc arena]  read-write memory at a 64 MB boundary followed by no-access space (the heap
#                        glibc's malloc gives a thread of its own);
#   [anon:thread stack]  other read-write memory right above no-access memory (a thread's stack
#                        above its guard page);
#   [anon]               everything else (large malloc blocks, Qt's and the libraries' own).
# Prints, per name, the median over the runs of Rss, Pss, Private_Dirty and Shared (clean + dirty)
# in kB for ours and the floor, and ours minus the floor, largest difference first; then the
# totals, the threads of each program (by name), and glibc's malloc statistics of the last run when
# gdb is installed (malloc_stats(), called in the program once its figures are taken).
#   bench/memory_map.sh [runs]      (default 5; about 30 s a run)
bench_name=memory_map
. "$(dirname "$0")/common.sh"
runs=${1:-5}
settle=${BENCH_SETTLE:-10}
bench_programs=(ours bare)

bench_prepare
out=$(mktemp -d "${TMPDIR:-/tmp}/bench-memory.XXXXXX") || exit 1

# smaps on stdin -> "name rss pss private_dirty shared" per mapping (kB)
by_mapping() {  # <executable path>
    awk -v exe="$1" '
        function hex(s,    i, v) { v = 0; for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
        /^[0-9a-f]+-[0-9a-f]+ / {
            n++; split($1, range, "-"); start[n] = hex(range[1]); end[n] = hex(range[2])
            perms[n] = $2; path[n] = ""
            for (i = 6; i <= NF; i++) path[n] = path[n] (i > 6 ? " " : "") $i
            next
        }
        /^Rss:/ { rss[n] = $2 } /^Pss:/ { pss[n] = $2 } /^Private_Dirty:/ { pd[n] = $2 }
        /^Shared_Clean:/ || /^Shared_Dirty:/ { sh[n] += $2 }
        END {
            arena = 64 * 1024 * 1024
            for (i = 1; i <= n; i++) {
                p = path[i]
                if (p == exe) name = "[executable]"
                else if (p ~ /^\/SYSV/) name = "[sysv shm]"
                else if (p ~ /^\/memfd:/) { name = p; sub(/^\//, "[", name); sub(/ \(deleted\)$/, "", name); name = name "]" }
                else if (p ~ /^\//) { name = p; sub(/.*\//, "", name) }
                else if (p != "") name = p
                else if (perms[i] ~ /^---/) name = "[anon:no access]"
                else if (start[i] % arena == 0 && i < n && path[i + 1] == "" && perms[i + 1] ~ /^---/ && end[i] == start[i + 1]) name = "[anon:malloc arena]"
                else if (i > 1 && path[i - 1] == "" && perms[i - 1] ~ /^---/ && end[i - 1] == start[i]) name = "[anon:thread stack]"
                else name = "[anon]"
                gsub(/ /, "_", name)
                R[name] += rss[i]; P[name] += pss[i]; D[name] += pd[i]; S[name] += sh[i]
            }
            for (k in R) if (k != "[anon:no_access]") print k, R[k], P[k], D[k], S[k]
        }'
}

one_run() {  # <program> <run>: writes $out/map.<program>.<run>, threads.<program>.<run>, rollup
    local program=$1 run=$2
    (
        desktop_start "$template"
        desktop_start_session_bus
        bench_home
        bench_configure "$program" none
        bench_launch "$program" none
        desktop_wait 60 desktop_tray_has "$(bench_class "$program")" || {
            echo "run $run: $program never embedded its icon" >"$out/failed.$program.$run"
            exit 0
        }
        sleep "$settle"
        local pid=$bench_pid
        cp "/proc/$pid/smaps" "$out/smaps.$program.$run"
        awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { print r, p }' "/proc/$pid/smaps_rollup" \
            >"$out/rollup.$program.$run"
        cat /proc/"$pid"/task/*/comm | sort | uniq -c | awk '{ printf "%s%s×%s", (NR > 1 ? ", " : ""), $2, $1 }' \
            >"$out/threads.$program.$run"
        by_mapping "$(readlink "/proc/$pid/exe")" <"$out/smaps.$program.$run" >"$out/map.$program.$run"
        if [ "$run" = "$runs" ] && command -v gdb >/dev/null; then
            gdb -p "$pid" -batch -ex 'call (void) malloc_stats()' >/dev/null 2>&1
            sleep 0.5
            grep -E '^(Arena|system bytes|in use bytes|Total|max mmap)' "$bench_home_root/program.log" \
                >"$out/malloc.$program" 2>/dev/null
        fi
        bench_end "$pid"
        rm -rf "$bench_home_root"
    )
}

for ((run = 1; run <= runs; run++)); do
    bench_say "run $run of $runs: ours and the floor side by side"
    for program in "${bench_programs[@]}"; do one_run "$program" "$run" & done
    wait
done
cat "$out"/failed.* 2>/dev/null >&2

# The median over the runs of one column of one mapping (0 where a run lacks it).
median_of() {  # <program> <name> <column 2..5>
    local f
    for f in "$out"/map."$1".*; do
        awk -v k="$2" -v c="$3" '$1 == k { v = $c } END { print v + 0 }' "$f"
    done | stat_median
}
names=$(cat "$out"/map.* | awk '{ print $1 }' | sort -u)
: >"$out/table"
for name in $names; do
    line=$name
    for c in 2 3 4 5; do line="$line $(median_of ours "$name" $c) $(median_of bare "$name" $c)"; done
    echo "$line" >>"$out/table"
done

printf '\nMemory by mapping idle in the tray (kB), median of %d runs; ours, floor (bare Qt 6 tray), ours - floor\n' "$runs"
printf '%-34s %7s %7s %7s | %7s %7s %7s | %7s %7s %7s | %7s %7s\n' mapping "Rss" floor diff "Pss" floor diff \
    "PrivDty" floor diff "Shared" floor
sort -k1,1 "$out/table" | awk '{ printf "%s %d\n", $0, $2 - $3 }' | sort -k10,10gr | awk '
    { printf "%-34s %7d %7d %7d | %7d %7d %7d | %7d %7d %7d | %7d %7d\n", $1, $2, $3, $2 - $3, $4, $5, $4 - $5,
          $6, $7, $6 - $7, $8, $9
      for (i = 2; i <= 9; i++) t[i] += $i
      if ($3 == 0) { only += $2; onlyp += $4 } }
    END { printf "%-34s %7d %7d %7d | %7d %7d %7d | %7d %7d %7d | %7d %7d\n", "(sum of mappings)", t[2], t[3],
              t[2] - t[3], t[4], t[5], t[4] - t[5], t[6], t[7], t[6] - t[7], t[8], t[9]
          printf "\nmapped by ours only: Rss %d kB, Pss %d kB\n", only, onlyp }'

rollup() { awk -v c="$2" '{ print $c }' "$out"/rollup."$1".* | stat_median; }
printf '\nsmaps_rollup, median of %d: ours RSS %s PSS %s; floor RSS %s PSS %s; ratio RSS %s PSS %s\n' "$runs" \
    "$(rollup ours 1)" "$(rollup ours 2)" "$(rollup bare 1)" "$(rollup bare 2)" \
    "$(ratio "$(rollup ours 1)" "$(rollup bare 1)")" "$(ratio "$(rollup ours 2)" "$(rollup bare 2)")"
for program in "${bench_programs[@]}"; do
    printf 'runs of %s (RSS PSS kB):' "$program"
    for f in "$out"/rollup."$program".*; do printf ' %s' "$(tr ' ' / <"$f")"; done
    echo
done
printf '\nThreads (name×count), last run\n'
for program in "${bench_programs[@]}"; do
    printf '%-6s %s\n' "$program" "$(cat "$out/threads.$program.$runs" 2>/dev/null)"
done
for program in "${bench_programs[@]}"; do
    [ -s "$out/malloc.$program" ] || continue
    printf '\nmalloc_stats() of %s, last run\n' "$program"
    cat "$out/malloc.$program"
done
rm -rf "$out"
