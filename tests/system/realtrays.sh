#!/usr/bin/env bash
# The program on a real tray host (tests/system/lib/hosts.sh, lib/shells.sh), driven as a person
# drives it: the pointer clicks what the host drew (the icon found in a screenshot, the menu's rows,
# the notification's Cancel), xdotool under X, a virtual pointer under Wayland.
#   realtrays.sh <program> <logind template> <kind>
# Kinds: xfce (xfce4-panel's systray: StatusNotifier and XEmbed), lxqt (lxqt-panel's
# statusnotifier), sway (waybar in a headless sway; once more through Xwayland), plasma (KDE Plasma
# 5.27), gnome (GNOME 43 with the AppIndicator extension), gnome-stock (GNOME with no tray at all),
# gnome-wayland and plasma-wayland (the same shells as headless Wayland compositors). Plasma and
# GNOME show their own notifications; the others get python-dbusmock's server, which has nothing to
# click: its Cancel is invoked on its behalf.
# With a tray (login_run, then panel_first_run):
#   Run 1, the program before the panel (a login): it waits minimised (X) or shown (sway); the icon
#   comes with the panel; one left click opens the window (GNOME: the menu, whose "Open Vesperon"
#   does); the menu as drawn, with its states; a task from the command line; the warning brings the
#   window above another program, the notification carries Cancel; left alone the task ends in
#   PowerOff False within [0, +1] s of the second shown as due, exit code 0, notification withdrawn.
#   Run 2, the panel first: the stored daily task's notification, its Cancel clicked (no request
#   after the due moment); with the options dialog open the menu's states; Exit clicked: exit 0.
# Stock GNOME (stock_run): minimised, reached by Alt+Tab and the Activities search, brought forward
# by starting it again; the warning's window and banner, Cancel clicked; a task left alone.
# Wayland (wayland_run): natively, the window never opened comes at 30 seconds, the program's menu
# says so, the banner, the task carried out; once more through Xwayland.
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
shells_program_on_path "$program"  # "vesperon", as the menu entry and a launcher start it
hosts_monitor_early=1
"hosts_start_$kind" "$template"
# shellcheck source=lib/trayclicks.sh
. "$here/lib/trayclicks.sh"  # after the start: it reads the session's folders
case $kind in
plasma* | gnome*) ;;  # the shell's own notifications
*) hosts_start_notifications actions body body-markup ;;
esac
trap 'keep_shots; hosts_cleanup' EXIT

# --- With a tray. Run 1: a panel that comes after the program; the task left alone.
login_run() {
    hosts_panel_stop
    start_program program
    await_splash
    case $kind in
    sway)  # sway cannot minimise: without a tray the window stays shown, not minimised to nowhere
        desktop_wait 10 main_shown && echo "without a tray the window stays shown" ||
            fail "without a tray the window is not shown"
        ;;
    gnome) echo "(GNOME's shell is its window manager too: with it stopped nothing can minimise a window)" ;;
    *)
        desktop_wait 10 main_iconic && echo "without a tray the window waits minimised in the task bar" ||
            { fail "without a tray the window is not minimised"; tray_trace; }
        ;;
    esac
    hosts_panel_start
    registered 30 || stop "the program's item did not reach the panel started after it"
    desktop_wait 10 eval '! main_shown' && echo "the window went into the tray" ||
        { fail "the window stayed out of the tray"; tray_trace; }
    await_icon 30 || stop "the panel does not show the icon"
    echo "program first: the panel draws the icon at ${icon_w}x${icon_h} ($icon_kind)"
    shot icon-program-first

    open_by_click || stop "one left click did not open the main window"
    check_menu "Restore=off Minimize=on Exit=on" "with the window open"

    # A task from the command line, due at a whole second shown by --status; the pointer rests on
    # the icon (a tooltip must not cover the notification's Cancel) while another program is in front.
    schedule_in 40
    other_program_in_front
    rest_on_icon
    await_warning
    if [ "$kind" = sway ]; then
        # sway tiles it beside the others, and gives the focus only on the user's own activation.
        desktop_wait 5 main_shown && echo "at 30 seconds the window is shown (not focused: sway keeps the focus)" ||
            fail "at 30 seconds the window is not shown"
    else
        desktop_wait 5 main_above_other && echo "at 30 seconds the window came forward above another program" ||
            fail "at 30 seconds the window is not above the other program"
    fi
    shot warning
    cancel_uncovered || fail "something covers the notification's Cancel while the pointer rests on the icon"
    left_alone
    [ -n "${other_pid:-}" ] && kill "$other_pid"
}

