#!/usr/bin/env bash
# An accepted request ends the program exactly as Exit does, whatever is on the screen at the due
# moment: with a tray (trayer) or without (twm), the main window hidden, open or minimised, a dialog
# or a message box open. The real program runs a stored daily task against a mock logind; each state
# must end with PowerOff False, exit code 0 within 2 s of the request, no tray icon and no temporary
# files left.
#   exitstates.sh <program> <logind template>
set -u
program=$1
template=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/exitstates.XXXXXX") || exit 1
trap 'desktop_stop_all; rm -rf "$desktop_work"' EXIT
export TZ=UTC LC_ALL=C
unset LANG LANGUAGE LC_TIME
lead=14  # seconds from start to the due moment: start-up, then the state is set up

key() { xdotool key --clearmodifiers "$1"; }
window_of() { desktop_wait 10 program_window "$1" >/dev/null || program_fail "$2 did not open"; }
message_box() { desktop_other_window "$program_title" vesperon 360x211 224x161 620x433 22x22; }
main_window() { xwininfo -root -tree 2>/dev/null | awk '/"Vesperon 2\.1": \("vesperon" "vesperon"\)  360x211\+/ { print $1; exit }'; }

# Brings the main window up: from the tray, or from the task bar where twm keeps it iconic.
main_known() { [ -n "$(main_window)" ]; }
main_viewable() { desktop_viewable "$(main_window)"; }
open_main() {
    if desktop_panel_mapped; then
        program_icon_click 1 2
    else
        desktop_wait 10 main_known || program_fail "no main window to bring back from the task bar"
        xdotool windowmap "$(main_window)"
        desktop_wait 10 main_viewable || program_fail "the main window was not mapped again"
        xdotool windowfocus "$(main_window)"
    fi
    desktop_wait 10 program_main_shown || program_fail "the main window did not open"
    # Keys go where the focus is.
    desktop_wait 5 program_focused_on "$(main_window)" || program_fail "the main window has no keyboard focus"
}

set_up_state() {  # <state>
    case $1 in
    hidden) ;;
    open) open_main ;;
    schedule) open_main && key alt+s && window_of 620x433 "the schedule dialog" ;;
    options) open_main && key alt+n && window_of 279x205 "the options dialog" ;;
    refusal)
        open_main && key alt+s && window_of 620x433 "the schedule dialog"
        xdotool key --clearmodifiers ctrl+a
        xdotool type 99
        key Return
        desktop_wait 10 message_box >/dev/null || program_fail "no refusal box for hour 99"
        ;;
    esac
}

failures=0
check() {  # <message> <command...>
    local message=$1
    shift
    "$@" || { echo "FAIL: $tray, $state: $message"; failures=$((failures + 1)); }
}

run_case() {  # <tray|none> <state>
    tray=$1 state=$2
    echo "== $tray, $state"
    desktop_start_xvfb
    if [ "$tray" = tray ]; then desktop_start_trayer; else desktop_start_twm; fi
    desktop_start_bus "$template"
    rm -rf "${XDG_CONFIG_HOME:?}/Vesperon"
    due=$(($(date +%s) + lead))
    desktop_write_daily_task "$due" 1
    desktop_mark_calls
    program_start "$program"
    program_await_startup
    set_up_state "$state"
    [ "$(date +%s)" -lt "$due" ] || program_fail "the state was set up too late for the due moment"
    desktop_wait $((due + 8 - $(date +%s))) desktop_called PowerOff || program_fail "no PowerOff call by the due moment"
    local line asked
    line=$(desktop_calls_since_mark | grep -m 1 '^[0-9.]* PowerOff ')
    asked=${line%% *}
    check "PowerOff asked interactively: $line" [ "${line#* PowerOff }" = False ]
    if program_await_exit 2; then
        code=$program_code
        echo "ended $(awk -v a="$asked" -v b="$(desktop_now)" 'BEGIN { printf "%.2f", b - a }') s after the request, code $code"
        check "exit code $code" [ "$code" = 0 ]
    else
        echo "FAIL: $tray, $state: still running 2 s after the request was accepted"
        failures=$((failures + 1))
    fi
    local left
    left=$(program_await_gone 5) || check "5 s after the end, $left" false
    check "temporary files left: $(program_leftovers)" [ -z "$(program_leftovers)" ]
    desktop_stop_all
}

# VESPERON_EXITSTATES="tray:open none:hidden" runs only those.
for item in ${VESPERON_EXITSTATES:-tray:hidden tray:open tray:schedule tray:options tray:refusal none:hidden none:schedule}; do
    run_case "${item%%:*}" "${item#*:}"
done
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
