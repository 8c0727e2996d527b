#!/bin/bash
# po/check-po.sh, which the build runs on every translation: a complete one passes; one with a fuzzy
# message, an untranslated one, a text the template gained, or a placeholder lost fails, naming the
# file and the count.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

cat >"$work/t.pot" <<'POT'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#, qt-format
msgid "Due at %1."
msgstr ""

msgid "Close"
msgstr ""

#, qt-format
msgid "%1 hour(s)"
msgid_plural "%1 hour(s)"
msgstr[0] ""
msgstr[1] ""
POT
header='msgid ""
msgstr ""
"Project-Id-Version: test\n"
"PO-Revision-Date: 2026-12-17 10:00+0000\n"
"Last-Translator: test\n"
"Language-Team: test\n"
"Language: de\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"
'
write() {  # write NAME: the header and the messages from standard input
    { printf '%s\n' "$header"; cat; } >"$work/$1.po"
}
write complete <<'PO'
#, qt-format
msgid "Due at %1."
msgstr "Fällig um %1."

msgid "Close"
msgstr "Schließen"

#, qt-format
msgid "%1 hour(s)"
msgid_plural "%1 hour(s)"
msgstr[0] "%1 Stunde"
msgstr[1] "%1 Stunden"
PO
sed 's/^msgid "Close"/#, fuzzy\nmsgid "Close"/' "$work/complete.po" >"$work/fuzzy.po"
sed 's/^msgstr "Schließen"/msgstr ""/' "$work/complete.po" >"$work/untranslated.po"
sed 's/^msgstr "Fällig um %1."/msgstr "Fällig."/' "$work/complete.po" >"$work/placeholder.po"
sed '/^msgid "Close"/,/^$/d' "$work/complete.po" >"$work/behind.po"

sh "$source/po/check-po.sh" "$work/complete.po" "$work/t.pot" 2>"$work/err" || fail "a complete translation is refused: $(cat "$work/err")"
for case in fuzzy:"1 fuzzy" untranslated:"1 untranslated" placeholder:"msgfmt --check fails" behind:"1 untranslated"; do
    name=${case%%:*}
    want=${case#*:}
    if sh "$source/po/check-po.sh" "$work/$name.po" "$work/t.pot" 2>"$work/err"; then
        fail "$name.po passes the check"
    elif ! grep -q "$name.po: .*$want" "$work/err"; then
        fail "$name.po: the message does not say \"$want\": $(cat "$work/err")"
    else
        echo "$name.po refused: $(head -n 1 "$work/err")"
    fi
done
(( fails == 0 )) || exit 1
