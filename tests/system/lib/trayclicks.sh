# shellcheck shell=bash
# The steps of tests/system/realtrays.sh: the program on a host of lib/hosts.sh or lib/shells.sh,
# seen and clicked as a person sees and clicks it. Source it after those, with program, kind and
# (after hosts_start_*) the session set up. Every wait is bounded; every tool that fails (a
# screenshot, swaymsg, xprop) fails the test naming it, never reads as "not shown".

failures=0
platform=xcb
[ "$kind" = sway ] && platform=wayland
shots=${VESPERON_SHOTS:-$desktop_work/shots}
mkdir -p "$shots"

fail() { echo "FAIL: $kind: $*"; failures=$((failures + 1)); }
stop() {
    echo "FAIL: $kind: $*"
    failures=$((failures + 1))
    hosts_screenshot "$shots/$kind-at-failure.png" 2>/dev/null
    echo "== vesperon --status: $(hosts_cmd env ASAN_OPTIONS=detect_leaks=0 "$program" --status 2>&1)"
    echo "== settings"
    cat "$config/Vesperon/registry.reg" 2>/dev/null
    echo "== program output"
    tail -n 40 "$desktop_work"/program*.log 2>/dev/null
    exit 1
}
shot() {  # <name>: a screenshot kept in $shots
    hosts_screenshot "$shots/$kind-$1.png" || stop "no screenshot \"$1\" (the tool's reason above)"
}

tray_trace() {  # what the program saw of the trays and did with its window, for a failure's reader
    echo "== the program's tray trace"
    grep -h ' vesperon.tray: ' "$desktop_work"/program*.log 2>/dev/null | tail -n 30
}

keep_shots() {  # at exit: screenshots stay on failure (or with VESPERON_KEEP_SHOTS=1)
    if [ "$failures" -gt 0 ] || [ "${VESPERON_KEEP_SHOTS:-0}" = 1 ]; then
        [ -n "${VESPERON_SHOTS:-}" ] && echo "screenshots: $shots/$kind-*.png"
    else
        rm -f "$shots/$kind"-*.png
    fi
}

config=$XDG_CONFIG_HOME
[ -n "$hosts_user" ] && config=$desktop_work/user/config

store_task() {  # <seconds>: a daily task due that many seconds from now; its moment in due
    due=$(($(date +%s) + $1))
    XDG_CONFIG_HOME=$config desktop_write_daily_task "$due" 1
    [ -n "$hosts_user" ] && chown -R "$hosts_uid:$hosts_gid" "$config/Vesperon"
}

start_program() {  # <name> [VAR=value...]
    local name=$1
    shift
    [ "$kind" = sway ] && sway_events_mark
    hosts_spawn "$name" env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM="$platform" \
        QT_LOGGING_RULES="vesperon.tray.debug=true" QT_MESSAGE_PATTERN="%{time process} %{category}: %{message}" \
        "$@" "$program"
    pid=$hosts_pid
}

registered() { hosts_sni wait-pid "$pid" "$1" >/dev/null; }

exit_code() {  # <seconds>: waits for the program; its exit code in code
    desktop_wait "$1" desktop_ended "$pid" || return 1
    wait "$pid"
    code=$?
}

# --- windows

sway_nodes() {  # prints "name visible focused WxH" of every window in sway's tree
    local tree
    tree=$(hosts_cmd swaymsg -t get_tree) || stop "swaymsg could not read sway's tree"
    "$desktop_python" -c '
import json, sys
def walk(n):
    if n.get("name") and n.get("type") in ("con", "floating_con"):
        r = n["window_rect"]
        print("%s|%s|%s|%dx%d" % (n["name"], n.get("visible"), n.get("focused"), r["width"], r["height"]))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' <<<"$tree"
}

# Sway's window events, kept from the first start on: the splash is up for about two seconds,
# which a busy machine can let fall between two reads of the tree.
sway_events_mark() {
    if [ -z "${sway_events_pid:-}" ]; then
        hosts_spawn sway-events stdbuf -oL swaymsg -r -m -t subscribe '["window"]'
        sway_events_pid=$hosts_pid
        # It prints nothing until the first event: connected to sway's socket is as ready as it shows.
        hosts_await swaymsg "$sway_events_pid" 10 eval '[ -n "$(find /proc/$sway_events_pid/fd -lname "socket:*" 2>/dev/null)" ]'
    fi
    sway_events_from=$(stat -c %s "$desktop_work/sway-events.log")
}

