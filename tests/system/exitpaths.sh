#!/usr/bin/env bash
# The program ended by each of its ways out while a cue is playing, and while a power request is in
# flight, with LeakSanitizer checking the real program's exit each time: no leak, no sanitizer
# report, exit code 0 within 5 s, no temporary files left.
#   exitpaths.sh <program> <logind template> <way out> [times]
# Ways out: menu (the tray menu's Exit), close (Alt+L, "Close" in the main window), term, int, hup
# (the signals), request (an accepted power request: with a cue playing only, as the answer to
# the request is that way out). Each way runs [times] (default 20) times per case.
# A cue plays on a sound server that plays in real time (PulseAudio's null sink); the request stays
# in flight because the mock logind takes 2.5 s to answer CanPowerOff, and as long for PowerOff
# (each within the program's 3 s limit for a call). VESPERON_EXITPATHS_LOGS=<folder> keeps each
# run's output there.
set -u
program=$1
template=$2
way=$3
times=${4:-20}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

# The accepted request answers at once: the cue it plays (the click at the due moment) is still
# playing when the answer ends the program.
delay=2.5
if [ "$way" = request ]; then desktop_start "$template"; else desktop_start "$template" "{\"AnswerDelay\": $delay}"; fi
desktop_start_session_bus
# Leak checking stays on: this test is about the exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"

# The sound device: a private PulseAudio server whose null sink plays in real time; each cue is a
# stream on it ("sink-input"), logged with the time it came and went.
sink_log=$desktop_work/sink.log
export PULSE_SERVER=unix:$desktop_work/pulse-native CANBERRA_DRIVER=pulse
printf 'autospawn = no\n' >"$desktop_work/pulse-client.conf"
export PULSE_CLIENTCONFIG=$desktop_work/pulse-client.conf
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=false --disable-shm=yes \
    -L "module-null-sink sink_name=paced" -L "module-native-protocol-unix socket=$desktop_work/pulse-native auth-anonymous=1" \
    >"$desktop_work/pulseaudio.log" 2>&1 &
desktop_track $!
pulse_answers() { pactl info >/dev/null 2>&1; }
desktop_await "pulseaudio (the sound server)" $! 20 pulse_answers
: >"$sink_log"
pactl subscribe 2>&1 | while read -r line; do
    case $line in *sink-input*) printf '%s %s\n' "$EPOCHREALTIME" "$line" >>"$sink_log" ;; esac
done &
desktop_track $!

# The windows mapped and unmapped, as the X server tells them (no window manager here: every
# top-level window is the root's child): the splash, shown from 1 s to 3 s after the start, is in
# this log however late the test gets to look, be it behind a slow start on the bus.
x_events=$desktop_work/x-events.log
stdbuf -oL xev -root -event substructure -event property >"$x_events" 2>&1 &
x_watcher=$!
desktop_track $x_watcher
# It listens once a change made for it to see (a mark on the root window) shows in its log.
x_watcher_listens() {
    xprop -root -format _VESPERON_TEST_WATCH 8s -set _VESPERON_TEST_WATCH "$EPOCHREALTIME" &&
        grep -q _VESPERON_TEST_WATCH "$x_events"
}
desktop_await "xev (the window watcher)" $x_watcher 20 x_watcher_listens

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
settings_with_sounds() {  # <0|1>
    mkdir -p "$XDG_CONFIG_HOME/Vesperon"
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1]\n"opt_sounds"="%s"\n"opt_warn"="1"\n' "$1" \
        >"$XDG_CONFIG_HOME/Vesperon/registry.reg"
}
schedule() {  # <delay text>: a shutdown through the D-Bus interface
    local reply
    reply=$(gdbus call --session --dest org.vesperon.Vesperon1 --object-path /org/vesperon/Vesperon1 \
        --method org.vesperon.Vesperon1.Schedule shutdown '' '' "$1" false true 2>&1)
    [[ $reply == "(true,"* ]] || { echo "Schedule $1: $reply"; return 1; }
}
on_bus() { desktop_has_bus_name org.vesperon.Vesperon1 "$DBUS_SESSION_BUS_ADDRESS"; }
sink_events_since() { tail -n +$(($1 + 1)) "$sink_log"; }
sink_has() { sink_events_since "$1" | grep -q "Event '$2' on sink-input"; }
called_since() { tail -n +$(($1 + 1)) "$desktop_calls" | grep -Eq "^[0-9.]+ $2( |$)"; }
call_time() { tail -n +$(($1 + 1)) "$desktop_calls" | awk -v m="$2" '$2 == m { print $1; exit }'; }

