# Shared by the benchmarks: the programs compared, their temporary homes and launch commands, and
# small statistics. Source it after setting bench_name. Every program runs on a private desktop
# (tests/system/lib/desktop.sh): Xvfb, trayer, a private bus with a mock logind as the system bus,
# and an empty private session bus (qshutdown will not start without one; with no tray watcher on
# it every program takes the XEmbed tray). No real power request can be made: the system bus is the
# mock, and the commands a peer might fall back to (sudo, shutdown, systemctl, ...) are stubs first
# on the PATH that only log.
set -u
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$bench_dir/.." && pwd)
template=$repo/tests/system/logind_ours.py
# shellcheck source=../tests/system/lib/desktop.sh
. "$repo/tests/system/lib/desktop.sh"

bench_programs=(ours bare kshutdown qshutdown)

bench_say() { echo "[$bench_name $(date +%H:%M:%S)] $*" >&2; }

# Our program: a Release build of this checkout (VESPERON=path to use another one); the floor: a
# bare Qt 6 tray program compiled here with the same Qt (BARE_TRAY_TEXT=1: the one that also
# shows a line of text); the peers: Debian's packages.
bench_prepare() {
    bench_tools=$(mktemp -d "${TMPDIR:-/tmp}/bench-tools.XXXXXX") || exit 1
    if [ -z "${VESPERON:-}" ]; then
        VESPERON=$repo/build-bench/vesperon
        bench_say "building $VESPERON (Release)"
        cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESPERON_BUILD_TESTS=OFF \
            >"$bench_tools/cmake.log" 2>&1 && ninja -C "$repo/build-bench" -j2 vesperon >>"$bench_tools/cmake.log" 2>&1 ||
            { cat "$bench_tools/cmake.log" >&2; exit 1; }
    fi
    [ -x "$VESPERON" ] || { echo "no program at $VESPERON" >&2; exit 1; }
    bench_say "compiling the bare Qt 6 tray program"
    # shellcheck disable=SC2046
    g++ -O2 -fPIC -std=c++20 ${BARE_TRAY_TEXT:+-DBARE_TRAY_TEXT} "$bench_dir/bare_tray.cpp" -o "$bench_tools/bare_tray" \
        $(pkg-config --cflags --libs Qt6Widgets) || exit 1
    local missing=()
    command -v kshutdown >/dev/null || missing+=(kshutdown)
    command -v qshutdown >/dev/null || missing+=(qshutdown)
    if [ ${#missing[@]} -gt 0 ]; then
        bench_say "installing ${missing[*]}"
        apt-get install -y "${missing[@]}" >&2 || exit 1
    fi
    mkdir -p "$bench_tools/stubs"
    local cmd
    for cmd in sudo shutdown poweroff reboot halt systemctl loginctl dbus-send qdbus gdbus; do
        printf '#!/bin/sh\necho "$(date +%%s.%%N) %s $*" >>"%s/stubs.log"\nexit 1\n' "$cmd" "$bench_tools" \
            >"$bench_tools/stubs/$cmd"
        chmod +x "$bench_tools/stubs/$cmd"
    done
}

# A fresh temporary home for one run of one program; exports HOME and the XDG folders.
bench_home() {
    local root
    root=$(mktemp -d "${TMPDIR:-/tmp}/bench-home.XXXXXX") || exit 1
    mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/runtime"
    chmod 0700 "$root/runtime"
    export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
    export XDG_STATE_HOME=$root/state XDG_RUNTIME_DIR=$root/runtime
    bench_home_root=$root
}

# Writes what the program needs before it starts. <program> <countdown: none|hours>
bench_configure() {
    case $1 in
    ours)
        if [ "$2" != none ] && [ "$2" != idle ]; then
            desktop_write_daily_task $(($(date +%s) + $2 * 3600)) 1
        fi
        ;;
    qshutdown)
        # Start hidden in the tray like the others; the countdown (in minutes) starts with the program.
        mkdir -p "$HOME/.qshutdown"
        local countdown=false minutes=60
        if [ "$2" != none ] && [ "$2" != idle ]; then countdown=true minutes=$(($2 * 60)); fi
        cat >"$HOME/.qshutdown/qshutdown.conf" <<EOF
[General]
Autostart=false
Hide_at_startup=true
Lock_all=false
Lock_screen=false
Quit_after_countdown_ended=false
Quit_on_close=false

[CheckBoxes]
Disable_tray_icon=false
countdown=true
lock=false
target_time=false
warnings=true

[Logfile]
logging=false

[Power]
comboBox=0

[Time]
countdown_at_startup=$countdown
countdown_minutes=$minutes
EOF
        ;;
    esac
}