sway_event_seen() {  # <WxH>: since the mark, sway told of a window of ours of that size
    "$desktop_python" -c '
import json, sys
size, path, start = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(path, "rb") as f:
    f.seek(start)
    text = f.read().decode(errors="replace")
decoder, i = json.JSONDecoder(), 0
while True:
    while i < len(text) and text[i].isspace():
        i += 1
    if i >= len(text):
        sys.exit(1)
    try:
        event, i = decoder.raw_decode(text, i)
    except ValueError:
        sys.exit(1)  # an event still being written
    c = event.get("container") if isinstance(event, dict) else None
    if c and c.get("name") == "Vesperon 2.1" and "%dx%d" % (c["window_rect"]["width"], c["window_rect"]["height"]) == size:
        sys.exit(0)' "$1" "$desktop_work/sway-events.log" "$sway_events_from"
}

window_shown() {  # <WxH>: a visible window of ours of that size
    case $kind in
    *-wayland) shells_windows | grep -q "^Vesperon 2.1|[^|]*|false|true|[^|]*|[-0-9]* [-0-9]* ${1/x/ }\$" ;;
    sway) sway_nodes | grep -q "^Vesperon 2.1|True|.*|$1\$" ;;  # its Xwayland windows too
    *) desktop_visible_window "Vesperon 2.1" "$1" >/dev/null ;;
    esac
}
main_shown() { window_shown 360x211; }

# The splash came and went: the window is then where start-up leaves it (the same step hides the
# splash and sends the window away; a click before it is undone by it).
await_splash() {
    local came=(window_shown 224x161)
    [ "$kind" = sway ] && came=(eval 'window_shown 224x161 || sway_event_seen 224x161')
    desktop_wait 30 "${came[@]}" || stop "no splash within 30 s"
    case $kind in
    *-wayland) splash_at=$(shells_windows | awk -F'|' '$1 == "Vesperon 2.1" && $6 ~ / 224 161$/ { split($6, r, " "); print r[1] "," r[2]; exit }') ;;
    esac
    desktop_wait 15 eval '! window_shown 224x161' || stop "the splash was still shown 15 s after it came"
}

# GNOME's own view of the main window: "minimized|shown|focused" (true or false each)
gnome_main() { shells_windows | awk -F'|' '$1 == "Vesperon 2.1" && $6 ~ / 360 211$/ { print $3 "|" $4 "|" $5; exit }'; }
gnome_main_is() { [ "$(gnome_main)" = "$1" ]; }

main_window_id() { desktop_visible_window "Vesperon 2.1" 360x211 || xwininfo -root -tree | awk '/"Vesperon 2\.1": \("vesperon" "vesperon"\)  360x211\+/ { print $1; exit }'; }

main_iconic() {
    local id state
    id=$(xwininfo -root -tree | awk '/"Vesperon 2\.1": \("vesperon" "vesperon"\)  360x211\+/ { print $1; exit }')
    [ -n "$id" ] || return 1
    state=$(xprop -id "$id" WM_STATE) || stop "xprop could not read the window's WM_STATE"
    grep -q Iconic <<<"$state"
}

key() {  # <modifier+key> to the main window, given the keyboard first as a click on it would
    if [ "$platform" = wayland ]; then
        hosts_cmd swaymsg '[title="^Vesperon 2\.1$"] focus' >/dev/null || stop "swaymsg could not focus the window"
        # A keyboard that comes into being: the program needs a moment to take it before the keys.
        hosts_cmd wtype -s 500 -M "${1%%+*}" "${1#*+}" -m "${1%%+*}" || stop "wtype could not type $1"
    else
        xdotool windowactivate --sync "$(main_window_id)" 2>/dev/null
        xdotool key --clearmodifiers "$1" || stop "xdotool could not type $1"
    fi
}

# Another program's window, in front and focused, before the warning.
other_program_in_front() {
    [ "$platform" = wayland ] && return 0  # sway: the window it tiles is checked as shown
    hosts_spawn another-program xev -name "Another program" -geometry 600x450+212+160
    other_pid=$hosts_pid
    desktop_wait 10 eval 'other_window=$(desktop_visible_window "Another program" 600x450)' ||
        stop "xev (another program's window) did not show"
    xdotool windowactivate --sync "$other_window" 2>/dev/null || xdotool windowraise "$other_window"
}