# Run 2: the panel first; Cancel in the notification; a dialog open; Exit.
panel_first_run() {
    store_task 45
    # Marked before the start: on a busy machine the icon's checks below may outlast the 15 s
    # before the warning, and a notice sent before a later mark would read as none.
    hosts_monitor_mark
    desktop_mark_calls
    start_program program-2
    await_splash
    registered 30 || stop "the program's item did not register (panel up)"
    await_icon 30 || stop "the panel does not show the icon (panel first)"
    echo "shell first: the panel draws the icon at ${icon_w}x${icon_h}"
    shot icon-shell-first
    desktop_wait $((due - 25 - $(date +%s))) notified || stop "no notification by the 30-second mark"
    desktop_wait 5 main_shown && echo "at 30 seconds the window never opened in this run is shown" ||
        fail "at 30 seconds the window (never opened in this run) is not shown"
    cancel_in_notification
    key alt+n
    desktop_wait 10 window_shown 279x205 || { shot no-dialog; stop "the options dialog did not open"; }
    check_menu "Restore=off Minimize=off Exit=on" "with the options dialog open" keep-open
    shot dialog-menu
    choose_in_menu Exit || stop "could not click Exit in the menu"
    exit_code 10 || stop "Exit with the options dialog open did not end the program"
    [ "$code" = 0 ] && echo "Exit with a dialog open: exit code 0" || fail "exit code $code"
}

# sway: the same program through Xwayland registers, opens and exits.
sway_xwayland_run() {
    local display
    display=$(hosts_xwayland_display) || stop "sway has no Xwayland display"
    platform=xcb
    start_program program-xwayland DISPLAY="$display"
    await_splash
    registered 30 || stop "through Xwayland the item did not register"
    open_by_click || fail "through Xwayland one left click did not open the window"
    open_menu && choose_in_menu Exit || stop "through Xwayland could not click Exit"
    exit_code 10 || stop "through Xwayland Exit did not end the program"
    [ "$code" = 0 ] && echo "through Xwayland: registered, opened, Exit code 0" || fail "Xwayland exit code $code"
}

# --- Stock GNOME: no tray at all. The window waits minimised and is reached as any window is.
stock_run() {
    start_program program
    await_splash
    desktop_wait 10 gnome_main_is "true|false|false" && echo "no tray: the window waits minimised" ||
        fail "without a tray the window is not minimised: $(gnome_main)"
    shot stock-minimised
    gnome_keys Alt_L+Tab
    desktop_wait 5 gnome_main_is "false|true|true" && echo "Alt+Tab brings it up, focused" ||
        fail "Alt+Tab did not bring the window up: $(gnome_main)"
    shot stock-alt-tab
    minimise_by_keys
    gnome_keys Super_L
    desktop_wait 5 eval '[ "$(shells_gnome overview)" = true ]' || stop "Super did not open the Activities overview"
    gnome_keys v e s p e r o n
    desktop_wait 10 search_shows_icon || { shot no-search-result; stop "the Activities search shows no Vesperon"; }
    shot stock-search
    gnome_keys Return
    desktop_wait 5 gnome_main_is "false|true|true" && echo "Activities, \"vesperon\", Return: the window comes up, focused" ||
        fail "the Activities search did not bring the window up: $(gnome_main)"
    minimise_by_keys
    started_again

    # The warning reaches the user from the minimised window: above another program, the banner's
    # Cancel clicked; then a task left alone.
    minimise_by_keys
    # What the message tray does from here on, told if the banner does not come.
    shells_gnome trace install >/dev/null || stop "could not follow GNOME's message tray"
    schedule_in 34
    other_program_in_front
    await_warning
    desktop_wait 5 gnome_main_is "false|true|true" && echo "at 30 seconds the window comes up from minimised, focused" ||
        fail "at 30 seconds the window is not up: $(gnome_main)"
    desktop_wait 5 main_above_other && echo "above another program" || fail "the window is not above the other program"
    shot warning
    cancel_in_notification
    schedule_in 34
    await_warning
    left_alone
}

# --- Wayland: the warning's window, its banner and the task, natively and through Xwayland.
wayland_run() {
    platform=wayland
    start_program program
    await_splash
    echo "the splash was placed at $splash_at by the compositor"
    registered 30 || stop "the program's item did not register"
    await_icon 30 || stop "the panel does not show the icon"
    echo "natively: the panel draws the icon at ${icon_w}x${icon_h}"
    schedule_in 40
    await_warning
    desktop_wait 5 main_shown && echo "at 30 seconds the window never opened in this run appears" ||
        fail "at 30 seconds the window is not shown: $(shells_windows | grep Vesperon)"
    # Plasma's popup stays over the tray's menu: closed by its button, as a user would; the task goes on.
    [ "$kind" = plasma-wayland ] && dismiss_popup
    check_menu "Restore=off Minimize=on Exit=on" "during the warning (the program's own state)"
    # GNOME shows no tooltip: the menu's first line tells the time left.
    [ "$kind" = gnome-wayland ] && ! grep -Eq '^Shutdown in 0:00:[0-9]{2}\|off$' <<<"$menu_first_line" &&
        fail "GNOME's menu has no greyed time-left line first: $menu_first_line"
    shot warning
    left_alone

    platform=xcb
    start_program program-xwayland $(shells_xwayland_env)
    await_splash
    registered 30 || stop "through Xwayland the item did not register"
    schedule_in 35
    await_warning
    desktop_wait 5 main_shown && echo "through Xwayland: at 30 seconds the window appears" ||
        fail "through Xwayland at 30 seconds the window is not shown"
    shot warning-xwayland
    left_alone
}

case $kind in
gnome-stock) stock_run ;;
*-wayland) wayland_run ;;
*)
    login_run
    panel_first_run
    [ "$kind" = sway ] && sway_xwayland_run
    ;;
esac

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
