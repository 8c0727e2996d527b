# A private desktop for system tests and benchmarks: an X server (Xvfb) with a tray host (trayer),
# a private bus standing in for the system bus with a mock logind on it, and no session bus. Source
# it, then call desktop_start; everything started here is ended by its PID when the shell exits.
#
#   desktop_start <logind template> [parameters]
#                                         X server, tray host, bus, mock logind; exports DISPLAY and
#                                         DBUS_SYSTEM_BUS_ADDRESS; the mock's call log is $desktop_calls
#   desktop_start_xvfb                   the X server alone (set desktop_work first; end it with
#                                         desktop_stop_all)
#   desktop_start_trayer [trayer options] the XEmbed tray host trayer, once its panel shows
#   desktop_start_twm                    the window manager twm, once it manages a window of ours
#   desktop_await <name> <pid> <seconds> <command...>
#                                         waits until the command succeeds; fails naming the program
#                                         (and showing its output) when it ended or never answered
#   desktop_start_session_bus [address]  an empty private session bus instead of none (no tray watcher
#                                         on it, so Qt still takes the XEmbed tray), listening where told
#   desktop_write_daily_task <due epoch> [action]
#                                         stores a daily task due at that second in $XDG_CONFIG_HOME
#   desktop_wait <seconds> <command...>  runs the command every 0.1 s until it succeeds (bounded)
#   desktop_holds <seconds> <command...> true when the command succeeds every 0.1 s for that long
#                                         (for "nothing happened": checked over the time it would)
#   desktop_in_private_mounts "$0" "$@"  runs the test again in a private mount namespace (root)
#   desktop_tray_has <class>             true when a window of that class sits inside the tray host
#   desktop_visible_window <name> <WxH>  prints the id of a visible window of that name and size
#   desktop_window_box <id>              prints the window's "x y width height" on the screen
#   desktop_click_in <id> <x> <y> [button]
#                                         clicks at that point inside the window
#   desktop_window_gone <name> <WxH>     true when no such window is visible
#   desktop_other_window <name> <class> <WxH>...
#                                         prints the id of a visible window of that name and class of
#                                         none of those sizes (a message box)
#   desktop_tray_icon <class>            prints the tree line of that class's icon in the tray host
#   desktop_sanitizer_report <log>       true when the log holds a sanitizer report
#   desktop_picture <window id> <file>   takes the shown window's pixels (xwd: light enough to poll with)
#   desktop_pictures_differ <a> <b>      0 when their pixels differ, 1 when alike, 2 (and why, printed)
#                                         when they cannot be compared
#   desktop_ended <pid>                  true when that process has ended (zombie or gone)
#   desktop_track <pid>                  ends that process too at exit
#   desktop_mark_calls, desktop_calls_since_mark, desktop_called <method>
#                                         the mock's call log from a mark on (it logs its own set-up too)
#
# Bash only. Times are wall-clock seconds with a fraction (desktop_now).

desktop_python=/usr/bin/python3  # Debian's python3: the one with the dbusmock module
desktop_pids=()

desktop_stop_all() {
    local i pid
    # Last started first: the programs under test before the bus and the X server they use.
    for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
        pid=${desktop_pids[i]}
        kill "$pid" 2>/dev/null
    done
    for pid in "${desktop_pids[@]}"; do
        # Bounded: a process that ignores the request is killed after about 5 s.
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    desktop_pids=()
}

desktop_track() { desktop_pids+=("$1"); }

# The waits below poll ten times a second in every test at once: they start no process of their own
# (a fork and exec costs milliseconds of CPU, which a two-core machine running the suite side by side
# does not have to spare). bash's EPOCHREALTIME gives the time, a read that times out the pause.
desktop_now() {  # seconds since the epoch, with a fraction
    local us=${EPOCHREALTIME/[!0-9]/}
    printf '%s.%s\n' "${us:0:${#us}-6}" "${us: -6}"
}

