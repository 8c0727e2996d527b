#!/usr/bin/env bash
# Minimising and restoring a dialog under a real window manager (twm) is not a new appearance: the
# schedule dialog's clock line ticks again once the dialog is back, and the options dialog keeps the
# ticks the user changed before it was minimised.
#   dialogrestore.sh <program>
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/dialogrestore.XXXXXX") || exit 1
trap 'desktop_stop_all; rm -rf "$desktop_work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
desktop_start_xvfb
desktop_start_twm
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

window_of() {  # <WxH>: the program's window of that size, shown or not
    xwininfo -root -tree 2>/dev/null | awk -v size=" $1+" '/"Vesperon 2\.1": \("vesperon" "vesperon"\)/ && index($0, size) { print $1; exit }'
}
state_is() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state: $2"; }
minimise_and_restore() {  # <window id> <what>
    xdotool windowminimize "$1"
    desktop_wait 10 state_is "$1" Iconic || program_fail "twm did not minimise $2"
    desktop_wait 10 sh -c '! xwininfo -id "$1" | grep -q IsViewable' _ "$1" || program_fail "$2 is still shown when minimised"
    xdotool windowmap "$1"
    desktop_wait 10 state_is "$1" Normal || program_fail "twm did not restore $2"
    desktop_wait 10 desktop_viewable "$1" || program_fail "$2 is not shown after the restore"
}
# The clock line of the schedule dialog: its time at the left of the line at 209 (under the idle row).
clock_shot() {  # <window id> <name>
    local size
    import -window "$1" "$desktop_work/$2-full.png" 2>"$desktop_work/capture.log" &&
        convert "$desktop_work/$2-full.png" -crop 130x14+15+209 +repage "$desktop_work/$2.png" 2>>"$desktop_work/capture.log" ||
        program_fail "no picture of the clock line: $(cat "$desktop_work/capture.log")"
    size=$(identify -format '%wx%h' "$desktop_work/$2.png" 2>&1)
    [ "$size" = 130x14 ] || program_fail "the picture of the clock line is $size, not 130x14"
}
clock_moves() {  # <window id> <name>: the clock line changes twice within 10 s
    # Twice: a window mapped anew may first show what was left on the screen, and its one repaint
    # would be a change even with a stopped clock; a clock that ticks changes every second. On a
    # busy machine the repaint itself can take a while, hence the 10 s.
    local pixels code shots=0 changes=0 deadline=$((SECONDS + 10))
    clock_shot "$1" "$2-0"
    while ((SECONDS < deadline && changes < 2)); do
        sleep 0.4
        shots=$((shots + 1))
        clock_shot "$1" "$2-$shots"
        # compare exits 0 for alike, 1 for different and prints the count; anything else is its
        # own failure, which must never read as "the clock moved".
        pixels=$(compare -metric AE "$desktop_work/$2-$((shots - 1)).png" "$desktop_work/$2-$shots.png" null: 2>&1)
        code=$?
        [[ $code -le 1 && $pixels =~ ^[0-9]+$ ]] ||
            program_fail "comparing the clock line ($2) failed: compare exited with $code: $pixels"
        [ "$pixels" != 0 ] && changes=$((changes + 1))
    done
    ((changes >= 2))
}

program_start "$program"
program_await_startup
# Without a tray the main window waits iconic in the task bar; bring it back.
main=$(window_of 360x211)
[ -n "$main" ] || program_fail "no main window"
desktop_wait 10 state_is "$main" Iconic || program_fail "the main window is not iconic after the splash"
xdotool windowmap "$main"
desktop_wait 10 program_main_shown || program_fail "the main window did not open"

# --- The schedule dialog's clock.
desktop_click_in "$main" 45 56  # "Schedule"
desktop_wait 10 program_window 620x433 >/dev/null || program_fail "the schedule dialog did not open"
sched=$(program_window 620x433)
clock_moves "$sched" before || fail "the clock line does not tick while the dialog is first shown"
minimise_and_restore "$sched" "the schedule dialog"
if clock_moves "$sched" restored; then echo "the clock ticks after a restore"; else fail "the clock line is frozen after a restore"; fi
desktop_click_in "$sched" 260 327  # "cancel"
gone() { ! program_window "$1" >/dev/null; }
desktop_wait 10 gone 620x433 || program_fail "the schedule dialog did not close"

# --- The options dialog keeps what the user changed.
desktop_click_in "$main" 45 89  # "Options"
desktop_wait 10 program_window 279x205 >/dev/null || program_fail "the options dialog did not open"
options=$(program_window 279x205)
desktop_click_in "$options" 32 77  # "Enable sounds": off
minimise_and_restore "$options" "the options dialog"
desktop_click_in "$options" 182 183  # "ok"
desktop_wait 10 gone 279x205 || program_fail "the options dialog did not close"
settings=${XDG_CONFIG_HOME:?}/Vesperon/registry.reg
desktop_wait 5 grep -q '"opt_sounds"' "$settings" || program_fail "the options were not stored"
if grep -q '"opt_sounds"="0"' "$settings"; then
    echo "the unticked box stayed unticked through the restore"
else
    fail "the restore threw the user's change away: $(grep opt_sounds "$settings")"
fi
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
