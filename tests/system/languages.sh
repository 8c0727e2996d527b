#!/usr/bin/env bash
# The program in other languages, on a private desktop (Xvfb, trayer, a private session bus, the mock
# logind), with the build tree's catalogues:
#   - German and Russian (and the pseudo-language): --help, a refusal made here, a refusal made by the
#     running instance, and --status of the running instance are the catalogue's text, not English;
#   - --status --json is the same byte for byte in English, the pseudo-language and every language
#     that is built, for a task at a time and for one waiting for a process;
#   - a task stored by an instance running in German is the same task for one running in Japanese and
#     one running in English.
# A language of po/LINGUAS is checked once its po/<code>.po exists (de and ru are required then).
#   languages.sh <program> <logind template> <source folder>
set -u
program=$1
template=$2
source=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/desktop.sh
. "$here/lib/desktop.sh"
# shellcheck source=lib/program.sh
. "$here/lib/program.sh"

desktop_start "$template"
desktop_start_session_bus
export TEXTDOMAINDIR
TEXTDOMAINDIR=$(dirname "$program")/locale
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The locale each language runs under; the pseudo-language has none of its own.
locale_of() {
    case $1 in
    en) echo en_US.UTF-8 ;;
    en@pseudo) echo C.UTF-8 ;;
    zh_CN | pt_BR) echo "$1.UTF-8" ;;
    ja) echo ja_JP.UTF-8 ;;
    ko) echo ko_KR.UTF-8 ;;
    uk) echo uk_UA.UTF-8 ;;
    cs) echo cs_CZ.UTF-8 ;;
    *) echo "${1}_${1^^}.UTF-8" ;;
    esac
}
# Runs a command in that language as a user would have it: the language's locale, LANGUAGE only
# for the pseudo-language.
in_language() {  # <code> <command...>
    local code=$1
    shift
    if [ "$code" = en@pseudo ]; then
        env LC_ALL=C.UTF-8 LANGUAGE=en@pseudo "$@"
    else
        env -u LANGUAGE LC_ALL="$(locale_of "$code")" "$@"
    fi
}
# Starts the program in that language (env runs it in its own place: program_pid is the program's).
start_in() {  # <code> <arguments...>
    local code=$1
    shift
    if [ "$code" = en@pseudo ]; then
        env LC_ALL=C.UTF-8 LANGUAGE=en@pseudo "$program" "$@" >>"$desktop_work/program.log" 2>&1 &
    else
        env -u LANGUAGE LC_ALL="$(locale_of "$code")" "$program" "$@" >>"$desktop_work/program.log" 2>&1 &
    fi
    program_pid=$!
    desktop_track "$program_pid"
}
# The catalogue's text for a message (escapes as in C), with %1 filled.
catalogue() {  # <code> <msgid> [value for %1]
    local text
    text=$(env LC_ALL=C.UTF-8 LANGUAGE="$1" gettext -e -d vesperon -- "$2")
    printf '%s' "${text//%1/${3:-}}"
}

# The languages there are catalogues for, and those that must be there.
languages=(en@pseudo)
for code in $(grep -v '^#' "$source/po/LINGUAS"); do
    if [ -f "$source/po/$code.po" ]; then
        [ -f "$TEXTDOMAINDIR/$code/LC_MESSAGES/vesperon.mo" ] || fail "po/$code.po exists, but no catalogue was built for it"
        languages+=("$code")
    fi
done
[ -f "$TEXTDOMAINDIR/en@pseudo/LC_MESSAGES/vesperon.mo" ] || fail "no pseudo-language catalogue"
spoken=(en@pseudo)
for code in de ru; do
    if [ -f "$source/po/$code.po" ]; then spoken+=("$code"); else echo "note: po/$code.po does not exist yet"; fi
done
echo "languages: ${languages[*]}; texts checked in: ${spoken[*]}"

await_instance() {
    desktop_wait 20 desktop_has_bus_name org.vesperon.Vesperon1 "$DBUS_SESSION_BUS_ADDRESS" ||
        program_fail "the program is not on the session bus"
}
stop_instance() {
    kill -TERM "$program_pid" 2>/dev/null
    program_await_exit 10 || program_fail "the instance did not end on SIGTERM"
    desktop_wait 10 desktop_fails desktop_has_bus_name org.vesperon.Vesperon1 "$DBUS_SESSION_BUS_ADDRESS" ||
        program_fail "the ended instance's name stays on the bus"
}
# The line of the output is the catalogue's, and not the English one.
expect_line() {  # <what> <output> <translated line> <English line>
    if [ "$3" = "$4" ]; then
        fail "$1: the catalogue has no translation of \"$4\""
    elif grep -qxF -- "$3" <<<"$2"; then
        echo "ok: $1: $3"
    else
        fail "$1: no line \"$3\" in: $2"
    fi
    ! grep -qxF -- "$4" <<<"$2" || fail "$1: the English \"$4\" is there too"
}