desktop_us_of() {  # <seconds, with a fraction or not>: into desktop_us, in microseconds
    local whole=${1%%.*} fraction=
    [[ $1 == *.* ]] && fraction=${1#*.}
    fraction=${fraction}000000
    desktop_us=$((10#${whole:-0} * 1000000 + 10#${fraction:0:6}))
}

desktop_sleep() {  # <seconds>: a pause in the shell itself; a signal may end it early
    # Both ends of one pipe: nothing ever comes, and it never ends.
    [ -n "${desktop_sleep_fd:-}" ] || exec {desktop_sleep_fd}<> <(:)
    read -r -t "$1" -u "$desktop_sleep_fd" _
    return 0
}

desktop_deadline() {  # <seconds from now>: into desktop_us, the moment in microseconds
    local now=${EPOCHREALTIME/[!0-9]/}
    desktop_us_of "$1"
    desktop_us=$((now + desktop_us))
}

desktop_past() { [ "${EPOCHREALTIME/[!0-9]/}" -ge "$1" ]; }  # <moment in microseconds>

desktop_wait() {  # <seconds> <command...>
    local deadline
    desktop_deadline "$1"
    deadline=$desktop_us
    shift
    while :; do
        "$@" && return 0
        desktop_past "$deadline" && return 1
        desktop_sleep 0.1
    done
}

desktop_holds() {  # <seconds> <command...>: it never failed in that time
    ! desktop_wait "$1" desktop_fails "${@:2}"
}
desktop_fails() { ! "$@"; }

# Runs the calling script again in a private mount namespace (root or CAP_SYS_ADMIN), so that what it
# mounts vanishes with it and never touches the machine's own tree; fails the test where it cannot.
desktop_in_private_mounts() {  # "$0" "$@"
    [ -n "${VESPERON_PRIVATE_MOUNTS:-}" ] && return 0
    if ! VESPERON_PRIVATE_MOUNTS=1 unshare --mount --propagation private true 2>/dev/null; then
        echo "FAIL: cannot make a private mount namespace (unshare --mount needs root or CAP_SYS_ADMIN);" \
            "this test cannot run here"
        exit 1
    fi
    VESPERON_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$@"
}

desktop_fail() {
    local log
    echo "desktop: $*" >&2
    echo "FAIL: the test's desktop could not be set up; nothing was tested" >&2
    for log in "$desktop_work"/*.log; do
        [ -s "$log" ] && { echo "== $log" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

desktop_has_bus_name() {  # <name> [bus address]
    dbus-send --bus="${2:-$DBUS_SYSTEM_BUS_ADDRESS}" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

desktop_bus_answers() {  # <bus address>
    dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetId >/dev/null 2>&1
}

# A helper program is up only when it answers; a harness that goes on without it would blame the
# program under test for the harness's own failure.
desktop_await() {  # <name> <pid> <seconds> <command...>
    local name=$1 pid=$2 limit=$3
    shift 3
    local deadline
    desktop_deadline "$limit"
    deadline=$desktop_us
    while ! "$@"; do
        kill -0 "$pid" 2>/dev/null || desktop_fail "$name ended at start-up (pid $pid)"
        desktop_past "$deadline" && desktop_fail "$name did not answer within $limit s (pid $pid)"
        desktop_sleep 0.1
    done
}

desktop_panel() {  # prints the id of trayer's panel window
    xwininfo -root -tree 2>/dev/null | awk '/\("panel" "trayer"\)/ { print $1; exit }'
}

desktop_window_box() {  # <window id>: prints "x y width height" on the screen (xdotool's own
    # reading counts a window manager's frame twice)
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { if (w) print x, y, w, h }'
}

desktop_click_in() {  # <window id> <x> <y> [button]: a click at that point of the window
    local x y w h
    read -r x y w h < <(desktop_window_box "$1")
    [ -n "$x" ] || return 1
    xdotool mousemove $((x + $2)) $((y + $3)) sleep 0.1 click "${4:-1}"
}

desktop_viewable() {  # <window id>
    [[ $(xwininfo -id "$1" 2>/dev/null) == *"Map State: IsViewable"* ]]
}

desktop_panel_mapped() {
    local panel
    panel=$(desktop_panel)
    [ -n "$panel" ] && desktop_viewable "$panel"
}

desktop_tray_has() {  # <class>: in the first panel's tree, whose windows are indented deeper than it
    xwininfo -root -tree 2>/dev/null | awk -v class="(\"$1\" " '
        function depth() { match($0, /^ */); return RLENGTH }
        !inpanel && /\("panel" "trayer"\)/ { inpanel = 1; panel = depth(); next }
        inpanel && depth() <= panel { exit }
        inpanel && index($0, class) { found = 1; exit }
        END { exit !found }'
}

desktop_tray_icon() {  # <class>: prints the tree line of that class's icon in the tray host
    xwininfo -root -tree 2>/dev/null | awk -v class="\"$1\"" '/"panel"/ { inpanel = 1; next } inpanel && index($0, class) { print; exit }'
}

desktop_visible_window() {  # <name> <width>x<height>: prints the id of a visible window of that name and size (a pattern: [0-9]+x211)
    # xwininfo, not "xdotool search": polling with xdotool loads the X server enough to hold up a
    # starting program by many seconds on a busy machine.
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\": " -v size="$2" '
        index($0, name) { for (i = 2; i <= NF; i++) if ($i ~ ("^" size "[+-]")) print $1 }'); do
        if desktop_viewable "$id"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

desktop_other_window() {  # <name> <class> <WxH>...: prints the id of a visible window of that name and
    # class whose size is none of those given (a message box among the program's known windows)
    local name=$1 class=$2 id
    shift 2
    for id in $(xwininfo -root -tree 2>/dev/null | awk -v name="\"$name\": (\"$class\" " -v sizes="$*" '
        BEGIN { n = split(sizes, size, " ") }
        index($0, name) { for (i = 1; i <= n; i++) if (index($0, " " size[i] "+")) next; print $1 }'); do
        if desktop_viewable "$id"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

desktop_picture() {  # prints xwd's complaint when it took none (a window not shown has no pixels)
    local complaint
    complaint=$(xwd -silent -id "$1" -out "$2" 2>&1) && [ -s "$2" ] && return 0
    echo "xwd: ${complaint:-an empty picture}"
    return 1
}

# An xwd file is a header (which names the window and its place on the screen), a colour map, then
# the pixels. The header's first twenty words, big-endian: its size first, the picture's width and
# height fifth and sixth, the colour map's length twentieth (entries of 12 bytes).
desktop_picture_header() {  # <file>: into desktop_header, the twenty words
    desktop_header=()
    read -ra desktop_header < <(od -An -v -w80 -N80 -tu4 --endian=big "$1" 2>/dev/null)
    [ "${#desktop_header[@]}" = 20 ]
}

desktop_pictures_differ() {  # <a> <b>
    local a b out code
    desktop_picture_header "$1" || { echo "$1 is no picture from xwd"; return 2; }
    a=("${desktop_header[@]}")
    desktop_picture_header "$2" || { echo "$2 is no picture from xwd"; return 2; }
    b=("${desktop_header[@]}")
    [ "${a[4]}x${a[5]}" = "${b[4]}x${b[5]}" ] ||
        { echo "the picture's size changed from ${a[4]}x${a[5]} to ${b[4]}x${b[5]}"; return 2; }
    out=$(cmp -i "$((a[0] + a[19] * 12)):$((b[0] + b[19] * 12))" "$1" "$2" 2>&1)
    code=$?
    [ "$code" = 0 ] && return 1
    [ "$code" = 1 ] && [[ $out == *" differ: "* ]] && return 0
    echo "cmp exited with $code: $out"
    return 2
}

desktop_window_gone() {  # <name> <WxH>
    ! desktop_visible_window "$1" "$2" >/dev/null
}

desktop_ended() {  # <pid>: gone, or a zombie waiting for its parent
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
    stat=${stat##*) }  # the state follows the name, which may hold anything
    [[ $stat == [ZX]* ]]
}

desktop_sanitizer_pattern='AddressSanitizer|LeakSanitizer|runtime error'
desktop_sanitizer_report() {  # <log>
    grep -Eq "$desktop_sanitizer_pattern" "$1"
}

desktop_start_xvfb() {  # the X server alone; exports DISPLAY. Needs desktop_work.
    # Xvfb picks a free display itself and writes its number once it accepts clients, so parallel
    # runs never collide; should a server still report a display it cannot serve (one just ended
    # by the previous test may still be tearing down), it is checked and the start tried again.
    # -noreset: the check's client leaving would otherwise reset the server just as the next
    # program connects.
    local attempt xvfb
    for attempt in 1 2 3; do
        : >"$desktop_work/display"
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$desktop_work/display" \
            >"$desktop_work/xvfb.log" 2>&1 &
        xvfb=$!
        desktop_track "$xvfb"
        if desktop_wait 30 grep -q '^[0-9]' "$desktop_work/display"; then
            export DISPLAY=":$(head -n 1 "$desktop_work/display")"
            # Ours only if that server is alive and the display answers.
            if kill -0 "$xvfb" 2>/dev/null && xwininfo -root >/dev/null 2>&1; then
                break
            fi
        fi
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        [ "$attempt" = 3 ] && desktop_fail "Xvfb did not start"
        sleep "0.$((RANDOM % 9 + 1))"
    done
}

desktop_start_trayer() {  # [trayer options]: the defaults put a 24-pixel tray at the top right
    local options=("$@") tray
    [ ${#options[@]} -gt 0 ] || options=(--edge top --align right --widthtype request --height 24 --SetDockType true)
    trayer "${options[@]}" >"$desktop_work/trayer.log" 2>&1 &
    tray=$!
    desktop_track "$tray"
    desktop_await "trayer (the tray host)" "$tray" 20 desktop_panel_mapped
}

desktop_start_twm() {
    local twm probe=vesperon-wm-probe
    # No interactive placement, no server grabs that would hold up the program under test.
    printf 'RandomPlacement\nNoGrabServer\nUsePPosition "on"\n' >"$desktop_work/twmrc"
    twm -f "$desktop_work/twmrc" >"$desktop_work/twm.log" 2>&1 &
    twm=$!
    desktop_track "$twm"
    # It manages windows once a window of ours, mapped after it started, gets its WM_STATE.
    xev -name "$probe" -geometry 20x20+0+0 >/dev/null 2>"$desktop_work/xev.log" &
    desktop_probe_pid=$!
    desktop_await "twm (the window manager)" "$twm" 20 desktop_wm_manages "$probe"
    kill "$desktop_probe_pid" 2>/dev/null
    wait "$desktop_probe_pid" 2>/dev/null
}

desktop_wm_manages() {  # <window name>
    local id
    kill -0 "$desktop_probe_pid" 2>/dev/null || desktop_fail "xev, the window used to check the window manager, ended"
    id=$(xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\"" 'index($0, name) { print $1; exit }')
    [ -n "$id" ] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state'
}

desktop_start_x() {
    desktop_start_xvfb
    desktop_start_trayer
}

desktop_new_bus() {  # [listen address]: sets desktop_bus_address
    # A bus that starts no services on demand: nothing runs on it that we did not start ourselves.
    local out
    cat >"$desktop_work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>${1:-unix:dir=$desktop_work}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    out=$(dbus-daemon --config-file="$desktop_work/bus.conf" --fork --nopidfile --print-address=1 --print-pid=1 \
        2>"$desktop_work/dbus-daemon.log") || desktop_fail "dbus-daemon (a private bus) did not start"
    desktop_track "$(sed -n 2p <<<"$out")"
    desktop_bus_address=$(sed -n 1p <<<"$out")
    desktop_await "dbus-daemon (a private bus)" "$(sed -n 2p <<<"$out")" 20 desktop_bus_answers "$desktop_bus_address"
}

desktop_start_bus() {  # <logind template> [template parameters, JSON]
    desktop_new_bus
    export DBUS_SYSTEM_BUS_ADDRESS=$desktop_bus_address
    desktop_calls=$desktop_work/calls.log
    "$desktop_python" -m dbusmock --template "$1" ${2:+-p "$2"} -l "$desktop_calls" >"$desktop_work/mock.log" 2>&1 &
    desktop_track $!
    desktop_await "the mock logind (python3-dbusmock)" $! 30 desktop_has_bus_name org.freedesktop.login1
    # No session bus, so Qt takes the XEmbed tray. Unset, libdbus would autolaunch one through X11
    # (dbus-launch) that outlives us; an address where nothing listens gives the same "no bus".
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$desktop_work/no-session-bus"
}

desktop_start_session_bus() {  # [listen address]: an empty private session bus, for programs that will
    # not run without one
    desktop_new_bus "${1:-}"
    export DBUS_SESSION_BUS_ADDRESS=$desktop_bus_address
}

desktop_start() {  # <logind template> [template parameters, JSON]
    desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/desktop.XXXXXX") || exit 1
    trap 'desktop_stop_all; rm -rf "$desktop_work"' EXIT
    # Fixed zone and C time conventions: the stored time is "hh:nn:ss", 24-hour, in UTC.
    export TZ=UTC LC_ALL=C
    unset LANG LANGUAGE LC_TIME
    desktop_start_x
    desktop_start_bus "$1" "${2:-}"
}

desktop_write_daily_task() {  # <due epoch> [action: 1 shutdown, 2 reboot, 3 log off, 4 suspend, 5 hibernate]
    local dir=${XDG_CONFIG_HOME:?}/Vesperon
    mkdir -p "$dir"
    cat >"$dir/registry.reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1]
"sd_daily"="1"
"sd_task"="${2:-1}"
"sd_poweroff"="1"
"sd_force"="0"
"sd_time"="$(date -u -d "@$1" +%H:%M:%S)"
"opt_sounds"="0"
"opt_warn"="1"
EOF
}

# The mock logs its own set-up too: mark where the program's calls begin.
desktop_mark_calls() {
    desktop_calls_mark=$(wc -l <"$desktop_calls" 2>/dev/null || echo 0)
}

desktop_calls_since_mark() {
    tail -n +$((${desktop_calls_mark:-0} + 1)) "$desktop_calls" 2>/dev/null
}

# The end of a test that kept its verdict in <status>: on a failure, what the program printed and
# what logind was asked since the mark, which explain it.
desktop_finish() {  # <status>
    if [ "$1" -ne 0 ]; then
        echo "== program output"
        cat "$desktop_work/program.log"
        echo "== mock logind calls since the mark"
        desktop_calls_since_mark
    fi
    exit "$1"
}

desktop_called() {  # <method>: true once the program has called it
    local line calls pattern="^[0-9.]+ $1( |\$)"
    mapfile -t -s "${desktop_calls_mark:-0}" calls <"$desktop_calls" 2>/dev/null || return 1
    for line in "${calls[@]}"; do
        [[ $line =~ $pattern ]] && return 0
    done
    return 1
}
