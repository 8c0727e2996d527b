#!/usr/bin/env bash
# The whole test suite, as `scripts/setup.sh test` runs it (the sanitizer build in build-test/, ctest
# side by side), run after run: its wall time and what it asked of the machine. The CPU figures come
# from /proc/stat over the run, for all the machine's cores: busy (user, system and interrupts, apart
# from niced work), niced (other work started with nice, counted apart) and idle. A run that fails
# is reported and ends the series.
#   bench/suite.sh [runs] [side by side]    (default 1 run; four times the cores, as setup.sh)
# Not through tests/isolated.sh: every test is isolated itself. Builds build-test/ first if needed.
set -u
runs=${1:-1}
jobs=${2:-$(($(nproc) * 4))}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-test
log=$(mktemp -d "${TMPDIR:-/tmp}/bench-suite.XXXXXX") || exit 1

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESPERON_SANITIZE=ON -DVESPERON_WERROR=ON \
    >"$log/build.log" 2>&1 && cmake --build "$build" >>"$log/build.log" 2>&1 ||
    { tail -n 30 "$log/build.log" >&2; exit 1; }

# busy, idle and niced CPU-seconds of the whole machine since it started
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '/^cpu / { print ($2 + $4 + $7 + $8) / hz, ($5 + $6) / hz, $3 / hz }' /proc/stat; }

printf '%-4s %-8s %-7s %-9s %-9s %-9s %s\n' run result wall busy-cpu niced-cpu idle-cpu "slowest tests"
for ((run = 1; run <= runs; run++)); do
    read -r busy0 idle0 niced0 < <(cpu_seconds)
    start=$(date +%s)
    (cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs") >"$log/run-$run.log" 2>&1
    code=$?
    end=$(date +%s)
    read -r busy1 idle1 niced1 < <(cpu_seconds)
    result=$(grep -oE '[0-9]+ tests failed out of [0-9]+' "$log/run-$run.log" | awk '{ print $6 - $1 "/" $6 }')
    slowest=$(sed -nE 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$log/run-$run.log" | sort -rn |
        head -n 3 | awk '{ printf "%s %.0f s; ", $2, $1 }')
    awk -v r="$run" -v res="${result:-?}" -v w=$((end - start)) -v b0="$busy0" -v b1="$busy1" -v n0="$niced0" \
        -v n1="$niced1" -v i0="$idle0" -v i1="$idle1" -v s="$slowest" \
        'BEGIN { printf "%-4s %-8s %-7s %-9.0f %-9.0f %-9.0f %s\n", r, res, w " s", b1 - b0, n1 - n0, i1 - i0, s }'
    if [ "$code" != 0 ]; then
        echo "run $run failed; its log: $log/run-$run.log"
        grep -A 20 'The following tests FAILED' "$log/run-$run.log"
        exit 1
    fi
done
rm -rf "$log"
