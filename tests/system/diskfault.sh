#!/usr/bin/env bash
# Settings that cannot be written while the program runs, on a private desktop: the settings folder is
# a small tmpfs in a private mount namespace. First the tmpfs is filled to the last byte and a daily
# task is set through the schedule dialog; then the folder is made read-only and the options dialog is
# confirmed. Each time a warning box must come up after the dialog has closed, the settings file must
# stay as it was and the program must go on; the task must still count down. SIGTERM ends it: exit 0,
# no sanitizer report.
#   diskfault.sh <program> <logind template>
set -u
program=$1
template=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
desktop_in_private_mounts "$0" "$@"

title="Vesperon 2.1"
folder=${XDG_CONFIG_HOME:?}/Vesperon
settings=$folder/registry.reg
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
stop() {
    fail "$*"
    echo "== program output"
    cat "$desktop_work/program.log"
    exit 1
}

# A message box of ours: a visible window with our caption that is none of our other windows (splash,
# main window, tray icon, schedule dialog, options dialog).
message_box() { desktop_other_window "$title" vesperon 224x161 360x211 22x22 620x433 279x205; }
no_message_box() { ! message_box >/dev/null; }
# The status strip of the main window (shown while a task counts down), as a picture file. A capture
# that fails, or gives a picture of another size, ends the test naming the step: it must never pass
# for a change on the screen.
status_strip() {  # <window> <file> <step>
    local size
    import -window "$1" -crop 336x18+1+188 +repage "$2" 2>"$desktop_work/capture.log" ||
        stop "capturing $3 failed: import exited with $?: $(cat "$desktop_work/capture.log")"
    size=$(identify -format '%wx%h' "$2" 2>&1) || stop "capturing $3 failed: identify: $size"
    [ "$size" = 336x18 ] || stop "capturing $3 failed: the picture is $size, not 336x18"
}
# The warning box, once the dialog of that size has closed; answered.
expect_warning_after() {  # <dialog WxH> <case> <dialog> <what failed>
    local box
    if box=$(desktop_wait 10 message_box); then
        desktop_window_gone "$title" "$1" || fail "$3 is still open under the warning"
        echo "$2: warning box $box after $3 closed"
        timeout 5 xdotool windowfocus --sync "$box" && xdotool key --clearmodifiers Return
        desktop_wait 10 no_message_box || fail "the warning box did not close when answered"
    else
        fail "no warning box after $4"
    fi
}
# Whether two captures differ; a comparison that cannot be made ends the test naming the step.
differ() {  # <picture> <picture> <step>
    local pixels code
    pixels=$(compare -metric AE "$1" "$2" null: 2>&1)
    code=$?
    [[ $code -le 1 && $pixels =~ ^[0-9]+$ ]] || stop "comparing $3 failed: compare exited with $code: $pixels"
    [ "$pixels" != 0 ]
}

desktop_start "$template"

mkdir -p "$folder"
mount -t tmpfs -o size=64k,mode=0700 tmpfs "$folder" || { echo "FAIL: cannot mount a tmpfs on $folder"; exit 1; }
cat >"$settings" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Vesperon\Version 2.1]
"sd_time"="06:30:00"
"sd_force"="0"
"sd_poweroff"="1"
"sd_daily"="0"
"sd_task"="2"
"opt_sounds"="0"
"opt_warn"="1"
"opt_autoload"="1"
REG
cp "$settings" "$desktop_work/registry.before"
# Filled to the last byte: whole pages first, then single bytes until nothing more goes in.
dd if=/dev/zero of="$folder/filler" bs=4096 2>/dev/null
dd if=/dev/zero of="$folder/filler.tail" bs=1 2>/dev/null
if dd if=/dev/zero of="$folder/one-more" bs=1 count=1 2>/dev/null && [ -s "$folder/one-more" ]; then
    echo "FAIL: the tmpfs still takes bytes"
    exit 1
fi
rm -f "$folder/one-more"
echo "settings folder: a tmpfs of $(df --output=size -k "$folder" | tail -1 | tr -d ' ') KiB, $(df --output=avail -B1 "$folder" | tail -1 | tr -d ' ') bytes free"

