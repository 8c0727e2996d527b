#!/usr/bin/env bash
# The help page lies beside the built program and is installed into the data folder, where the
# program looks for it (../share/vesperon from its bin folder).
# Usage: help-install.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/prefix.XXXXXX") || exit 1
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$build/Vesperon2.html" ] || fail "no help page beside $build/vesperon"
# Staged under DESTDIR, so no install rule can reach outside the temporary folder.
DESTDIR="$prefix/stage" cmake --install "$build" --prefix /usr >"$prefix/install.log" 2>&1 ||
    fail "install failed: $(cat "$prefix/install.log")"
page="$prefix/stage/usr/share/vesperon/Vesperon2.html"
[ -f "$page" ] || fail "the help page was not installed to share/vesperon"
[ -x "$prefix/stage/usr/bin/vesperon" ] || fail "the program was not installed to bin"
cmp -s "$page" "$build/Vesperon2.html" || fail "the installed help page differs from the built one"
grep -q '<title>Vesperon 2.1 Help</title>' "$page" || fail "the help page has no title"
echo "PASS"
