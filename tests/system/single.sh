#!/usr/bin/env bash
# Real copies of the program under our own Xvfb:
#  1. a second copy shows "Vesperon is already running." in a box captioned "vesperon", ends with 0
#     when the box is answered, and the first copy runs on;
#  2. a first copy killed with SIGKILL does not block the next start;
#  3. of 20 copies started at once exactly one stays, the others end with 0 once answered.
# Every wait is bounded; only processes started here are ended, by PID.
set -u
program=$1
reference=$2  # shows a box with a given caption and text, to compare pictures with
work=$(mktemp -d "${TMPDIR:-/tmp}/single.XXXXXX")
# shellcheck source=lib/desktop.sh
. "$(cd "$(dirname "$0")" && pwd)/lib/desktop.sh"
lock="$XDG_RUNTIME_DIR/irgendwaseinmaliges.lock"
started=()

cleanup() {
    for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    desktop_stop_all
    wait 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

desktop_work=$work
desktop_start_xvfb
export QT_QPA_PLATFORM=xcb
note "Xvfb on $DISPLAY"

# Starts a copy; its PID goes to $last. The session bus address is one where nothing listens
# (tests/isolated.sh): with none at all libdbus would start a bus through X11 (dbus-x11) that both
# copies share and outlives the test, and the second copy would bring the first one's window forward.
start() {
    "$program" >"$work/out.${#started[@]}" 2>&1 &
    last=$!
    started+=("$last")
}

# The PID holding the instance lock, read from /proc/locks (looking must not take the lock).
holder() {
    local inode
    inode=$(stat -c %i "$lock" 2>/dev/null) || return 0
    awk -v inode="$inode" '$2 == "FLOCK" { n = split($6, id, ":"); if (id[n] == inode) print $5 }' /proc/locks
}

# The window of a box captioned "vesperon" that belongs to the PID, if any.
box_of() { xdotool search --all --pid "$1" --name '^vesperon$' 2>/dev/null | head -n1; }

wait_box() {  # pid seconds
    local end=$((SECONDS + $2)) window
    while [ $SECONDS -lt $end ]; do
        window=$(box_of "$1")
        [ -n "$window" ] && { echo "$window"; return 0; }
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

wait_exit() {  # pid seconds -> exit code in $code
    local end=$((SECONDS + $2))
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
    wait "$1"
    code=$?
}

wait_holder() {  # pid seconds
    local end=$((SECONDS + $2))
    while [ $SECONDS -lt $end ]; do
        [ "$(holder)" = "$1" ] && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

answer() {  # window
    timeout 5 xdotool windowfocus --sync "$1" || fail "could not focus box $1"
    timeout 5 xdotool key --clearmodifiers Return
}

# The box's text is drawn, not readable through X: its picture must match, pixel for pixel, that of
# a box made with the expected caption and text (all boxes sit in the screen's centre, so only one
# may be open while a picture is taken, raised above the splash).
expect_picture_of() {  # picture
    local ref window
    "$reference" vesperon "Vesperon is already running." &
    ref=$!
    started+=("$ref")
    window=$(wait_box "$ref" 30) || fail "the reference box did not show"
    timeout 5 xdotool windowraise "$window"
    sleep 0.5
    import -window "$window" "$work/reference.png" || fail "no picture of the reference box"
    kill "$ref"
    wait "$ref" 2>/dev/null
    differing=$(compare -metric AE "$1" "$work/reference.png" null: 2>&1)
    [ "$differing" = 0 ] || fail "the box differs from one saying 'Vesperon is already running.' ($differing pixels)"
}

# 1. First and second copy.
start; first=$last
wait_holder "$first" 60 || fail "the first copy never took the instance lock: $(cat "$work/out.0")"
[ -z "$(box_of "$first")" ] || fail "the first copy shows the refusal box"
# With no tray here the first copy ends its start with the main window in the screen's centre,
# where the boxes to be photographed appear: wait for the splash to go and move the window aside.
# Only the first copy runs at this point: its windows are the only ones of that name.
for _ in $(seq 300); do
    main=$(desktop_visible_window "Vesperon 2.1" 360x211) && desktop_window_gone "Vesperon 2.1" 224x161 && break
    main=
    sleep 0.2
done
[ -n "$main" ] || fail "the first copy's start did not end with its main window shown"
xdotool windowmove --sync "$main" 0 0 || fail "could not move the first copy's main window aside"
start; second=$last
window=$(wait_box "$second" 60) || fail "no box captioned 'vesperon' from the second copy"
timeout 5 xdotool windowraise "$window"
sleep 0.5
import -window "$window" "$work/box.png" || fail "no picture of the box"
answer "$window"
wait_exit "$second" 10 || fail "the second copy did not end after its box was answered"
[ "$code" = 0 ] || fail "the second copy ended with $code: $(cat "$work/out.1")"
sleep 1
kill -0 "$first" 2>/dev/null || fail "the first copy did not run on"
[ "$(holder)" = "$first" ] || fail "the first copy lost the lock"
expect_picture_of "$work/box.png"
note "second copy refused with the message and exit code 0; first copy runs on"

# 2. A crash of the first copy does not block the next start.
kill -KILL "$first"
wait "$first" 2>/dev/null
start; third=$last
wait_holder "$third" 60 || fail "a start after a crash did not take the lock: $(box_of "$third")"
sleep 2
kill -0 "$third" 2>/dev/null || fail "the start after a crash did not stay"
[ -z "$(box_of "$third")" ] || fail "the start after a crash shows the refusal box"
note "start after SIGKILL of the first copy runs"
kill -KILL "$third"
wait "$third" 2>/dev/null

# 3. Twenty at once.
crowd=()
for _ in $(seq 20); do start; crowd+=("$last"); done
begin=$SECONDS
declare -A windows=()
while [ $SECONDS -lt $((begin + 120)) ]; do
    for pid in "${crowd[@]}"; do
        [ -n "${windows[$pid]:-}" ] && continue
        window=$(box_of "$pid")
        [ -n "$window" ] && windows[$pid]=$window
    done
    [ ${#windows[@]} -ge 19 ] && break
    sleep 0.5
done
[ ${#windows[@]} = 19 ] || fail "expected 19 boxes, saw ${#windows[@]}"
note "19 boxes after $((SECONDS - begin)) s"
for pid in "${!windows[@]}"; do
    answer "${windows[$pid]}"
done
answered=$SECONDS
running=()
for pid in "${crowd[@]}"; do
    if [ -n "${windows[$pid]:-}" ]; then
        wait_exit "$pid" 10 || fail "copy $pid did not end after its box was answered"
        [ "$code" = 0 ] || fail "copy $pid ended with $code"
    else
        running+=("$pid")
    fi
done
note "the 19 refused copies ended with 0, the last $((SECONDS - answered)) s after the last answer"
[ ${#running[@]} = 1 ] || fail "expected one copy to stay, got ${#running[@]}"
kill -0 "${running[0]}" 2>/dev/null || fail "the remaining copy is not running"
[ "$(holder)" = "${running[0]}" ] || fail "the remaining copy does not hold the lock"
note "exactly one of 20 copies stays: ${running[0]}"
echo PASS
