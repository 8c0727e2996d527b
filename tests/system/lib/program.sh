# Driving the program under test on a private X desktop (lib/desktop.sh): its windows, its tray icon
# and the icon's menu, as a user reaches them with the mouse. Source it after lib/desktop.sh.
#
#   program_start <program>              starts it (output in $desktop_work/program.log); program_pid
#   program_window <WxH>                 prints the id of the program's visible window of that size
#   program_main_shown                   true while the 360 x 211 main window is visible
#   program_await_startup                waits for the tray icon (when a tray runs), the splash to
#                                         come and go; fails when start-up does not happen
#   program_icon_click <button> [count]  clicks the tray icon
#   program_open_menu                    right-clicks the icon; sets program_menu to the menu's id
#   program_menu_states <menu id>        prints the enabled state of each item: "on off on"
#   program_menu_choose <menu id> <n>    clicks the n-th item (1 Restore, 2 Minimize, 3 Exit)
#   program_await_exit <seconds>         waits for the program to end; sets program_code to its exit code
#   program_await_gone <seconds>         after the end: waits until no window of it is shown and its
#                                         tray icon has left the tray; prints what is left when not
#   program_focused_on <window id>       true while the keyboard focus is in that window
#   program_leftovers                    prints the program's temporary folders left behind
#
# Bash only; every wait is bounded.

program_title="Vesperon 2.1"
program_main_size=360x211
program_splash_size=224x161

program_start() {  # <program>
    "$1" >"$desktop_work/program.log" 2>&1 &
    program_pid=$!
    desktop_track "$program_pid"
}

program_window() { desktop_visible_window "$program_title" "$1"; }
program_main_shown() { program_window "$program_main_size" >/dev/null; }
program_splash_shown() { program_window "$program_splash_size" >/dev/null; }
program_splash_gone() { ! program_splash_shown; }
program_has_icon() { desktop_tray_has vesperon; }

# Not for use inside $(...): it must end the whole test.
program_fail() {
    echo "FAIL: $*"
    echo "== program output"
    cat "$desktop_work/program.log"
    exit 1
}

program_await_startup() {
    if desktop_panel_mapped; then
        desktop_wait 30 program_has_icon || program_fail "no tray icon within 30 s"
    fi
    desktop_wait 30 program_splash_shown || program_fail "no splash within 30 s"
    desktop_wait 15 program_splash_gone || program_fail "the splash is still shown 15 s later"
}

program_icon_centre() {
    desktop_tray_icon vesperon | awk '{ print $NF }' | sed 's/^+//; s/+/ /' |
        awk '{ print $1 + 11, $2 + 11 }'
}

program_icon_click() {  # <button> [count]
    local x y
    read -r x y < <(program_icon_centre)
    [ -n "$x" ] || program_fail "no tray icon to click"
    xdotool mousemove "$x" "$y" sleep 0.1 click --repeat "${2:-1}" --delay 120 "$1"
}

# The menu: a window of ours about 120 pixels wide that was not there before the click.
program_menu_window() {
    xwininfo -root -tree 2>/dev/null |
        awk '/^     0x.*\("vesperon" "vesperon"\)  1[0-9][0-9]x[0-9]+\+/ { print $1 }' |
        while read -r id; do desktop_viewable "$id" && echo "$id"; done | tail -n 1
}

program_open_menu() {
    program_icon_click 3
    for _ in $(seq 50); do
        program_menu=$(program_menu_window)
        [ -n "$program_menu" ] && return 0
        sleep 0.1
    done
    program_fail "the tray menu did not open"
}

# Reads the menu off the screen: each band of text rows is an item (the separator is thinner); an
# item is on when its text is dark, off when it is drawn grey.
program_menu_states() {  # <menu id>
    local shot=$desktop_work/menu.png w h
    import -window "$1" "$shot" 2>/dev/null || program_fail "could not take a picture of the tray menu"
    read -r w h < <(identify -format '%w %h' "$shot")
    convert "$shot" -crop "$((w - 8))x$((h - 4))+4+2" +repage -colorspace gray -depth 8 txt:- | awk -F'[,: ]+' '
        NR > 1 { v = $0; sub(/.*gray\(/, "", v); sub(/[%)].*/, "", v); y = $2
                 if (!(y in dark) || v + 0 < dark[y]) dark[y] = v + 0; if (y > last) last = y }
        END {
            for (y = 0; y <= last + 1; y++) {
                ink = (y in dark) && dark[y] < 235
                if (ink && start < 0) { start = y; low = 255 }
                if (ink && dark[y] < low) low = dark[y]
                if (!ink && start >= 0) { if (y - start > 3) out = out (out ? " " : "") (low < 110 ? "on" : "off"); start = -1 }
                if (y == 0) start = ink ? 0 : -1
            }
            print out
        }'
}

program_menu_choose() {  # <menu id> <item: 1 Restore, 2 Minimize, 3 Exit>
    local x y w h row
    read -r x y w h < <(desktop_window_box "$1")
    case $2 in 1) row=10 ;; 2) row=32 ;; *) row=$((h - 12)) ;; esac
    desktop_click_in "$1" $((w / 2)) "$row" || program_fail "the tray menu went away before the click"
}

# Not inside $(...): only this shell can reap the program, and a subshell's wait returns -1 when
# it finds the program ended but not yet reaped.
program_await_exit() {  # <seconds>
    program_code=
    desktop_wait "$1" desktop_ended "$program_pid" || return 1
    wait "$program_pid"
    program_code=$?
}

# The X server and the tray host see the program's end a moment after the process is gone.
program_await_gone() {  # <seconds>
    desktop_wait "$1" program_nothing_shown && return 0
    desktop_visible_window "$program_title" "" >/dev/null && echo "a window of the program is still shown"
    program_has_icon && echo "the tray icon is still there"
    return 1
}
program_nothing_shown() { ! desktop_visible_window "$program_title" "" >/dev/null && ! program_has_icon; }

program_focused_on() {  # <window id>: the keyboard focus is in that window (or one of its children)
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [ "$((focus))" -eq "$(($1))" ] || xwininfo -id "$1" -children 2>/dev/null | grep -q "^ *$(printf '0x%x' "$focus") "
}

program_leftovers() { find "${TMPDIR:-/tmp}" -maxdepth 1 -name 'vesperon*' ! -name 'vesperon-test.*' 2>/dev/null; }
