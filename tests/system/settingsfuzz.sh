#!/usr/bin/env bash
# Real start-ups of the program with hand-made and mangled settings files: each file becomes the
# settings file, the program starts on a private desktop (Xvfb, tray host, mock logind on a private
# bus), start-up is awaited (tray icon embedded) and SIGTERM ends it. Every run must end with exit code
# 0, print no sanitizer report and leave the settings file as it was. A hand-made file must also show
# what was worked out for it by hand (tests/platform/HandMadeSettings.h, read with the C locale's
# 24-hour clock, which this test sets): the error box for a non-numeric sd_daily (answered), a tray
# icon that changes as the countdown runs for a daily task, a still one otherwise. Of a mangled file
# nothing more is asked; an error box it shows is answered.
#   settingsfuzz.sh <program> <MangleSettings> <logind template> [<i>/<n>]
# VESPERON_SETTINGSFUZZ_COUNT sets the number of mangled files (hand-made ones come on top). With
# <i>/<n>, this run takes every n-th file from the i-th on (0 to n-1), hand-made or mangled, and share
# 0 the task due at once: the shares run side by side as tests of their own.
set -u
program=$1
mangle=$2
template=$3
share=${4:-0/1}
share_index=${share%/*} shares=${share#*/}
count=${VESPERON_SETTINGSFUZZ_COUNT:-150}
seed=${VESPERON_SETTINGSFUZZ_SEED:-20261216}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"

# The hand-made files' times are read as the C locale reads them.
export LC_ALL=C.UTF-8
title="Vesperon 2.1"
folder=${XDG_CONFIG_HOME:?}/Vesperon
settings=$folder/registry.reg
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
since() { awk -v a="$1" -v b="$(desktop_now)" 'BEGIN { printf "%.1f", b - a }'; }

# The error box: a visible window of ours captioned like the others, but neither the splash, the main
# window nor the tray icon.
error_box() { desktop_other_window "$title" vesperon 224x161 360x211 22x22; }
no_tray_icon() { ! desktop_tray_has vesperon; }
# A counting-down task shows itself by its tray icon, which changes every second from about two
# seconds after it is embedded. Two changes are asked for: one alone may be the icon's first painting.
# A picture that cannot be taken or compared is a failure of its own (counted here), never a
# "no change" or a "change".
icon_blinks() {  # <seconds to watch>
    local id i changes=0 why
    id=$(desktop_tray_icon vesperon | awk '{ print $1 }')
    [ -n "$id" ] || { fail "no tray icon to watch"; return 1; }
    # The tray shows the icon a moment after it takes it in, and there is no picture of it before.
    desktop_wait 10 desktop_viewable "$id" || { fail "the tray icon was not shown within 10 s"; return 1; }
    desktop_picture "$id" "$desktop_work/icon-0.xwd" || { fail "no picture of the tray icon"; return 1; }
    for ((i = 1; i <= $1 * 5 / 2; i++)); do
        sleep 0.4
        desktop_picture "$id" "$desktop_work/icon-$i.xwd" || { fail "no picture of the tray icon"; return 1; }
        why=$(desktop_pictures_differ "$desktop_work/icon-$((i - 1)).xwd" "$desktop_work/icon-$i.xwd")
        case $? in
        0)
            changes=$((changes + 1))
            [ "$changes" -ge 2 ] && return 0
            ;;
        1) ;;
        *) fail "comparing pictures of the tray icon: $why"; return 1 ;;
        esac
    done
    [ -n "${VESPERON_SETTINGSFUZZ_DEBUG:-}" ] && echo "icon changed $changes time(s)"
    return 1
}
tray_or_ended() { desktop_tray_has vesperon || desktop_ended "$1"; }
answer_error_box() {  # <name> <box>
    timeout 5 xdotool windowfocus --sync "$2" && timeout 5 xdotool key --clearmodifiers Return
    desktop_wait 10 eval '! error_box >/dev/null' || fail "$1: the error box did not close when answered"
}

desktop_start "$template"
# What this test looks for is a crash, a hang or a write; a leak at the end fails exitpaths.sh,
# signal.sh and e2e.sh, and here the leak check would add its time to each of the many start-ups.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
files=$desktop_work/files
mkdir -p "$files"
# Every due time in the files lies 12 hours ahead, so no mangled task falls due during the test.
safe=$(date -u -d "@$(($(date +%s) + 12 * 3600))" +%H:%M:%S)
"$mangle" "$files" "$count" "$seed" "$safe" || { echo "FAIL: $mangle failed"; exit 1; }

