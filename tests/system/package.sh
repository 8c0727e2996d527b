#!/usr/bin/env bash
# Usage: package.sh CPACK BUILD_DIR SOURCE_DIR
# Makes the Debian package of the built program into a temporary folder and checks it: the files
# under /usr, a desktop entry that desktop-file-validate accepts, the dependencies, no error or
# warning from lintian, and a clean install and removal into a scratch root that leave the user's
# settings alone.
set -euo pipefail
cpack=$1 build=$2 source=$3

# scripts/setup.sh installs every one of these (cmake, dpkg, desktop-file-utils, binutils, libc-bin,
# lintian): a missing one fails the test rather than skipping it.
for tool in "$cpack" dpkg dpkg-deb desktop-file-validate readelf ldd lintian; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (setup.sh test installs it)"; exit 1; }
done
[[ -x $build/vesperon ]] || { echo "FAIL: build the program first ($build/vesperon)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vesperon-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# cpack leaves its staging folder in the output folder, so nothing lands in the build folder.
if ! (cd "$work" && timeout 180 "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
shopt -s nullglob
debs=("$work"/out/vesperon_2.1_*.deb)
[[ ${#debs[@]} -eq 1 ]] || { ls -l "$work/out"; echo "FAIL: expected one vesperon_2.1_*.deb"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"
dpkg-deb -I "$deb" | sed -n '/^ [A-Z][A-Za-z-]*:/p'

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == vesperon ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == 2.1 ]] || fail "Version is '$(field Version)'"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
# The package names in Depends, one per line, without versions.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk 'NF {print $1}')
has_dependency() { grep -qxF -- "$1" <<<"$depends_names"; }
for needed in libqt6widgets6 libqt6core6 libqt6dbus6 qt6-qpa-plugins libjpeg62-turbo libcanberra0 libc6; do
    has_dependency "$needed" || fail "Depends lacks $needed: $depends"
done
# Every library the program is linked against, or loads while running, comes from a package it
# depends on.
loaded_later="libjpeg.so.62 libcanberra.so.0"
resolved=$(ldd "$build/vesperon"; /sbin/ldconfig -p | awk '$NF ~ /^\// {print $1, "=>", $NF}')
needed=$(readelf -d "$build/vesperon" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') || fail "readelf -d $build/vesperon failed"
[[ -n $needed ]] || fail "readelf lists no libraries the program needs"
for soname in $needed $loaded_later; do
    path=$(awk -v so="$soname" '$1 == so && $2 == "=>" {print $3; exit}' <<<"$resolved")
    [[ -n $path ]] || { fail "$soname is not found on this system"; continue; }
    # Merged /usr: the package may list the file under /lib or /usr/lib.
    owner=$( (dpkg -S "$path" || dpkg -S "/usr$path" || dpkg -S "$(realpath "$path")") 2>/dev/null | head -n 1 | cut -d: -f1) || true
    [[ -n $owner ]] || continue  # built here, not from a package
    has_dependency "$owner" || fail "$soname comes from $owner, which Depends lacks: $depends"
done
[[ $(field Recommends) =~ libcanberra-pulse ]] || fail "Recommends lacks libcanberra-pulse"
[[ $(field Recommends) =~ qt6-wayland ]] || fail "Recommends lacks qt6-wayland"
[[ $(field Recommends) =~ fonts-noto-cjk ]] || fail "Recommends lacks fonts-noto-cjk"

# Only /usr, nothing in the user's folders or /etc.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[[ -z $outside ]] || fail "files outside /usr: $outside"

root=$work/root
dpkg-deb -x "$deb" "$root"
[[ -x $root/usr/bin/vesperon ]] || fail "usr/bin/vesperon missing or not executable"
entry=$root/usr/share/applications/vesperon.desktop
if [[ -f $entry ]]; then
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
    grep -qx 'Exec=vesperon' "$entry" || fail "Exec is not vesperon"
    grep -qx 'Icon=vesperon' "$entry" || fail "Icon is not vesperon"
    grep -qx 'Categories=Utility;' "$entry" || fail "Categories is not Utility;"
else
    fail "usr/share/applications/vesperon.desktop missing"
fi
# A catalogue, desktop entry texts and (where written) a help page for every translation there is;
# never the pseudo-language, which is for developers.
for po in "$source"/po/*.po; do
    [[ -e $po ]] || continue
    code=$(basename "$po" .po)
    [[ -f $root/usr/share/locale/$code/LC_MESSAGES/vesperon.mo ]] || fail "no catalogue for $code in the package"
    for key in Name GenericName Comment Keywords; do
        grep -q "^$key\[$code\]=" "$entry" || fail "the desktop entry has no $key[$code]"
    done
done
# Each help page as built (its source with the shared style put in): whole, standing alone.
help_page_installed() {  # <built page> <installed page> <what>
    cmp -s "$1" "$2" || { fail "$3 is not installed as built"; return; }
    grep -q '^  body { background: #000;' "$2" || fail "$3 has no style"
    ! grep -q '@HELP_STYLE@' "$2" || fail "$3 still has the style's placeholder"
}
for page in "$source"/assets/help/*/Vesperon2.html; do
    [[ -e $page ]] || continue
    code=$(basename "$(dirname "$page")")
    help_page_installed "$build/help/$code/Vesperon2.html" "$root/usr/share/vesperon/help/$code/Vesperon2.html" \
        "the $code help page"
done
[[ ! -e $root/usr/share/locale/en@pseudo ]] || fail "the pseudo-language is in the package"
for icon in "$source"/assets/icons/hicolor/*/apps/vesperon.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    cmp -s "$icon" "$root/usr/share/icons/hicolor/$size/apps/vesperon.png" || fail "icon $size not installed"
done

# Compressed as the policy asks, and as they are in the sources.
man=$root/usr/share/man/man1/vesperon.1.gz
[[ -f $man ]] && gzip -dc "$man" | cmp -s "$source/docs/vesperon.1" - || fail "manual page not installed as vesperon.1.gz"
doc=$root/usr/share/doc/vesperon
changelog=$doc/changelog.gz
[[ -f $changelog ]] && gzip -dc "$changelog" | cmp -s "$source/data/debian/changelog" - || fail "changelog.gz not installed"
cmp -s "$source/data/debian/copyright" "$doc/copyright" || fail "copyright file not installed"
# The changelog's first entry is this version.
[[ $(gzip -dc "$changelog" 2>/dev/null | head -n 1) == "vesperon ($(field Version)) "* ]] ||
    fail "the changelog does not start with version $(field Version)"

# Debian's own checker: errors and warnings fail (root is told it should not run it; that is all).
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1; then
    cat "$work/lintian.out"
    fail "lintian reports errors or warnings"
fi
cmp -s "$source/data/completion/vesperon" "$root/usr/share/bash-completion/completions/vesperon" ||
    fail "bash completion not installed"

help_page_installed "$build/Vesperon2.html" "$root/usr/share/vesperon/Vesperon2.html" "the help page"

# Install and remove with dpkg in a scratch root: files come and go, the user's settings stay.
admin=$work/sys/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$work/sys/home/user/.config/Vesperon"
: >"$admin/status"
settings=$work/sys/home/user/.config/Vesperon/registry.reg
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1]\n"sd_sounds"="0"\n' >"$settings"
cp "$settings" "$work/settings.before"
scratch=(dpkg --root="$work/sys" --force-not-root --force-depends --force-script-chrootless
         --log="$work/dpkg.log")
if "${scratch[@]}" -i "$deb" >"$work/dpkg.out" 2>&1; then
    [[ -x $work/sys/usr/bin/vesperon ]] || fail "dpkg -i did not install usr/bin/vesperon"
    "${scratch[@]}" -r vesperon >>"$work/dpkg.out" 2>&1 || fail "dpkg -r failed"
    left=$(cd "$work/sys" && find usr -type f 2>/dev/null || true)
    [[ -z $left ]] || fail "dpkg -r left files: $left"
    "${scratch[@]}" -P vesperon >>"$work/dpkg.out" 2>&1 || fail "dpkg -P failed"
    cmp -s "$settings" "$work/settings.before" || fail "the user's settings were touched"
else
    cat "$work/dpkg.out"
    fail "dpkg -i into a scratch root"
fi

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package checks passed"
