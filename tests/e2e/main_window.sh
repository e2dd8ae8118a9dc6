#!/usr/bin/env bash
# Tintorel as a person first sees it: started over a known desktop, one small borderless window
# centred on the screen, a white swatch, every readout at "0" in its sunken panel, the header in
# lime and the nine toolbar images, and nothing else on screen. Positions below are relative to
# the window's top-left corner, at 96 dpi.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119
source "$(dirname "$0")/lib.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE

readonly kWidth=375 kHeight=99

e2e_start_pattern
e2e_start_tintorel

# --- The windows, as the system sees them --------------------------------------------------------

e2e_window_tree Form1 "$E2E_WORK/form1.txt" || e2e_die "inspect.exe lost the main window"
read -r left top width height client_width client_height < <(awk -F'\t' 'NR == 1 { print $4, $5, $6, $7, $8, $9 }' \
    "$E2E_WORK/form1.txt")

e2e_expect_eq "visible top-level windows titled Form1" 1 \
    "$(e2e_inspect --windows | awk -F'\t' '$3 == "Form1" && $10 == 1' | wc -l)"
# A message box, a shown picker or a stray window would be a fault at start-up.
e2e_expect_eq "the visible top-level windows" "Form1,TestPattern" \
    "$(e2e_inspect --windows | awk -F'\t' '$10 == 1 { print $3 }' | sort | paste -sd,)"
e2e_expect_eq "mapped X windows named Form1" 1 "$(e2e_x_windows Form1 | wc -l)"

e2e_expect_eq "main window width" "$kWidth" "$width"
e2e_expect_eq "main window height" "$kHeight" "$height"
# Centred on the 1280 × 800 screen: (1280 - 375) / 2 and (800 - 99) / 2, rounded either way.
e2e_expect_near "main window left" 452 "$left" 1
e2e_expect_near "main window top" 350 "$top" 1
# No title bar and no frame: the client area is the whole window.
e2e_expect_eq "client area, the whole window" "$kWidth $kHeight" "$client_width $client_height"

# Wine's X window must agree, or what the screenshots show is not what Windows reports.
e2e_expect_eq "the X window's place and size" "$left $top $kWidth $kHeight" "$(e2e_x_geometry Form1)"

# Descendants with their places relative to the window: "depth class text x y width height".
awk -F'\t' -v left="$left" -v top="$top" 'NR > 1 && $10 == 1 {
    printf "%s\t%s\t%s\t%d\t%d\t%d\t%d\n", $1, $2, $3, $4 - left, $5 - top, $6, $7 }' \
    "$E2E_WORK/form1.txt" >"$E2E_WORK/children.txt"

# children_at X Y WIDTH HEIGHT: the visible descendants with exactly this place and size.
children_at() {
    awk -F'\t' -v x="$1" -v y="$2" -v w="$3" -v h="$4" '$4 == x && $5 == y && $6 == w && $7 == h' \
        "$E2E_WORK/children.txt"
}

# The readout panels, their bevels and where the shadow of the bevel's bottom edge still shows:
# each panel of a column covers the bottom row of the one above it.
readouts='PR 149 17 28 17 covered
PV 149 33 28 17 covered
PB 149 49 28 17 shown
PHV 225 17 63 17 covered
PHR 225 33 63 17 covered
PHB 225 49 63 17 shown
PC 291 25 83 17 covered
PC2 291 41 83 17 shown'

while read -r name x y w h _; do
    matches="$(children_at "$x" "$y" "$w" "$h")"
    e2e_expect_eq "windows at $name's place ($x, $y) $w × $h" 1 "$(printf '%s' "$matches" | grep -c .)"
    e2e_expect_eq "$name's text" 0 "$(printf '%s\n' "$matches" | head -n 1 | cut -f 3)"
done <<<"$readouts"

e2e_expect_eq "windows covering the whole main window (Panel1)" 1 "$(children_at 0 0 375 99 | grep -c .)"
e2e_expect_eq "windows at the swatch's place (0, 20) 93 × 79" 1 "$(children_at 0 20 93 79 | grep -c .)"
e2e_expect_eq "windows at the toolbar's place (95, 70) 279 × 22" 1 "$(children_at 95 70 279 22 | grep -c .)"

# Edit1, the clipboard carrier, is a real edit under the Hexa column, below PHR and PHB in the
# Z order (inspect.exe lists siblings from the top down) so that nobody sees it.
edit_line="$(awk -F'\t' 'tolower($2) == "edit" && $4 == 231 && $5 == 33 && $6 == 54 { print NR }' \
    "$E2E_WORK/children.txt")"
e2e_expect_eq "edit windows at (231, 33), 54 wide" 1 "$(printf '%s' "$edit_line" | grep -c .)"
e2e_expect_eq "Edit1's text" 0 "$(awk -F'\t' -v n="${edit_line:-0}" 'NR == n { print $3 }' "$E2E_WORK/children.txt")"
for name in PHR PHB; do
    read -r _ x y w h _ < <(grep "^$name " <<<"$readouts")
    panel_line="$(awk -F'\t' -v x="$x" -v y="$y" -v w="$w" -v h="$h" \
        '$4 == x && $5 == y && $6 == w && $7 == h { print NR; exit }' "$E2E_WORK/children.txt")"
    e2e_expect "$name lies above Edit1" test "${panel_line:-999}" -lt "${edit_line:-0}"