main_above_other() {  # X11: in the stacking order, our main window above the other program's
    local stacking ours id i=0 above=0 below=0
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING) || stop "xprop could not read the window stacking"
    ours=$(main_window_id) || return 1
    # Client windows bottom to top: ours must come after the other program's.
    for id in $(tr ',' ' ' <<<"${stacking#*#}"); do
        i=$((i + 1))
        [ $((id)) = $((other_window)) ] && below=$i
        [ $((id)) = $((ours)) ] && above=$i
    done
    [ "$below" -gt 0 ] && [ "$above" -gt "$below" ]
}

# --- the icon, the menu

find_icon() {  # sets icon_x icon_y icon_w icon_h icon_kind
    local out rc
    out=$(hosts_icon)
    rc=$?
    [ "$rc" = 2 ] && stop "no screenshot to find the icon in"
    [ "$rc" = 0 ] || return 1
    read -r icon_x icon_y icon_w icon_h icon_kind <<<"$out"
}
await_icon() { desktop_wait "$1" find_icon; }

rest_on_icon() {
    find_icon || stop "the icon is not on screen"
    hosts_move $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) || stop "the pointer could not be moved"
}

click_icon() {  # <button> [count]
    find_icon || stop "the icon is not on screen to click"
    hosts_pointer $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) "$@" || stop "the pointer could not click"
}

x_popups() {  # ids of viewable top-level windows smaller than 500 x 400 (a menu, a popup)
    # No X display of ours: the menu is read from the shell or the screen.
    case $kind in *-wayland | sway) return 0 ;; esac
    xwininfo -root -children | awk '/^     0x/ { split($0, a, "  "); for (i in a) if (a[i] ~ /^[0-9]+x[0-9]+\+/) { split(a[i], s, "[x+]"); if (s[1] < 500 && s[2] < 400 && s[1] > 40) print $1 } }' |
        while read -r id; do desktop_viewable "$id" && echo "$id"; done
}

# The menu on screen after a right click on the icon: menu_rows holds "label|on or off|x y w h"
# per entry (the separator is no entry), as the host drew it.
read_menu() {
    menu_rows=""
    case $kind in
    gnome*) menu_rows=$(shells_gnome menu) || stop "gnome.py could not read the shell's menu" ;;
    sway) read_drawn_menu "$(sway_menu_box)" ;;
    plasma-wayland)  # plasmashell's menu: a window of its own without a title
        read_drawn_menu "$(shells_kwin_windows | awk -F'|' '$1 == "" && $2 == "plasmashell" { print $6; exit }')" ;;
    *)
        local id box
        for id in $(x_popups); do
            grep -qx "$id" <<<"$popups_before" && continue
            box=$(desktop_window_box "$id")
            read_drawn_menu "$box"
            break
        done
        ;;
    esac
    [ -n "$menu_rows" ]
}

read_drawn_menu() {  # <x y w h>: the menu's rows from a screenshot; our entries in their order
    [ -n "$1" ] || return 1
    local x y w h shot=$desktop_work/menu.png rows labels=(Restore Minimize Exit) i=0 cy height state
    read -r x y w h <<<"$1"
    hosts_screenshot "$shot" || stop "no screenshot of the menu"
    rows=$("$desktop_python" "$hosts_screen_py" rows "$shot" "$x" "$y" "$w" "$h") || stop "screen.py could not read the menu"
    [ "$(wc -l <<<"$rows")" = 3 ] || { menu_rows=""; menu_problem="the menu shows these rows: $(tr '\n' ';' <<<"$rows")"; return 1; }
    while read -r cy height state; do
        menu_rows+="${labels[i]}|$state|$x $((cy - height / 2)) $w $height"$'\n'
        i=$((i + 1))
    done <<<"$rows"
}

sway_menu_box() {  # waybar's menu: what changed right of the main window, left of the icon (hovered)
    local after=$desktop_work/menu-after.png
    hosts_screenshot "$after" || stop "no screenshot of the menu"
    compare -metric AE -fuzz 8% "$desktop_work/menu-before.png" "$after" -compose src "$desktop_work/menu-diff.png" 2>/dev/null
    convert "$desktop_work/menu-diff.png" -alpha off -crop 300x400+700+0 +repage -fill black +opaque '#f1001e' -trim \
        -format '%w %h %X %Y' info: 2>/dev/null | awk '$1 > 30 && $2 > 30 { print 700 + $3, $4, $1, $2 }'
}

open_menu() {
    popups_before=$(x_popups)
    [ "$kind" = sway ] && { hosts_screenshot "$desktop_work/menu-before.png" || stop "no screenshot before the menu"; }
    menu_problem="no menu appeared"
    click_icon 3
    desktop_wait 5 read_menu
}