resumed=0
boxes=0
plain=0
mangled_boxes=0
powered_off=0
runs=0
# One run: <file> <expected: error|resume|plain|due|any>
run() {
    local file=$1 expect=$2 name=${1##*/} box code start before=$failures
    runs=$((runs + 1))
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$file" "$settings"
    start=$(desktop_now)
    desktop_mark_calls
    "$program" >"$desktop_work/program.log" 2>&1 &
    local pid=$!
    desktop_track "$pid"
    if ! desktop_wait 30 tray_or_ended "$pid"; then
        fail "$name: no tray icon within 30 s"
    fi
    if [ "$expect" = error ]; then
        if box=$(desktop_wait 15 error_box); then
            answer_error_box "$name" "$box"
            boxes=$((boxes + 1))
        else
            fail "$name: no error box for a non-numeric sd_daily"
        fi
    elif box=$(error_box); then
        if [ "$expect" = any ]; then
            answer_error_box "$name" "$box"
            mangled_boxes=$((mangled_boxes + 1))
        else
            fail "$name: an unexpected box ($box) for a file that must start '$expect'"
        fi
    fi
    case $expect in
    resume)
        resumed=$((resumed + 1))
        icon_blinks 10 || fail "$name: the tray icon shows no countdown for a daily task"
        ;;
    plain)
        plain=$((plain + 1))
        if icon_blinks 5; then fail "$name: a countdown runs for a file without a daily task"; fi
        ;;
    esac

    if [ "$expect" = due ]; then
        # The daily task falls due within seconds: the program asks the mock logind and ends itself.
        if desktop_wait 40 desktop_ended "$pid"; then
            if desktop_called PowerOff; then
                echo "$name: the resumed task ran, PowerOff called, the program ended by itself"
                powered_off=$((powered_off + 1))
            else
                fail "$name: ended without a PowerOff call"
            fi
        else
            fail "$name: the task due now did not end the program within 40 s"
        fi
    elif desktop_ended "$pid"; then
        if desktop_called PowerOff; then
            echo "$name: the program ended by itself through PowerOff (a task due right then)"
            powered_off=$((powered_off + 1))
        else
            fail "$name: the program ended before SIGTERM"
        fi
    fi
    kill -TERM "$pid" 2>/dev/null
    desktop_wait 15 desktop_ended "$pid" || fail "$name: still running 15 s after SIGTERM"
    wait "$pid"
    code=$?
    [ "$code" -eq 0 ] || fail "$name: exit code $code"
    if desktop_sanitizer_report "$desktop_work/program.log"; then
        fail "$name: sanitizer report:"
        grep -E -m 5 -A 5 "$desktop_sanitizer_pattern" "$desktop_work/program.log"
    fi
    cmp -s "$file" "$settings" || fail "$name: the settings file changed"
    [ "$(ls -A "$folder")" = registry.reg ] || fail "$name: start-up left files beside it: $(ls -A "$folder" | tr '\n' ' ')"
    desktop_wait 10 no_tray_icon || fail "$name: the tray icon stayed after the end"
    [ "$failures" -eq "$before" ] || { echo "== $name ($expect), $(since "$start") s:"; tail -n 20 "$desktop_work/program.log"; }
}

begin=$(desktop_now)
if [ "$share_index" = 0 ]; then
    # First a daily task due 12 s from now: the real start-up resumes it and it runs.
    desktop_write_daily_task "$(($(date +%s) + 12))" 1
    cp "$settings" "$files/h-due-now.reg"
    run "$files/h-due-now.reg" due
fi
line=0
while read -r name expect; do
    line=$((line + 1))
    [ $(((line - 1) % shares)) = "$share_index" ] || continue
    run "$files/$name" "$expect"
    [ "$failures" -lt 5 ] || { echo "stopping after $failures failures"; break; }
done <"$files/expected.txt"

echo "$runs start-ups (share $share of $count mangled files, seed $seed, and $(($(grep -c '^h-' "$files/expected.txt") + 1)) made by hand) in $(since "$begin") s:" \
    "of the hand-made, $resumed resumed a task, $boxes showed the error box, $plain started plain;" \
    "$mangled_boxes mangled files showed the error box; $powered_off ran a task due then"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
# The hand-made files, over all the shares, reach every start-up path.
for kind in error resume plain; do
    grep -q "^h-.* $kind\$" "$files/expected.txt" || { echo "FAIL: no hand-made file for the path '$kind'"; exit 1; }
done
[ "$runs" -gt 0 ] || { echo "FAIL: share $share held no file"; exit 1; }
echo PASS