# Ends the program the given way; out_at is the moment the way out was taken.
take_way_out() {
    case $way in
    menu)
        program_open_menu
        out_at=$(desktop_now)
        program_menu_choose "$program_menu" 3
        ;;
    close)
        # The window goes to the tray when a request is made: brought back, as a user would, with
        # a double click on the tray icon.
        if ! program_main_shown; then
            program_icon_click 1 2
            desktop_wait 5 program_main_shown || program_fail "a double click on the tray icon did not bring the window back"
        fi
        desktop_wait 5 program_focused_on "$(program_window "$program_main_size")" ||
            program_fail "the main window has no keyboard focus"
        out_at=$(desktop_now)
        xdotool key --clearmodifiers alt+l
        ;;
    term | int | hup)
        out_at=$(desktop_now)
        kill -s "${way^^}" "$program_pid"
        ;;
    esac
}

# "map" or "unmap", since line <mark> of the window log: true when the splash had that event (an
# unmap only of a splash mapped since then). The window is looked at once its map is logged; the
# splash is destroyed when it goes, so its unmap is known by the id its map recorded.
splash_had() {  # <events mark> <map|unmap>
    local id info
    for id in $(tail -n +$(($1 + 1)) "$x_events" | awk -v want="$2" '
        /^MapNotify event/ { ev = "map"; next }
        /^UnmapNotify event/ { ev = "unmap"; next }
        ev != "" {
            w = $0; sub(/.*, window /, "", w); sub(/,.*/, "", w)
            if (ev == "map") mapped[w] = 1
            if (ev == want && (want == "map" || w in mapped)) print w
            ev = ""
        }' | sort -u); do
        # The splash window mapped earlier (splash_id) counts as gone when unmapped or destroyed.
        if [ "$2" = unmap ] && [ "$id" = "${splash_id:-}" ]; then return 0; fi
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        if grep -qF "\"$program_title\"" <<<"$info" && grep -q -- "-geometry $program_splash_size[+-]" <<<"$info"; then
            [ "$2" = map ] && splash_id=$id
            return 0
        fi
    done
    return 1
}

# The start-up as a user sees it: the tray icon comes, and the splash comes and goes.
await_startup() {  # <events mark>
    splash_id=
    desktop_wait 30 program_has_icon || program_fail "no tray icon within 30 s"
    desktop_wait 30 splash_had "$1" map || program_fail "no splash within 30 s"
    desktop_wait 15 splash_had "$1" unmap || program_fail "the splash is still shown 15 s later"
}

# The ways through the tray and the window wait for the start-up (the splash) to be over; the
# window, for the way out through it, is opened before the case is set up.
ready_way_out() {  # <events mark>
    case $way in
    menu) await_startup "$1" ;;
    close)
        await_startup "$1"
        program_icon_click 1 2
        desktop_wait 10 program_main_shown || program_fail "the main window did not open"
        desktop_wait 5 program_focused_on "$(program_window "$program_main_size")" ||
            program_fail "the main window has no keyboard focus"
        ;;
    esac
}