close_menu() {
    case $kind in
    gnome-wayland) gnome_keys Escape ;;
    plasma-wayland) hosts_pointer 640 120 1 ;;  # a click beside it, on the desktop
    sway) hosts_pointer 500 700 1 ;;  # a click beside it, on the empty desktop
    *) xdotool key Escape ;;
    esac
    desktop_wait 5 eval '! read_menu' || fail "the menu stayed open after Escape"
}

menu_states() {  # "Restore=on Minimize=off Exit=on" (GNOME: "Open Vesperon=on ..."), without the time-left line
    awk -F'|' '$1 != "" && $1 !~ / in [0-9]+:[0-9][0-9]:[0-9][0-9]$/ { out = out (out ? " " : "") $1 "=" $2 } END { print out }' <<<"$menu_rows"
}
menu_time_left() { awk -F'|' '$1 ~ / in [0-9]+:[0-9][0-9]:[0-9][0-9]$/ { print $1 "|" $2; exit }' <<<"$menu_rows"; }

check_menu() {  # <expected, as elsewhere> <when> [keep-open]
    local want=$1 states
    # Where a click opens the menu, its first entry is always there to open the window.
    case $kind in gnome | gnome-wayland) want=$(sed -E 's/Restore=(on|off)/Open Vesperon=on/' <<<"$want") ;; esac
    open_menu || { shot no-menu; stop "a right click on the icon showed no menu ($menu_problem)"; }
    states=$(menu_states)
    [ "$states" = "$want" ] && echo "menu $2, as drawn: $states" || fail "menu $2: $states, expected $want"
    menu_first_line=$(menu_time_left)
    [ -z "$menu_first_line" ] || echo "  its first line: $menu_first_line"
    [ "${3:-}" = keep-open ] || close_menu
}

choose_in_menu() {  # <label>: clicks that entry of the open menu
    local row x y w h
    row=$(grep -m 1 "^$1|" <<<"$menu_rows") || { fail "no entry \"$1\" in the menu: $(menu_states)"; return 1; }
    read -r x y w h <<<"${row##*|}"
    hosts_pointer $((x + w / 2)) $((y + h / 2)) 1
}

# One left click: the window on every host but GNOME's, whose click opens the menu; there its
# first entry, "Open Vesperon", opens the window.
open_by_click() {
    popups_before=$(x_popups)
    click_icon 1
    if [ "$kind" = gnome ]; then
        desktop_wait 5 read_menu || { shot no-menu; fail "one left click showed no menu"; return 1; }
        echo "one left click opened the menu: $(menu_states)"
        shot left-click-menu
        choose_in_menu "Open Vesperon" || return 1
    fi
    desktop_wait 10 main_shown || return 1
    echo "one left click$([ "$kind" = gnome ] && echo ', then "Open Vesperon",') shows the main window"
    shot left-click
}

# --- the notification (every call on the session bus to the server, from dbus-monitor)

notes() { hosts_calls_to org.freedesktop.Notifications; }
notified() { notes | grep -q '\.Notify '; }
withdrawn() { notes | grep -q '\.CloseNotification '; }

plasma_windows() {  # "id x y w h type" of each viewable window of plasmashell (type: NOTIFICATION, TOOLTIP...)
    local id x y w h type
    xwininfo -root -tree | awk '/\("plasmashell" "plasmashell"\)/ {
        split($(NF-1), s, "[x+]"); split(substr($NF, 2), p, "+"); print $1, p[1], p[2], s[1], s[2] }' |
        while read -r id x y w h; do
            desktop_viewable "$id" || continue
            type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/.*= //; s/_KDE_NET_WM_WINDOW_TYPE_//g; s/_NET_WM_WINDOW_TYPE_//g; s/ //g')
            echo "$id $x $y $w $h ${type:-none}"
        done
}

plasma_popup_box() {
    if [ "$kind" = plasma-wayland ]; then  # a titled window of the shell, not the panel or the desktop
        shells_kwin_windows | awk -F'|' '$1 == "Plasma" && $2 == "org.kde.plasmashell" {
            split($6, r, " "); if (r[3] < 600 && r[4] < 300 && r[4] > 60) { print $6; exit } }'
        return
    fi
    plasma_windows | awk '$6 ~ /NOTIFICATION/ { print $2, $3, $4, $5; exit }'
}

