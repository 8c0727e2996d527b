#!/usr/bin/env bash
# Usage: completion.sh COMPLETION MANPAGE
# The bash completion offers every option the manual page describes and the values of --day and
# --after-pid, sourced alone and through bash-completion's loader from where it is installed.
set -u
script=$1 page=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
loader=/usr/share/bash-completion/bash_completion
# scripts/setup.sh installs bash-completion: a missing one fails the test.
[[ -r $loader ]] || { echo "FAIL: $loader is missing (setup.sh test installs bash-completion)"; exit 1; }

# The completions for a command line given as bash splits it (the last word is the one under the
# cursor), one a line, sorted. With "loader" first, bash-completion loads the script itself from a
# share/ folder laid out as the install lays it out.
data=$(mktemp -d "${TMPDIR:-/tmp}/vesperon-completion.XXXXXX")
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/share/bash-completion/completions"
cp "$script" "$data/share/bash-completion/completions/vesperon"
complete_words() {
    local how=source
    if [[ $1 == loader ]]; then how=loader; shift; fi
    XDG_DATA_DIRS=$data/share BASH_COMPLETION_USER_DIR=$data/none bash --norc --noprofile -c '
        how=$1 script=$2 loader=$3
        shift 3
        if [[ $how == loader ]]; then
            source "$loader"
            __load_completion vesperon || { echo "bash-completion found no completion"; exit 1; }
        else
            source "$script"
        fi
        spec=$(complete -p vesperon) || exit 1
        [[ $spec == "complete -F _vesperon vesperon" ]] || { echo "registered as: $spec"; exit 1; }
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _vesperon vesperon "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$how" "$script" "$loader" "$@"
}
expect() {
    local want=$1
    shift
    local got
    got=$(complete_words "$@" | tr '\n' ' ' | sed 's/ $//')
    [[ $got == "$want" ]] || fail "'$*' completes to '$got', not '$want'"
}

# The options the manual page's OPTIONS section describes: the tag after each .TP (".B \-\-name" or
# ".BI \-\-name ...").
documented=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | awk '/^\.TP/ { getline; print }' |
    sed -n 's/^\.BI\{0,1\} \(\\-\\-[a-z\\-]*\).*/\1/p' | sed 's/\\-/-/g' | sort | tr '\n' ' ' | sed 's/ $//')
[[ $(wc -w <<<"$documented") -ge 17 ]] || fail "read only '$documented' from the manual page"

for how in source loader; do
    expect "$documented" $how vesperon --
    expect "$documented" $how vesperon ""
    expect "--day" $how vesperon --d
    expect "--no-power-off" $how vesperon --n
    expect "--after-pid --at" $how vesperon --a
    expect "--reboot" $how vesperon --shutdown --at 22:30 --r
    expect "--help --hibernate" $how vesperon --h
    expect "--lock --logoff" $how vesperon --l
    expect "--lock" $how vesperon --loc
    expect "--in" $how vesperon --lock --i
    expect "--shutdown --status --suspend" $how vesperon --s
    expect "" $how vesperon --shutdown --sh
    expect "thursday today tomorrow tuesday" $how vesperon --shutdown --at 22:30 --day t
    expect "Saturday Sunday" $how vesperon --day = S
    expect "WEDNESDAY" $how vesperon --day WEDNESDAY
    expect "everyday friday monday saturday sunday thursday today tomorrow tuesday wednesday" \
        $how vesperon --day =
    expect "--day=monday" $how vesperon --day=mo
    expect "" $how vesperon --shutdown --at ""
    expect "" $how vesperon --shutdown --in 1
    expect "" $how vesperon shut
done
# A running process, here this script, is among the PIDs offered.
pids=$(complete_words vesperon --after-pid "$$")
grep -qx "$$" <<<"$pids" || fail "--after-pid $$ does not offer $$: $pids"
pids=$(complete_words loader vesperon --after-pid = "$$")
grep -qx "$$" <<<"$pids" || fail "--after-pid=$$ does not offer $$: $pids"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "completion checks passed"
