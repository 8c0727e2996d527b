#!/usr/bin/env bash
# The tray on a real X server: trayer as the XEmbed tray host, then no host at all (twm only).
# Usage: tray.sh /path/to/vesperon. Runs inside tests/isolated.sh; ends only what it started.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"
desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/tray.XXXXXX") || exit 1
trap 'desktop_stop_all; rm -rf "$desktop_work"' EXIT
desktop_start_xvfb

# --- 1. With trayer as the tray host.
desktop_start_trayer
program_start "$app"
# The splash comes and goes; its end hides the main window in the same step.
program_await_startup
main_hidden() { ! program_main_shown; }
desktop_holds 2 main_hidden || program_fail "the main window is visible after the splash"
echo "after the splash only the tray icon is left (the main window stayed hidden for 2 s)"
program_icon_click 1 2
desktop_wait 10 program_main_shown || program_fail "a double click on the icon did not show the main window"
echo "double click shows the main window"
sleep 0.5
program_open_menu
program_menu_choose "$program_menu" 3
program_await_exit 5 || program_fail "Exit from the tray menu did not end the program"
code=$program_code
[ "$code" -eq 0 ] || program_fail "the program ended with $code"
left=$(program_await_gone 5) || program_fail "5 s after Exit, $left"
echo "menu Exit ends the program; its window and tray icon are gone"
desktop_stop_all
desktop_start_xvfb

# --- 2. No tray host: the window must stay reachable, minimised to the task bar.
desktop_start_twm
program_start "$app"
program_await_startup
main_window() { xwininfo -root -tree 2>/dev/null | awk '/"Vesperon 2\.1": \("vesperon" "vesperon"\)  360x211\+/ { print $1; exit }'; }
iconic() { xprop -id "$(main_window)" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
desktop_wait 10 iconic || program_fail "without a tray the main window is not minimised: $(xprop -id "$(main_window)" WM_STATE 2>&1)"
echo "without a tray the window is iconic, not withdrawn"
echo PASS
