#!/usr/bin/env bash
# Usage: manpage.sh PAGE
# The manual page renders without a single warning, through groff alone and through man at a narrow
# and a wide terminal.
set -u
page=$1
fail() { echo "FAIL: $*"; exit 1; }
# scripts/setup.sh installs both (groff-base, man-db): a missing one fails the test.
for tool in groff man; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (setup.sh test installs it)"
done
[[ -f $page ]] || fail "no page at $page"

# groff and man warn on stderr and still exit 0, so what they print is checked too.
check() {
    local what=$1
    shift
    local out rc
    out=$("$@" 2>&1 >/dev/null)
    rc=$?
    [[ $rc -eq 0 && -z $out ]] || fail "$what (exit $rc): $out"
}
check "groff -man -ww -z" groff -man -ww -z "$page"
for width in 60 80 120; do
    check "man at $width columns" env MANROFFSEQ= MANWIDTH=$width man --warnings -E UTF-8 -l "$page"
done

# The sections a reader looks for are there, in the usual order.
rendered=$(MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null) || fail "man could not render the page"
expected="NAME SYNOPSIS DESCRIPTION OPTIONS EXIT STATUS ENVIRONMENT EXAMPLES FILES D-BUS INTERFACE SEE ALSO"
found=$(grep -E '^[A-Z][A-Z -]+$' <<<"$rendered" | tr '\n' ' ' | sed 's/ $//')
[[ $found == "$expected" ]] || fail "sections are '$found', not '$expected'"
echo "manual page checks passed"
