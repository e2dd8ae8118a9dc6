#!/usr/bin/env bash
# Renders the toolbar images and the application icon from their drawings in resources/art/:
#   toolbar.bmp, toolbar-125.bmp, toolbar-150.bmp, toolbar-200.bmp
#       the nine toolbar images side by side at 100, 125, 150 and 200 % (tiles of 24 x 16, 30 x 20, 36 x 24 and
#       48 x 32 pixels), 24-bit BMP. Each image is opaque on its own background; magenta (255, 0, 255), the
#       image list's mask colour, is kept out of them so no pixel turns transparent.
#   Tintorel.ico
#       the icon at 256, 128, 64, 48 and 32 pixels from icon.svg and at 16 from icon-16.svg, its redrawing on the
#       16 x 16 grid; 32 bits per pixel.
#   preview/
#       the same enlarged, pixels as squares, to look at.
# The same drawings always give the same bytes: nothing written carries a date.
# Usage: resources/render_art.sh [output folder, resources/ by default]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here}"
art="$here/art"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/preview"

png=(-define "png:exclude-chunks=date,time")
tiles=("$art"/toolbar-[0-8]-*.svg)
[ ${#tiles[@]} -eq 9 ] || {
    echo "render_art: ${#tiles[@]} toolbar drawings in $art, want 9" >&2
    exit 1
}

# Scale, tile width and height, file name.
while read -r scale width height name; do
    strip=()
    for tile in "${tiles[@]}"; do
        rsvg-convert -w "$width" -h "$height" "$tile" -o "$work/$scale-$(basename "$tile" .svg).png"
        strip+=("$work/$scale-$(basename "$tile" .svg).png")
    done
    convert "${strip[@]}" +append +repage -alpha off -fill '#fe00ff' -opaque '#ff00ff' "$work/$scale.png"
    convert "$work/$scale.png" -type TrueColor "BMP3:$out/$name"
    # Enlarged by a whole factor, so every pixel shows as a square, to about the same height for all four sets.
    zoom=$((128 / height))
    convert "$work/$scale.png" -filter point -resize "$((zoom * 100))%" \
        "${png[@]}" "$out/preview/toolbar-$scale.png"
done <<'SETS'
100 24 16 toolbar.bmp
125 30 20 toolbar-125.bmp
150 36 24 toolbar-150.bmp
200 48 32 toolbar-200.bmp
SETS

sizes=(256 128 64 48 32 16)
icons=()
for size in "${sizes[@]}"; do
    drawing="$art/icon.svg"
    [ "$size" -gt 16 ] || drawing="$art/icon-16.svg"
    rsvg-convert -w "$size" -h "$size" "$drawing" -o "$work/icon-$size.png"
    icons+=("$work/icon-$size.png")
done
convert "${icons[@]}" "ICO:$out/Tintorel.ico"

# Every size on a light and on a dark band, the three small ones also enlarged 4 times.
bands=()
for background in '#eceef0' '#282c34'; do
    row=()
    for size in "${sizes[@]}"; do
        row+=(\( "$work/icon-$size.png" -background "$background" -gravity center -extent 264x272 \))
    done
    for size in 48 32 16; do
        row+=(\( "$work/icon-$size.png" -filter point -resize 400% -background "$background" -gravity center \
            -extent $((size * 4 + 8))x272 \))
    done
    convert "${row[@]}" +append +repage -background "$background" -flatten "$work/band-${#bands[@]}.png"
    bands+=("$work/band-${#bands[@]}.png")
done
convert "${bands[@]}" -append +repage "${png[@]}" "$out/preview/icon-sizes.png"
