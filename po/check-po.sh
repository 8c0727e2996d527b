#!/bin/sh
# Fails when a translation is not complete: check-po.sh LANG.po TEMPLATE.pot. The translation is
# merged with the template first (as a translator would), so a text added to the program and not
# yet translated counts; then every message must be translated, none fuzzy, and msgfmt --check
# (placeholders, plural forms, header) must pass.
set -eu
po=$1
pot=$2
merged=$(mktemp)
trap 'rm -f "$merged"' EXIT
msgmerge --quiet --output-file="$merged" "$po" "$pot"
if ! stats=$(LC_ALL=C msgfmt --check --statistics --output-file=/dev/null "$merged" 2>&1); then
    printf '%s: msgfmt --check fails:\n%s\n' "$po" "$stats" >&2
    exit 1
fi
fuzzy=$(printf '%s\n' "$stats" | sed -n 's/.* \([0-9][0-9]*\) fuzzy translation.*/\1/p')
untranslated=$(printf '%s\n' "$stats" | sed -n 's/.* \([0-9][0-9]*\) untranslated message.*/\1/p')
if [ -n "$fuzzy$untranslated" ]; then
    printf '%s: %s fuzzy and %s untranslated messages (against %s): %s\n' "$po" "${fuzzy:-0}" \
        "${untranslated:-0}" "$(basename "$pot")" "$stats" >&2
    exit 1
fi