"$program" >"$desktop_work/program.log" 2>&1 &
pid=$!
desktop_track "$pid"
desktop_wait 30 desktop_tray_has vesperon || stop "no tray icon within 30 s"
# Start-up ends when the splash has come and gone (its end hides the main window).
desktop_wait 30 desktop_visible_window "$title" 224x161 >/dev/null || stop "no splash"
desktop_wait 15 desktop_window_gone "$title" 224x161 || stop "the splash stayed"

# The main window from a double click on the tray icon.
icon=$(desktop_tray_icon vesperon)
read -r ix iy < <(echo "$icon" | awk '{ print $NF }' | sed 's/^+//; s/+/ /')
xdotool mousemove $((ix + 10)) $((iy + 10)) click --repeat 2 --delay 80 1
main=$(desktop_wait 10 desktop_visible_window "$title" 360x211) || stop "the main window did not open from the tray"
xdotool mousemove 1000 700
status_strip "$main" "$desktop_work/strip-idle.png" "the idle status strip"

# 1. Full disk: an everyday task through the schedule dialog (Alt+S; the day list two steps down; Enter).
timeout 5 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+s
sched=$(desktop_wait 10 desktop_visible_window "$title" 620x433) || stop "Alt+S did not open the schedule dialog"
timeout 5 xdotool windowfocus --sync "$sched"
xdotool key --delay 100 Tab Tab Tab Down Down Return
expect_warning_after 620x433 "full disk" "the schedule dialog" "the task could not be saved on a full disk"
desktop_window_gone "$title" 620x433 || fail "the schedule dialog stayed open"
desktop_ended "$pid" && stop "the program ended"
cmp -s "$desktop_work/registry.before" "$settings" || fail "registry.reg changed on the full disk"
# The task counts down: the status strip has come and its countdown moves.
sleep 0.5
status_strip "$main" "$desktop_work/strip-1.png" "the status strip after OK"
sleep 1.5
status_strip "$main" "$desktop_work/strip-2.png" "the status strip 1.5 s later"
differ "$desktop_work/strip-idle.png" "$desktop_work/strip-1.png" "the idle strip with the strip after OK" ||
    fail "the main window shows no task after OK"
differ "$desktop_work/strip-1.png" "$desktop_work/strip-2.png" "the strip after OK with the one 1.5 s later" ||
    fail "the task does not count down"

# 2. Read-only folder: the options dialog (Alt+N, Enter).
rm -f "$folder/filler" "$folder/filler.tail"
mount -o remount,ro "$folder" || stop "cannot remount $folder read-only"
if touch "$folder/probe" 2>/dev/null; then stop "$folder is still writable"; fi
timeout 5 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+n
options=$(desktop_wait 10 desktop_visible_window "$title" 279x205) || stop "Alt+N did not open the options dialog"
timeout 5 xdotool windowfocus --sync "$options"
xdotool key --clearmodifiers Return
expect_warning_after 279x205 "read-only folder" "the options dialog" "the options could not be saved in a read-only folder"
desktop_ended "$pid" && stop "the program ended"
cmp -s "$desktop_work/registry.before" "$settings" || fail "registry.reg changed in the read-only folder"
# Beside the file only its lock file may be left (no temporary file).
left=$(ls -A "$folder" | grep -vx -e registry.reg -e registry.reg.lock)
[ -z "$left" ] || fail "files left in the settings folder: $(echo "$left" | tr '\n' ' ')"

kill -TERM "$pid"
desktop_wait 15 desktop_ended "$pid" || stop "still running 15 s after SIGTERM"
wait "$pid"
code=$?
echo "ended by SIGTERM with exit code $code"
[ "$code" -eq 0 ] || fail "exit code $code, not 0"
if desktop_sanitizer_report "$desktop_work/program.log"; then
    fail "sanitizer report"
fi
if [ "$status" -ne 0 ]; then
    echo "== program output"
    cat "$desktop_work/program.log"
fi
[ "$status" -eq 0 ] && echo PASS
exit "$status"