done

# --- What a person sees -------------------------------------------------------------------------

e2e_screen_settles main "$left" "$top" "$kWidth" "$kHeight" || e2e_fail "the main window kept changing on screen"
e2e_crop main "$left" "$top" "$kWidth" "$kHeight" "$E2E_WORK/main-window.png"
if [ "${TINTOREL_SAVE_SCREENSHOTS:-}" = 1 ]; then
    cp "$E2E_WORK/main-window.png" "$TINTOREL_ROOT/docs/main-window.png"
fi

syscolour() { awk -F'\t' -v n="$1" '$1 == n { print $2, $3, $4 }' "$E2E_WORK/syscolors.txt"; }
e2e_inspect --syscolors >"$E2E_WORK/syscolors.txt"
# The tables below name these colours; they are read through ${!colour}.
# shellcheck disable=SC2034
{
    shadow="$(syscolour btnshadow)"
    highlight="$(syscolour btnhighlight)"
    window_text="$(syscolour windowtext)"
    readonly white="255 255 255" lime="0 255 0" panel="82 104 118" readout="38 66 80"
}

# pixel_at X Y: the colour at a window-relative point.
pixel_at() { e2e_pixel main $((left + $1)) $((top + $2)); }
# count_at X Y WIDTH HEIGHT COLOUR: pixels of that colour in a window-relative rectangle.
count_at() { e2e_count_colour main $((left + $1)) $((top + $2)) "$3" "$4" "$5"; }

while read -r x y colour what; do
    e2e_expect_eq "$what at ($x, $y)" "${!colour}" "$(pixel_at "$x" "$y")"
done <<'EOF'
40 60 white swatch, middle
6 26 white swatch, near its top-left
86 92 white swatch, near its bottom-right
0 60 white swatch, its border in its own colour, left
92 60 white swatch, its border in its own colour, right
46 98 white swatch, its border in its own colour, bottom
91 60 shadow swatch, raised bevel inside the border, right
46 97 shadow swatch, raised bevel inside the border, bottom
2 5 panel main panel, left of the header
94 50 panel main panel, between the swatch and the labels
180 67 panel main panel, under the red-green-blue column
97 95 panel main panel, under the toolbar
96 71 panel toolbar background
EOF

while read -r name x y w h bottom; do
    e2e_expect_eq "$name background" "$readout" "$(pixel_at $((x + 3)) $((y + h / 2)))"
    e2e_expect_eq "$name sunken bevel, top" "$shadow" "$(pixel_at $((x + w / 2)) "$y")"
    e2e_expect_eq "$name sunken bevel, left" "$shadow" "$(pixel_at "$x" $((y + h / 2)))"
    e2e_expect_eq "$name sunken bevel, right" "$highlight" "$(pixel_at $((x + w - 1)) $((y + h / 2)))"
    if [ "$bottom" = shown ]; then
        e2e_expect_eq "$name sunken bevel, bottom" "$highlight" "$(pixel_at $((x + w / 2)) $((y + h - 1)))"
    fi
    # "0" in white bold, right-aligned: white near the right edge, none in the rest of the panel.
    e2e_expect "$name shows white text at its right" test "$(count_at $((x + w - 14)) $((y + 1)) 13 $((h - 2)) "$white")" -gt 0
    e2e_expect_eq "white pixels in $name left of its text" 0 "$(count_at $((x + 1)) $((y + 1)) $((w - 16)) $((h - 2)) "$white")"
done <<<"$readouts"

while read -r x y w h colour what; do
    e2e_expect "$what: some pixels at ($x, $y) $w × $h" test "$(count_at "$x" "$y" "$w" "$h" "${!colour}")" -gt 0
done <<'EOF'
5 0 88 14 lime header text over the swatch
99 20 47 45 white labels of the red-green-blue column
183 20 42 45 white labels of the Hexa-Html-Déci column
291 59 81 13 white name of the literal notations
295 13 30 11 white horizontal coordinate
337 13 30 11 white vertical coordinate
175 92 119 7 window_text credit line below the toolbar
EOF
e2e_expect_eq "lime pixels below the header, above the toolbar" 0 "$(count_at 0 15 375 55 "$lime")"

# Each of the nine toolbar buttons shows its own image from the strip, pixel for pixel.
for i in $(seq 0 8); do
    timeout 30 convert "$TINTOREL_ROOT/resources/toolbar.bmp" -crop "24x16+$((24 * i))+0" +repage \
        "$E2E_WORK/image-$i.png"
    e2e_crop main $((left + 95 + 31 * i)) $((top + 70)) 31 22 "$E2E_WORK/button-$i.png"
    difference="$(timeout 30 compare -metric AE -subimage-search "$E2E_WORK/button-$i.png" "$E2E_WORK/image-$i.png" \
        null: 2>&1 | awk '{ print $1 }')" || true
    e2e_expect_eq "pixels of toolbar image $i that differ from the strip, in button $((i + 1))" 0 "$difference"
done

e2e_expect "Tintorel is still running" kill -0 "$E2E_TINTOREL_PID"
e2e_finish
