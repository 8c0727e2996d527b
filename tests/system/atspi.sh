#!/usr/bin/env bash
# The program as a screen reader reads it: Qt's accessibility on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON),
# read over AT-SPI with python3-pyatspi on a private session bus whose accessibility bus comes from
# at-spi-bus-launcher. Xvfb with trayer, a mock logind on a private system bus. atspi.py holds the
# checks; the trees it reads are kept in $VESPERON_ATSPI_DUMP when that is set.
# With a language, the program runs in it and only the main window's button names are checked
# against the build's catalogue (exit 77, skipped, while po/<language>.po does not exist).
# Usage: atspi.sh <program> <logind template> [language source folder]. Runs inside
# tests/isolated.sh; ends what it started.
set -u
program=$1
template=$2
language=${3:-}
localedir=$(dirname "$program")/locale
if [ -n "$language" ] && [ ! -f "${4:?the source folder}/po/$language.po" ]; then
    echo "SKIP: po/$language.po does not exist yet"
    exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

desktop_start "$template"
# Folders for the shortcuts dialog's boxes, so that they can be ticked.
mkdir -p "$HOME/Desktop" "$HOME/Documents"
# The settings of the launcher and of the accessibility stack come from memory, not from dconf (which
# would be started on demand).
export GSETTINGS_BACKEND=memory

# A session bus of our own, with the accessibility bus's launcher on it.
desktop_start_session_bus
/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$desktop_work/at-spi-bus-launcher.log" 2>&1 &
launcher=$!
desktop_track "$launcher"
desktop_await "at-spi-bus-launcher (the accessibility bus)" "$launcher" 20 \
    desktop_has_bus_name org.a11y.Bus "$DBUS_SESSION_BUS_ADDRESS"
a11y_address() {
    dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS" --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | sed 's/^ *//'
}
address=$(a11y_address)
[ -n "$address" ] || desktop_fail "at-spi-bus-launcher gave no address for the accessibility bus"
desktop_await "the accessibility bus (dbus-daemon of at-spi-bus-launcher)" "$launcher" 20 desktop_bus_answers "$address"
# The registry, started here rather than on demand, so that it is ours to check and to end.
AT_SPI_BUS_ADDRESS=$address /usr/libexec/at-spi2-registryd >"$desktop_work/at-spi2-registryd.log" 2>&1 &
registry=$!
desktop_track "$registry"
desktop_await "at-spi2-registryd (the accessibility registry)" "$registry" 20 \
    desktop_has_bus_name org.a11y.atspi.Registry "$address"
echo "accessibility bus at $address, registry up"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
desktop_mark_calls
if [ -n "$language" ]; then
    [ -f "$localedir/$language/LC_MESSAGES/vesperon.mo" ] || desktop_fail "no $language catalogue in $localedir"
    export LC_ALL=${language}_${language^^}.UTF-8
    unset LANGUAGE
    program_main_size='[0-9]+x211'  # the window grows across for the language's longer words
fi
program_start "$program"
program_await_startup
program_icon_click 1 2
desktop_wait 10 program_main_shown || program_fail "the main window did not open from the tray"

dump=${VESPERON_ATSPI_DUMP:-$desktop_work/trees.txt}
"$desktop_python" "$here/atspi.py" "$program" "$dump" ${language:+"$language" "$localedir"} |
    tee "$desktop_work/atspi.out"
[ "${PIPESTATUS[0]}" -eq 0 ] || {
    cat "$dump" 2>/dev/null
    program_fail "the accessibility checks failed"
}
if [ -n "$language" ]; then
    echo PASS
    exit 0
fi
# The task cancelled over AT-SPI: nothing is asked of logind once its moment has passed.
due=$(sed -n 's/^task due at //p' "$desktop_work/atspi.out")
[ -n "$due" ] || program_fail "atspi.py did not tell when the cancelled task was due"
cancelled_task_kept() {
    local calls
    calls=$(desktop_calls_since_mark)
    [ -z "$calls" ] || program_fail "logind was asked, though the warning was cancelled: $calls"
    desktop_ended "$program_pid" && program_fail "the program ended"
    awk -v d="$due" -v n="$(desktop_now)" 'BEGIN { exit !(n >= d + 2) }'
}
until cancelled_task_kept; do sleep 0.5; done
echo "no power request 2 s after the cancelled task's moment; still running"
echo PASS
