#!/usr/bin/env bash
# Draws the program's pictures and icons with ImageMagick (convert, version 6 or later).
# Run from anywhere: ./assets/make-pictures.sh. The output is committed; run again after a change.
#
# Colours follow the windows' palette:
#   title strip 128,64,0   link 217,108,0   hover 255,155,55   frame 105,105,52   splash frame 177,90,33
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
pictures="$here/pictures"
icons="$here/icons"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$pictures" "$icons"

title='#804000' link='#D96C00' hover='#FF9B37' frame='#696934' splashframe='#B15A21'
bold=DejaVu-Sans-Bold
plain=DejaVu-Sans
# Small pictures keep full colour resolution (no chroma subsampling) and carry no metadata.
jpeg=(-strip -sampling-factor 1x1 -quality 95)
# PNGs without time stamps, so running the script again changes only what was changed.
png=(-strip -define png:exclude-chunk=date,time)

# Button plate, 97 x 36: a dark rounded bar with a faint warm rim, under every link button. The menu
# stacks its plates 32 pixels apart, so the bar keeps clear of the top three and bottom four rows:
# each plate then covers only black of the one above.
convert -size 97x36 xc:black \
    \( -size 97x36 gradient:'#3e342b'-'#100c09' \) \
    \( -size 97x36 xc:black -fill white -draw "roundrectangle 1,3 95,31 9,9" \) \
    -composite \
    -fill none -stroke '#5c4834' -strokewidth 1 -draw "roundrectangle 1.5,3.5 94.5,30.5 9,9" \
    -stroke "#6e5840" -draw "line 9,4.5 87,4.5" \
    "$work/plate.png"
convert "$work/plate.png" "${jpeg[@]}" "$pictures/button-plate.jpg"

# Live spot, 23 x 16: an amber lamp. Its ground is the plate's own corner where the window shows it
# (beside the label, 72 pixels in and 18 down, centred in its 25 x 17 box), so it sits on the plate seamlessly.
convert "$work/plate.png" -crop 23x16+73+18 +repage \
    \( -size 23x16 xc:none -fill "$hover" -draw "circle 11,8 11,2" -blur 0x2 \) -composite \
    -fill "$link" -stroke '#7a3c00' -strokewidth 1 -draw "circle 11,8 11,4" \
    -stroke none -fill "$hover" -draw "circle 11,8 11,5.5" \
    -fill '#FFE2B8' -draw "circle 10,7 10,6" \
    "${jpeg[@]}" "$pictures/live-spot.jpg"

# Row plate, 145 x 30: a dark olive bar with an orange edge, behind the task and clock rows.
convert -size 145x30 xc:black \
    \( -size 145x30 gradient:'#3b3b17'-'#15150a' \) \
    \( -size 145x30 xc:black -fill white -draw "roundrectangle 0,1 144,28 6,6" \) \
    -composite \
    -fill none -stroke '#8c4a06' -strokewidth 1 -draw "roundrectangle 0.5,1.5 143.5,27.5 6,6" \
    -stroke none -fill "$link" -draw "roundrectangle 1,2 5,27 2,2" \
    -fill "$hover" -draw "line 2,4 2,25" \
    "${jpeg[@]}" "$pictures/row-plate.jpg"

# Help icon, 19 x 19: a question mark in a ring, grey at rest and green under the pointer.
help_icon() {  # ring colour, mark colour, output
    convert -size 19x19 xc:black \
        -fill none -stroke "$1" -strokewidth 1.6 -draw "circle 9,9 9,1.6" \
        -stroke none -fill "$2" -font "$bold" -pointsize 12 -gravity center -annotate +0+0 '?' \
        "${jpeg[@]}" "$3"
}
help_icon '#9a9a9a' '#c8c8c8' "$pictures/help-static.jpg"
help_icon '#2fc84a' '#b8ffc4' "$pictures/help-live.jpg"

# Splash picture, 198 x 127: the name on a brown rounded badge, the version under it and a small
# credit box at the lower right. The window lays a cross-hatch and the icon over the lower left.
convert -size 198x127 xc:black \
    \( -size 198x127 gradient:'#94501a'-'#3c1c04' \) \
    \( -size 198x127 xc:black -fill white -draw "roundrectangle 6,6 191,60 12,12" \) \
    -composite \
    -fill none -stroke "$splashframe" -strokewidth 1.5 -draw "roundrectangle 6.5,6.5 190.5,59.5 12,12" \
    -stroke '#c27a3c' -strokewidth 1 -draw "line 18,8.5 179,8.5" \
    -stroke none -font "$bold" -pointsize 25 -gravity north \
    -fill '#2a1300' -annotate +1+20 'VESPERON' \
    -fill '#f8e6c8' -annotate +0+19 'VESPERON' \
    -font "$plain" -pointsize 11 -fill "$link" -gravity northeast -annotate +10+65 'version 2.1' \
    -gravity northwest \
    -fill '#0c0c06' -stroke "$frame" -draw "rectangle 100,88 190,120" \
    -stroke none -font "$plain" -pointsize 8 -fill '#a8a8a8' -annotate +106+92 'made by' \
    -fill '#d0d0d0' -annotate +106+105 'the Vesperon team' \
    "${jpeg[@]}" "$pictures/splash.jpg"

