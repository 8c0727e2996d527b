#!/usr/bin/env bash
# The program on a real tray host (tests/system/lib/hosts.sh, lib/shells.sh), driven as a person
# drives it: the pointer clicks what the host drew (the icon found in a screenshot, the menu's rows,
# the notification's Cancel), xdotool under X, a virtual pointer under sway.
#   realtrays.sh <program> <logind template> xfce|lxqt|sway|plasma|gnome
# xfce4-panel's systray (StatusNotifier and XEmbed), lxqt-panel's statusnotifier, waybar in a
# headless sway (Wayland; once more through Xwayland), KDE Plasma 5.27 and GNOME 43 with the
# AppIndicator extension. Plasma and GNOME show their own notifications; the others get
# python-dbusmock's server, which has nothing to click: its Cancel is invoked on its behalf.
# Run 1, the program before the panel (a login): it waits minimised (X) or shown (sway); the icon
# comes with the panel; one left click opens the window (GNOME: the menu, whose "Open Vesperon"
# does); the menu as drawn, with its states; a task from the command line; the warning brings the
# window above another program, the notification carries Cancel; left alone the task ends in
# PowerOff False within [0, +1] s of the second shown as due, exit code 0, notification withdrawn.
# Run 2, the panel first: the stored daily task's notification, its Cancel clicked (no request
# after the due moment); with the options dialog open the menu's states; Exit clicked: exit code 0.
# Screenshots go to $VESPERON_SHOTS (kept on failure, or always with VESPERON_KEEP_SHOTS=1).
set -u
program=$1
template=$2
kind=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/hosts.sh
. "$here/lib/hosts.sh"
# shellcheck source=lib/shells.sh
. "$here/lib/shells.sh"

hosts_begin
hosts_monitor_early=1
"hosts_start_$kind" "$template"
# shellcheck source=lib/trayclicks.sh
. "$here/lib/trayclicks.sh"  # after the start: it reads the session's folders
case $kind in
plasma | gnome) ;;  # the shell's own notifications
*) hosts_start_notifications actions body body-markup ;;
esac
trap 'keep_shots; hosts_cleanup' EXIT

# --- Run 1: a panel that comes after the program; the task left alone.
hosts_panel_stop
start_program program
desktop_wait 15 splash_over || stop "the splash did not come and go within 15 s"
if [ "$kind" = sway ]; then
    # sway cannot minimise: without a tray the window stays shown, not minimised to nowhere.
    desktop_wait 10 main_shown && echo "without a tray the window stays shown" || fail "without a tray the window is not shown"
elif [ "$kind" = gnome ]; then
    echo "(GNOME's shell is its window manager too: with it stopped nothing can minimise a window)"
else
    desktop_wait 10 main_iconic && echo "without a tray the window waits minimised in the task bar" ||
        fail "without a tray the window is not minimised"
fi
hosts_panel_start
registered 30 || stop "the program's item did not reach the panel started after it"
desktop_wait 10 eval '! main_shown' && echo "the window went into the tray" || fail "the window stayed out of the tray"
await_icon 30 || stop "the panel does not show the icon"
echo "program first: the panel draws the icon at ${icon_w}x${icon_h} ($icon_kind)"
shot icon-program-first

open_by_click || stop "one left click did not open the main window"
check_menu "Restore=off Minimize=on Exit=on" "with the window open"

# A task from the command line, due at a whole second shown by --status; the pointer rests on the
# icon (a tooltip must not cover the notification's Cancel) while another program is in front.
hosts_cmd env ASAN_OPTIONS=detect_leaks=0 "$program" --shutdown --in 40s >"$desktop_work/in.log" 2>&1 ||
    stop "vesperon --shutdown --in 40s was refused: $(cat "$desktop_work/in.log")"
due=$(due_shown) || stop "vesperon --status --json shows no due moment"
other_program_in_front
rest_on_icon
hosts_monitor_mark
desktop_mark_calls
desktop_wait $((due - 25 - $(date +%s))) notified || stop "no notification by the 30-second mark"
line=$(notes | grep -m 1 'Notify')
grep -q '"cancel" "Cancel"' <<<"$line" || fail "the notification has no Cancel: $line"
echo "notification: ${line#*.Notify }"
desktop_wait 5 main_above_other && echo "at 30 seconds the window came forward above another program" ||
    fail "at 30 seconds the window is not above the other program"
shot warning
cancel_uncovered || fail "something covers the notification's Cancel while the pointer rests on the icon"
desktop_wait $((due + 3 - $(date +%s))) desktop_called PowerOff || stop "no PowerOff by the due moment"
request_timing "$due"
exit_code 5 || stop "still running 5 s after the request"
[ "$code" = 0 ] && echo "the task ran: PowerOff False, exit code 0" || fail "exit code $code"
withdrawn && echo "the notification was withdrawn" || fail "the notification was not withdrawn after the run"
[ -n "${other_pid:-}" ] && kill "$other_pid"

# --- Run 2: the panel first; Cancel in the notification; a dialog open; Exit.
store_task 45
start_program program-2
registered 30 || stop "the program's item did not register (panel up)"
desktop_wait 15 splash_over || stop "the splash did not come and go within 15 s"
await_icon 30 || stop "the panel does not show the icon (panel first)"
echo "shell first: the panel draws the icon at ${icon_w}x${icon_h}"
[ -n "${VESPERON_DEBUG:-}" ] && hosts_cmd env ASAN_OPTIONS=detect_leaks=0 "$program" --status
shot icon-shell-first
hosts_monitor_mark
desktop_mark_calls
desktop_wait $((due - 25 - $(date +%s))) notified || stop "no notification by the 30-second mark"
desktop_wait 5 main_shown || fail "at 30 seconds the window (never opened in this run) is not shown"
click_notification_cancel || stop "could not click the notification's Cancel"
desktop_wait 5 withdrawn && echo "Cancel in the notification withdrew it" || fail "the notification stayed after its Cancel"
sleep $((due + 2 - $(date +%s)))
desktop_ended "$pid" && stop "the program ended after its task was cancelled"
[ -z "$(desktop_calls_since_mark | grep -E ' (PowerOff|Reboot|Halt|TerminateSession) ')" ] &&
    echo "no request by 2 s after the due moment, after the notification's Cancel" ||
    fail "a request was made after Cancel: $(desktop_calls_since_mark)"
key alt+n
desktop_wait 10 window_shown 279x205 || { shot no-dialog; stop "the options dialog did not open"; }
check_menu "Restore=off Minimize=off Exit=on" "with the options dialog open" keep-open
shot dialog-menu
choose_in_menu Exit || stop "could not click Exit in the menu"
exit_code 10 || stop "Exit with the options dialog open did not end the program"
[ "$code" = 0 ] && echo "Exit with a dialog open: exit code 0" || fail "exit code $code"

# --- sway: the same program through Xwayland registers, opens and exits.
if [ "$kind" = sway ]; then
    display=$(hosts_xwayland_display) || stop "sway has no Xwayland display"
    platform=xcb
    start_program program-xwayland DISPLAY="$display"
    registered 30 || stop "through Xwayland the item did not register"
    desktop_wait 15 splash_over || stop "through Xwayland the splash did not come and go"
    open_by_click || fail "through Xwayland one left click did not open the window"
    open_menu && choose_in_menu Exit || stop "through Xwayland could not click Exit"
    exit_code 10 || stop "through Xwayland Exit did not end the program"
    [ "$code" = 0 ] && echo "through Xwayland: registered, opened, Exit code 0" || fail "Xwayland exit code $code"
fi

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