run() {  # <case: cue|request> <round>
    local case=$1 round=$2 sink_mark calls_mark x_mark out_at ended code moment
    echo "== $way, $case, round $round"
    settings_with_sounds "$([ "$case" = cue ] && echo 1 || echo 0)"
    sink_mark=$(wc -l <"$sink_log")
    calls_mark=$(wc -l <"$desktop_calls")
    x_mark=$(wc -l <"$x_events")
    program_start "$program"
    desktop_wait 30 on_bus || program_fail "the program did not come up on the session bus"
    ready_way_out "$x_mark"
    if [ "$case" = cue ]; then
        # The task-start cue plays; an accepted request ends the program 2 s later, over it.
        schedule "$([ "$way" = request ] && echo 2s || echo 1h)" || program_fail "the task was not taken"
        desktop_wait 10 sink_has "$sink_mark" new || program_fail "no cue reached the sound server"
        if [ "$way" = request ]; then
            desktop_wait 10 called_since "$calls_mark" PowerOff || program_fail "no PowerOff for the task"
            out_at=$(call_time "$calls_mark" PowerOff)
        else
            take_way_out
        fi
    else
        schedule 2s || program_fail "the task was not taken"
        desktop_wait 10 called_since "$calls_mark" CanPowerOff ||
            program_fail "no request came; logind was asked: $(tail -n +$((calls_mark + 1)) "$desktop_calls")"
        take_way_out
    fi
    if ! program_await_exit 5; then
        fail "$way, $case: still running 5 s after the way out"
        [ -n "${VESPERON_EXITPATHS_STACKS:-}" ] &&
            gdb -p "$program_pid" -batch -ex 'thread apply all bt 20' 2>/dev/null | grep -E '^#|^Thread'
        kill -9 "$program_pid"
        wait "$program_pid" 2>/dev/null
        return
    fi
    ended=$(desktop_now)
    code=$program_code
    [ "$code" = 0 ] || fail "$way, $case: exit code $code"
    desktop_sanitizer_report "$desktop_work/program.log" && fail "$way, $case: a sanitizer report"
    [ -z "$(program_leftovers)" ] || fail "$way, $case: temporary files left: $(program_leftovers)"
    # The case held when the program was ended: the cue was still being handed to the device, or
    # the request was still unanswered.
    if [ "$case" = cue ]; then
        # A cue's stream was on the sound server at the way out (a cue that takes another's place
        # ends that one's stream).
        moment=$(sink_events_since "$sink_mark" | awk -v t="$out_at" '$1 < t && /Event .new./ { n++ } $1 < t && /Event .remove./ { n-- } END { print n + 0 }')
        [ "$moment" -ge 1 ] || fail "$way, $case: no cue was playing at the way out ($out_at): $(sink_events_since "$sink_mark")"
        desktop_wait 10 sink_has "$sink_mark" remove || fail "$way, $case: the cue's stream never went"
    else
        # The way out was taken while a call of the request was unanswered (CanPowerOff, or the
        # PowerOff it led to), and the program ended before PowerOff's answer: not by the request.
        moment=$(call_time "$calls_mark" PowerOff)
        [ -n "$moment" ] || moment=$(call_time "$calls_mark" CanPowerOff)
        awk -v o="$out_at" -v c="$moment" -v d="$delay" 'BEGIN { exit !(o < c + d) }' ||
            fail "$way, $case: the way out came after the request had been answered"
        called_since "$calls_mark" PowerOff &&
            { awk -v e="$ended" -v c="$moment" -v d="$delay" 'BEGIN { exit !(e < c + d) }' ||
                fail "$way, $case: the program ended after PowerOff had been answered"; }
    fi
    [ -n "${VESPERON_EXITPATHS_LOGS:-}" ] && cp "$desktop_work/program.log" "$VESPERON_EXITPATHS_LOGS/$way-$case-$round.log"
    if [ "$code" != 0 ] || desktop_sanitizer_report "$desktop_work/program.log"; then
        echo "== program output"
        cat "$desktop_work/program.log"
    fi
    echo "ended $(awk -v a="$out_at" -v b="$ended" 'BEGIN { printf "%.2f", b - a }') s after the way out, code $code"
}

cases="cue request"
[ "$way" = request ] && cases=cue
for round in $(seq "$times"); do
    for case in $cases; do run "$case" "$round"; done
done
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