notification_cancel_xy() {  # prints "x y" of the Cancel button the host drew
    case $kind in
    gnome*)
        local banner
        banner=$(shells_gnome banner) || return 1
        awk -F'|' '$1 == "button" && $2 == "Cancel" { split($3, b, " "); print b[1] + int(b[3] / 2), b[2] + int(b[4] / 2); exit }' <<<"$banner"
        ;;
    plasma*)
        local x y w h shot=$desktop_work/popup.png
        read -r x y w h < <(plasma_popup_box) || return 1
        hosts_screenshot "$shot" || stop "no screenshot of the notification"
        "$desktop_python" "$hosts_screen_py" last-word "$shot" "$x" $((y + h - 36)) "$w" 34
        ;;
    *) return 1 ;;
    esac
}

click_notification_cancel() {
    local x y
    case $kind in
    gnome* | plasma*)
        desktop_wait 10 eval 'read -r x y < <(notification_cancel_xy) && [ -n "$x" ]' || { shot no-cancel; return 1; }
        shot notification
        hosts_pointer "$x" "$y" 1 && echo "clicked Cancel in the notification the host drew, at $x,$y"
        ;;
    *)  # python-dbusmock's server draws nothing: the click is sent on its behalf
        hosts_notification_action "$(hosts_notifications | grep -c "Notify ")" cancel >/dev/null &&
            echo "Cancel invoked in the mock notification server (it draws nothing to click)"
        ;;
    esac
}

# Plasma's tooltip sits above the icon, where its notifications come: with the pointer resting on
# the icon, no window of the panel but the notification may lie over its Cancel.
cancel_uncovered() {
    [ "$kind" = plasma ] || return 0
    local x y covering
    desktop_wait 10 eval 'read -r x y < <(notification_cancel_xy) && [ -n "$x" ]' || { fail "no Cancel found in the notification"; return 1; }
    covering=$(plasma_windows | awk -v px="$x" -v py="$y" '$6 !~ /NOTIFICATION|DESKTOP|DOCK/ &&
        px >= $2 && px < $2 + $4 && py >= $3 && py < $3 + $5 { print $1 " (" $6 ")" }')
    [ -z "$covering" ] && echo "nothing covers the notification's Cancel (the pointer on the icon)"
    [ -z "$covering" ]
}

# --- a task from the command line, and how it ends

schedule_in() {  # <seconds>: a shutdown task from the command line; the second --status shows in due
    hosts_monitor_mark
    desktop_mark_calls
    hosts_cmd env ASAN_OPTIONS=detect_leaks=0 "$program" --shutdown --in "$1s" >"$desktop_work/in.log" 2>&1 ||
        stop "vesperon --shutdown --in $1s was refused: $(cat "$desktop_work/in.log")"
    due=$(due_shown) || stop "vesperon --status --json shows no due moment"
}

await_warning() {  # the notification comes at the 30-second mark (not before), with Cancel
    local line at x y
    desktop_wait $((due - 25 - $(date +%s))) notified || stop "no notification by the 30-second mark"
    at=$(date +%s)
    [ "$at" -ge $((due - 31)) ] || fail "the notification came $((due - at)) s before the due moment"
    line=$(notes | grep -m 1 'Notify')
    grep -q '"cancel" "Cancel"' <<<"$line" || fail "the notification has no Cancel: $line"
    echo "notification: ${line#*.Notify }"
    case $kind in
    gnome*)
        desktop_wait 10 eval 'shells_gnome banner 2>/dev/null | grep -q "^This computer is Shutting down!|"' ||
            {
                shot no-banner
                fail "GNOME shows no banner of the warning: $(shells_gnome banner 2>&1)"
                grep -i 'error\|exception' "$desktop_work/gnome-shell.log" | tail -n 5  # the shell's own reason, if any
                shells_gnome trace 2>/dev/null | sed 's/^/message tray: /'
                return
            }
        shells_gnome banner | grep -q '^button|Cancel|' && echo "GNOME's banner shows it, with Cancel" ||
            fail "GNOME's banner has no Cancel: $(shells_gnome banner | tr '\n' ';')"
        ;;
    plasma-wayland)
        desktop_wait 10 eval 'read -r x y < <(notification_cancel_xy) && [ -n "$x" ]' &&
            echo "Plasma's popup shows it, with a button at its lower right ($x,$y)" ||
            { shot no-popup; fail "Plasma shows no popup with a button for the warning"; }
        ;;
    esac
}