# The command line of a program; fails for a task it cannot set. <program> <countdown: none|hours|idle>
# (idle: shut down after 60 minutes without keyboard or pointer input)
bench_command() {
    case $1 in
    ours)
        if [ "$2" = idle ]; then echo "$VESPERON --shutdown --idle 60m"; else echo "$VESPERON"; fi
        ;;
    bare) [ "$2" = none ] && echo "$bench_tools/bare_tray" ;;
    kshutdown)
        # --init: start in the tray without the main window, as the others do.
        case $2 in
        none) echo "kshutdown --init" ;;
        idle) echo "kshutdown --init --shutdown --inactivity 60" ;;
        *) echo "kshutdown --init --shutdown --time ${2}h" ;;
        esac
        ;;
    qshutdown) [ "$2" != idle ] && echo "qshutdown" ;;
    esac
}

# The window class of the program's tray icon.
bench_class() {
    case $1 in
    ours) echo vesperon ;;
    bare) echo bare_tray ;;
    *) echo "$1" ;;
    esac
}

# Starts a program in the background on the current desktop; sets bench_pid.
bench_launch() {  # <program> <countdown>
    local cmd
    cmd=$(bench_command "$1" "$2")
    # shellcheck disable=SC2086
    PATH="$bench_tools/stubs:$PATH" $cmd >"$bench_home_root/program.log" 2>&1 &
    bench_pid=$!
    desktop_track "$bench_pid"
}

# Starts a program on the desktop's tray (bench_launch; the tray host's window is $panel) and waits
# for its icon to be embedded: bench_start is the moment of exec, bench_seconds the time to the
# icon ("n/a" past 30 s), with <decimals> decimals; polled as fast as xwininfo allows.
bench_launch_to_tray() {  # <program> <decimals>
    local class
    class=$(bench_class "$1")
    bench_start=$(desktop_now)
    bench_launch "$1" none
    bench_seconds=n/a
    while :; do
        if xwininfo -id "$panel" -tree 2>/dev/null | grep -qF "(\"$class\" "; then
            bench_seconds=$(awk -v a="$bench_start" -v b="$(desktop_now)" -v d="$2" 'BEGIN { printf "%.*f", d, b - a }')
            break
        fi
        awk -v a="$bench_start" -v b="$(desktop_now)" 'BEGIN { exit !(b - a > 30) }' && break
        sleep 0.002
    done
}

# Ends the program bench_launch_to_tray started, waits for its icon to leave the tray, and removes
# its home.
bench_end_on_tray() {  # <program>
    local class
    class=$(bench_class "$1")
    bench_end "$bench_pid"
    desktop_wait 10 bash -c "! xwininfo -id $panel -tree | grep -qF '(\"$class\" '"
    rm -rf "$bench_home_root"
}

bench_end() {  # <pid>: ends the program and waits for it (bounded)
    kill "$1" 2>/dev/null
    desktop_wait 10 desktop_ended "$1" || kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Statistics over numbers on stdin, one a line.
stat_median() { grep . | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
stat_min() { grep . | sort -g | head -n 1 | grep . || echo n/a; }
stat_max() { grep . | sort -g | tail -n 1 | grep . || echo n/a; }
stat_pct() {  # <percent>: nearest-rank percentile
    grep . | sort -g | awk -v p="$1" '{ v[NR] = $1 } END { if (NR == 0) { print "n/a"; exit } r = int((p / 100) * NR + 0.999999); if (r < 1) r = 1; print v[r] }'
}
ratio() {  # <a> <b>: a / b with two decimals, or n/a
    awk -v a="$1" -v b="$2" 'BEGIN { if (a == "n/a" || b == "n/a" || b + 0 == 0) print "n/a"; else printf "%.2f", a / b }'
}