# Application icon: an orange power sign on a dark brown rounded square. The live tray icon shown
# during a countdown is the same sign lit.
sign_layer() {  # colour, stroke width, output: the power sign alone on a transparent ground
    # A ring cut open by a quarter-turn wedge at the top, and a bar with round ends through the gap.
    local r=$(( $2 / 2 ))
    convert -size 256x256 xc:none -fill none -stroke "$1" -strokewidth "$2" -draw "circle 128,140 128,72" \
        \( -size 256x256 xc:none -fill black -draw "polygon 128,140 -14,-2 270,-2" \) \
        -compose DstOut -composite -compose Over \
        -stroke none -fill "$1" \
        -draw "rectangle $((128 - r)),46 $((128 + r)),118" \
        -draw "circle 128,46 128,$((46 - r))" -draw "circle 128,118 128,$((118 - r))" \
        "$3"
}
app_icon() {  # top colour, bottom colour, rim, sign, glow, output
    sign_layer "$4" 26 "$work/sign.png"
    sign_layer "$5" 34 "$work/glow.png"
    convert \( -size 256x256 gradient:"$1"-"$2" \) \
        \( -size 256x256 xc:black -fill white -draw "roundrectangle 12,12 243,243 52,52" \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill none -stroke "$3" -strokewidth 8 -draw "roundrectangle 16,16 239,239 48,48" \
        \( "$work/glow.png" -blur 0x9 \) -composite "$work/sign.png" -composite \
        "$6"
}
app_icon '#7a3d06' '#1e0e02' '#a85a14' "$link" '#80400000' "$icons/vesperon.png"
for n in 64 128 256; do
    mkdir -p "$icons/hicolor/${n}x${n}/apps"
    convert "$icons/vesperon.png" -filter Lanczos -resize "${n}x${n}" "${png[@]}" \
        "$icons/hicolor/${n}x${n}/apps/vesperon.png"
done
convert "$icons/vesperon.png" "${png[@]}" "$icons/vesperon.png"

# The tray and menu sizes, each drawn on its own pixel grid (whole-pixel strokes and rim, the bar
# centred on a pixel boundary), so they stay sharp where a scaled-down picture goes soft. A light
# rim keeps the dark square apart from a black panel; the dark square stands out on a light one.
# The countdown's second icon is the same sign lit: an amber square with a dark sign and a dark rim,
# the other way round: the amber stands out on a dark panel, the rim on a light one.
calc() { awk "BEGIN { printf \"%.2f\", $* }"; }
small_icon() {  # size, top colour, bottom colour, rim, sign, output
    local n=$1 rim stroke radius
    case $n in  # rim width, sign stroke and ring radius in pixels of that size
    16) rim=1 stroke=2 radius=4 ;;
    22) rim=1 stroke=2 radius=6 ;;
    24) rim=1 stroke=2 radius=6.5 ;;
    32) rim=1 stroke=3 radius=8 ;;
    48) rim=2 stroke=4 radius=13 ;;
    *) return 1 ;;
    esac
    # Drawn eight times larger and reduced with a box filter: every drawn pixel edge stays on the grid.
    local s=8 S=$((n * 8)) corner cx cy r w half top inner
    corner=$(calc "$n * 0.22 * $s")
    cx=$(calc "$n / 2 * $s") cy=$(calc "$n * 0.55 * $s")
    r=$(calc "$radius * $s") w=$(calc "$stroke * $s") half=$(calc "$stroke / 2 * $s")
    top=$(calc "($n * 0.18 + $stroke / 2) * $s") inner=$(calc "$rim * $s")
    convert -size "${S}x${S}" xc:none \
        -fill "$4" -draw "roundrectangle 0,0 $((S - 1)),$((S - 1)) $corner,$corner" \
        \( -size "${S}x${S}" gradient:"$2"-"$3" \
            \( -size "${S}x${S}" xc:black -fill white \
                -draw "roundrectangle $inner,$inner $(calc "$S - 1 - $inner"),$(calc "$S - 1 - $inner") $(calc "$corner - $inner"),$(calc "$corner - $inner")" \) \
            -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
        \( -size "${S}x${S}" xc:none -fill none -stroke "$5" -strokewidth "$w" \
            -draw "circle $cx,$cy $cx,$(calc "$cy - $r")" \
            \( -size "${S}x${S}" xc:none -fill black \
                -draw "polygon $cx,$cy $(calc "$cx - $cy * 0.8"),-1 $(calc "$cx + $cy * 0.8"),-1" \) \
            -compose DstOut -composite -compose Over \
            -stroke none -fill "$5" -draw "rectangle $(calc "$cx - $half"),$top $(calc "$cx + $half"),$cy" \
            -draw "circle $cx,$top $cx,$(calc "$top - $half")" \) -composite \
        -filter Box -resize "${n}x${n}" "${png[@]}" "$6"
}
mkdir -p "$icons/live"
for n in 16 22 24 32 48; do
    mkdir -p "$icons/hicolor/${n}x${n}/apps"
    small_icon "$n" '#7a3d06' '#2a1404' '#f0c898' '#ff8a1e' "$icons/hicolor/${n}x${n}/apps/vesperon.png"
    small_icon "$n" '#ffae4a' '#d96c00' '#3a1800' '#3a1800' "$icons/live/vesperon-live-$n.png"
done