# --- Texts in each language, from a running instance of that language.
sleeper_pid=
sleep 600 &
sleeper_pid=$!
desktop_track "$sleeper_pid"
for code in "${spoken[@]}"; do
    start_in "$code" --shutdown --in 2h
    await_instance
    out=$(in_language "$code" "$program" --help 2>&1)
    expect_line "$code --help" "$out" "$(catalogue "$code" 'Examples:\n')" "Examples:"
    expect_line "$code --help" "$out" "$(catalogue "$code" 'Every option taking a value may also be written --option=VALUE.\n')" \
        "Every option taking a value may also be written --option=VALUE."
    out=$(in_language "$code" "$program" --frobnicate 2>&1)
    expect_line "$code refusal" "$out" \
        "vesperon: $(catalogue "$code" 'Unknown option %1 (vesperon --help lists the options).' '"--frobnicate"')" \
        'vesperon: Unknown option "--frobnicate" (vesperon --help lists the options).'
    # Decided by the instance: whether that process runs.
    out=$(in_language "$code" "$program" --shutdown --after-pid 4194303 2>&1)
    expect_line "$code refusal of the instance" "$out" \
        "$(catalogue "$code" '--after-pid: no process with PID %1 is running.' 4194303)" \
        "--after-pid: no process with PID 4194303 is running."
    out=$(in_language "$code" "$program" --status 2>&1)
    expect_line "$code --status" "$out" "$(catalogue "$code" 'Task:      %1' "$(catalogue "$code" Shutdown)")" \
        "Task:      Shutdown"
    out=$(in_language "$code" "$program" --shutdown --after-pid "$sleeper_pid" 2>&1)
    out=$(in_language "$code" "$program" --status 2>&1)
    expect_line "$code --status after a process" "$out" \
        "$(catalogue "$code" 'Due:       %1' "$(catalogue "$code" 'when process %1 (%2) ends' "$sleeper_pid" | sed 's/%2/sleep/')")" \
        "Due:       when process $sleeper_pid (sleep) ends"
    stop_instance
done

# --- --status --json: the same bytes in every language.
json_everywhere() {  # <what> <field to leave out, or "">
    local english out code
    english=$(env LC_ALL=C.UTF-8 "$program" --status --json 2>&1 | sed -E "${2:+s/\"$2\":[0-9]+,//}")
    grep -q '"action":"shutdown"' <<<"$english" || fail "$1: no task in the JSON: $english"
    for code in "${languages[@]}"; do
        out=$(env LC_ALL=C.UTF-8 LANGUAGE="$code" "$program" --status --json 2>&1 | sed -E "${2:+s/\"$2\":[0-9]+,//}")
        [ "$out" = "$english" ] || fail "$1: --status --json in $code differs: $out, in English: $english"
    done
    echo "ok: $1: --status --json the same in English and ${languages[*]}: $english"
}
start_in "${spoken[-1]}" --shutdown --at 22:30 --day everyday
await_instance
json_everywhere "a task at a time" remainingSeconds
"$program" --shutdown --after-pid "$sleeper_pid" >/dev/null 2>&1 || fail "--after-pid $sleeper_pid refused"
json_everywhere "a task waiting for a process" ""
stop_instance

# --- A task stored in German is the same task in Japanese and in English.
rm -f "${XDG_CONFIG_HOME:?}/Vesperon/registry.reg"
status_of() {  # <code>: the JSON of an instance started in that language with the stored task
    local out
    start_in "$1"
    await_instance
    out=$(env LC_ALL=C.UTF-8 "$program" --status --json 2>&1 | sed -E 's/"remainingSeconds":[0-9]+,//')
    stop_instance
    printf '%s' "$out"
}
start_in de --shutdown --at 22:30 --day everyday
await_instance
stored=$(env LC_ALL=C.UTF-8 "$program" --status --json 2>&1 | sed -E 's/"remainingSeconds":[0-9]+,//')
stop_instance
grep -q '"due":"[0-9-]*T22:30:00".*"daily":true' <<<"$stored" || fail "the German instance's task is not 22:30 every day: $stored"
for code in ja en; do
    out=$(status_of "$code")
    [ "$out" = "$stored" ] || fail "the task stored in German reads differently in $code: $out, in German: $stored"
    echo "ok: the task stored in German, in $code: $out"
done

if [ "$failures" -gt 0 ]; then
    echo "== program output"
    cat "$desktop_work/program.log"
    exit 1
fi
echo "PASS"
