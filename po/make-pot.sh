#!/bin/sh
# Writes the catalogue's template from the sources and the desktop entry: make-pot.sh SOURCE-DIR OUT.
# The keywords are engine/Translate.h's and ui/widgets/Translate.h's; a comment starting
# "TRANSLATORS:" right before a text goes to the translators. Locations name the file only, so that
# moving a line does not change the template.
set -eu
src=$1
out=$2
cd "$src"
tmp=$(mktemp)
find engine ui app platform -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$tmp.files"
trap 'rm -f "$tmp" "$tmp.files"' EXIT
xgettext --from-code=UTF-8 --language=C++ --keyword= \
    --keyword=Tr:1 --keyword=TrN:1,2 --keyword=TrNum:1,2 --keyword=TrC:1c,2 \
    --keyword=QTr:1 --keyword=QTrNum:1,2 --keyword=QTrC:1c,2 --keyword=N_:1 \
    --qt --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
    --files-from="$tmp.files" --output="$tmp"
sed -i 's/charset=CHARSET/charset=UTF-8/' "$tmp"
xgettext --language=Desktop --keyword= --keyword=Name --keyword=GenericName --keyword=Comment --keyword=Keywords \
    --add-location=file --sort-by-file --join-existing \
    --package-name=Vesperon --package-version=2.1 --copyright-holder="the Vesperon developers" \
    --msgid-bugs-address=feedback@vesperon.example.org --output="$tmp" assets/vesperon.desktop.in
cp "$tmp" "$out"