left_alone() {  # the task runs at its due second: PowerOff False, exit code 0, the notice withdrawn
    desktop_wait $((due + 3 - $(date +%s))) desktop_called PowerOff || stop "no PowerOff by 3 s after the due moment"
    request_timing "$due"
    exit_code 5 || stop "still running 5 s after the request"
    [ "$code" = 0 ] && echo "the task ran: PowerOff False, exit code 0" || fail "exit code $code"
    if [ "${popup_dismissed:-0}" = 1 ]; then
        popup_dismissed=0
        withdrawn && fail "a notification closed by the user was withdrawn again"
    else
        withdrawn && echo "the notification was withdrawn" || fail "the notification was not withdrawn after the run"
    fi
}

dismiss_popup() {  # Plasma's notification closed by its close button, top right
    local x y w h
    read -r x y w h < <(plasma_popup_box) || stop "no popup to close"
    hosts_pointer $((x + w - 16)) $((y + 14)) 1 || stop "the pointer could not click"
    desktop_wait 5 eval '[ -z "$(plasma_popup_box)" ]' || { shot popup-stays; stop "the popup did not close"; }
    popup_dismissed=1
    echo "the popup closed by its close button"
}

cancel_in_notification() {  # Cancel clicked: withdrawn, no request by 2 s after the due moment
    click_notification_cancel || stop "could not click the notification's Cancel"
    desktop_wait 5 withdrawn && echo "Cancel in the notification withdrew it" || fail "the notification stayed after its Cancel"
    sleep $((due + 2 - $(date +%s)))
    desktop_ended "$pid" && stop "the program ended after its task was cancelled"
    [ -z "$(desktop_calls_since_mark | grep -E ' (PowerOff|Reboot|Halt|TerminateSession) ')" ] &&
        echo "no request by 2 s after the due moment, after the notification's Cancel" ||
        fail "a request was made after Cancel: $(desktop_calls_since_mark)"
}

# --- GNOME without a tray: keys and the Activities search

gnome_keys() { shells_gnome key "$@" || stop "gnome.py could not press $*"; }

minimise_by_keys() {  # Super+H, GNOME's key to minimise the focused window
    gnome_keys Super_L+h
    desktop_wait 5 gnome_main_is "true|false|false" || fail "Super+H did not minimise the window: $(gnome_main)"
}

search_shows_icon() {  # our icon among the overview's search results (below the search entry)
    local shot=$desktop_work/search.png
    hosts_screenshot "$shot" || stop "no screenshot of the overview"
    "$desktop_python" "$hosts_screen_py" icon "$shot" 0 90 1024 300 >/dev/null 2>&1
}

# Started again as the menu entry starts it: the running window comes forward (ShowWindow), no
# second copy and no "already running" box.
started_again() {
    local again
    hosts_monitor_mark
    hosts_spawn again vesperon
    again=$hosts_pid
    desktop_wait 15 desktop_ended "$again" || stop "vesperon started again did not end"
    wait "$again"
    [ $? = 0 ] || fail "vesperon started again: exit code not 0: $(cat "$desktop_work/again.log")"
    hosts_calls_to org.vesperon.Vesperon1 | grep -q 'ShowWindow' || fail "vesperon started again did not call ShowWindow"
    desktop_wait 5 gnome_main_is "false|true|true" && echo "started again (\"vesperon\"): the running window comes up, focused" ||
        fail "started again, the window did not come up: $(gnome_main)"
    [ "$(shells_windows | grep -c '|vesperon|')" = 1 ] || fail "another window of ours: $(shells_windows | grep vesperon)"
}

# --- timing

due_shown() {  # the due moment --status shows, in seconds since 1970
    local json
    json=$(hosts_cmd env ASAN_OPTIONS=detect_leaks=0 "$program" --status --json) || return 1
    date -d "$("$desktop_python" -c 'import json, sys; print(json.load(sys.stdin)["due"])' <<<"$json")" +%s
}

request_timing() {  # <due second>: the PowerOff came within [0, +1.0] s of it, not interactive
    local line offset
    line=$(desktop_calls_since_mark | grep -m 1 ' PowerOff ')
    [ "${line#* PowerOff }" = False ] || fail "PowerOff asked interactively: $line"
    offset=$(awk -v t="${line%% *}" -v d="$1" 'BEGIN { printf "%+.2f", t - d }')
    if awk -v o="$offset" 'BEGIN { exit !(o >= 0 && o <= 1.0) }'; then
        echo "PowerOff $offset s from the second shown as due"
    else
        fail "PowerOff $offset s from the second shown as due (allowed: 0 to +1.0)"
    fi
}
