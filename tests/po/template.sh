#!/bin/bash
# po/vesperon.pot holds every text of the sources: a text added without running the "pot" target
# (cmake --build BUILD --target pot) fails here, with the difference.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh "$source/po/make-pot.sh" "$source" "$work/now.pot"
# The creation date is the only line that changes by itself.
strip() { grep -v '^"POT-Creation-Date: ' "$1"; }
if ! diff -u <(strip "$source/po/vesperon.pot") <(strip "$work/now.pot") >"$work/diff"; then
    cat "$work/diff"
    echo "FAIL: po/vesperon.pot is not up to date with the sources: run cmake --build BUILD --target pot" >&2
    exit 1
fi
count=$(grep -c '^msgid ' "$work/now.pot")
(( count > 200 )) || { echo "FAIL: only $count texts in the template" >&2; exit 1; }
echo "po/vesperon.pot is up to date ($((count - 1)) messages)"
