#!/usr/bin/env bash
# Tintorel as a person first sees it: started over a known desktop, one small borderless window
# centred on the screen, a white swatch, every readout at "0" in its sunken panel, the header in
# lime and the nine toolbar images, and nothing else on screen. Positions below are relative to
# the window's top-left corner, at 96 dpi.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119
source "$(dirname "$0")/lib.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE

e2e_start_pattern
e2e_start_tintorel

# --- The windows, as the system sees them --------------------------------------------------------

e2e_window_tree Form1 "$E2E_WORK/form1.txt" || e2e_die "inspect.exe lost the main window"
read -r left top width height client_width client_height < <(awk -F'\t' 'NR == 1 { print $4, $5, $6, $7, $8, $9 }' \
    "$E2E_WORK/form1.txt")

e2e_check "visible top-level windows titled Form1" \
    "$(e2e_inspect --windows | awk -F'\t' '$3 == "Form1" && $10 == 1' | wc -l)" = 1
# A message box, a shown picker or a stray window would be a fault at start-up.
e2e_check "the visible top-level windows" \
    "$(e2e_inspect --windows | awk -F'\t' '$10 == 1 { print $3 }' | sort | paste -sd,)" = Form1,TestPattern
e2e_check "mapped X windows named Form1" "$(e2e_x_windows Form1 | wc -l)" = 1

e2e_check "main window width" "$width" = "$E2E_MAIN_WIDTH"
e2e_check "main window height" "$height" = "$E2E_MAIN_HEIGHT"
# Centred on the screen, rounded either way.
e2e_check "main window left" "$left" ±1 $(((E2E_SCREEN_WIDTH - E2E_MAIN_WIDTH) / 2))
e2e_check "main window top" "$top" ±1 $(((E2E_SCREEN_HEIGHT - E2E_MAIN_HEIGHT) / 2))
# No title bar and no frame: the client area is the whole window.
e2e_check "client area, the whole window" "$client_width $client_height" = "$E2E_MAIN_WIDTH $E2E_MAIN_HEIGHT"

# Wine's X window must agree, or what the screenshots show is not what Windows reports.
e2e_check "the X window's place and size" "$(e2e_x_geometry Form1)" = "$left $top $E2E_MAIN_WIDTH $E2E_MAIN_HEIGHT"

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
    e2e_check "windows at $name's place ($x, $y) $w × $h" "$(printf '%s' "$matches" | grep -c .)" = 1
    e2e_check "$name's text" "$(printf '%s\n' "$matches" | head -n 1 | cut -f 3)" = 0
done <<<"$readouts"

e2e_check "windows covering the whole main window (Panel1)" \
    "$(children_at 0 0 "$E2E_MAIN_WIDTH" "$E2E_MAIN_HEIGHT" | grep -c .)" = 1
e2e_check "windows at the swatch's place (0, 20) 93 × 79" "$(children_at 0 20 93 79 | grep -c .)" = 1
toolbar_width=$((E2E_BUTTON_WIDTH * E2E_BUTTONS))
e2e_check "windows at the toolbar's place ($E2E_TOOLBAR_LEFT, $E2E_TOOLBAR_TOP) $toolbar_width × $E2E_BUTTON_HEIGHT" \
    "$(children_at "$E2E_TOOLBAR_LEFT" "$E2E_TOOLBAR_TOP" "$toolbar_width" "$E2E_BUTTON_HEIGHT" | grep -c .)" = 1

# Edit1, the clipboard carrier, is a real edit under the Hexa column, below PHR and PHB in the
# Z order (inspect.exe lists siblings from the top down) so that nobody sees it.
edit_line="$(awk -F'\t' 'tolower($2) == "edit" && $4 == 231 && $5 == 33 && $6 == 54 { print NR }' \
    "$E2E_WORK/children.txt")"
e2e_check "edit windows at (231, 33), 54 wide" "$(printf '%s' "$edit_line" | grep -c .)" = 1
e2e_check "Edit1's text" "$(awk -F'\t' -v n="${edit_line:-0}" 'NR == n { print $3 }' "$E2E_WORK/children.txt")" \
    = 0
for name in PHR PHB; do
    read -r _ x y w h _ < <(grep "^$name " <<<"$readouts")
    panel_line="$(awk -F'\t' -v x="$x" -v y="$y" -v w="$w" -v h="$h" \
        '$4 == x && $5 == y && $6 == w && $7 == h { print NR; exit }' "$E2E_WORK/children.txt")"
    e2e_check "$name's line in the window list, from the top; Edit1's is ${edit_line:-none}" "${panel_line:-none}" \
        '<' "${edit_line:-0}"
done

# --- What a person sees -------------------------------------------------------------------------

e2e_screen_settles "the main window" main "$left" "$top" "$E2E_MAIN_WIDTH" "$E2E_MAIN_HEIGHT"
e2e_crop main "$left" "$top" "$E2E_MAIN_WIDTH" "$E2E_MAIN_HEIGHT" "$E2E_WORK/main-window.png"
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
    e2e_check "$what at ($x, $y)" "$(pixel_at "$x" "$y")" = "${!colour}"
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
    e2e_check "$name background" "$(pixel_at $((x + 3)) $((y + h / 2)))" = "$readout"
    e2e_check "$name sunken bevel, top" "$(pixel_at $((x + w / 2)) "$y")" = "$shadow"
    e2e_check "$name sunken bevel, left" "$(pixel_at "$x" $((y + h / 2)))" = "$shadow"
    e2e_check "$name sunken bevel, right" "$(pixel_at $((x + w - 1)) $((y + h / 2)))" = "$highlight"
    if [ "$bottom" = shown ]; then
        e2e_check "$name sunken bevel, bottom" "$(pixel_at $((x + w / 2)) $((y + h - 1)))" = "$highlight"
    fi
    # "0" in white bold, right-aligned: white near the right edge, none in the rest of the panel.
    e2e_check "white pixels of $name's text, at its right" \
        "$(count_at $((x + w - 14)) $((y + 1)) 13 $((h - 2)) "$white")" '>' 0
    e2e_check "white pixels in $name left of its text" \
        "$(count_at $((x + 1)) $((y + 1)) $((w - 16)) $((h - 2)) "$white")" = 0
done <<<"$readouts"

while read -r x y w h colour what; do
    e2e_check "$what: its pixels at ($x, $y) $w × $h" "$(count_at "$x" "$y" "$w" "$h" "${!colour}")" '>' 0
done <<'EOF'
5 0 88 14 lime header text over the swatch
99 20 47 45 white labels of the red-green-blue column
183 20 42 45 white labels of the Hexa-Html-Déci column
291 59 81 13 white name of the literal notations
295 13 30 11 white horizontal coordinate
337 13 30 11 white vertical coordinate
175 92 119 7 window_text credit line below the toolbar
EOF
e2e_check "lime pixels below the header, above the toolbar" \
    "$(count_at 0 15 "$E2E_MAIN_WIDTH" $((E2E_TOOLBAR_TOP - 15)) "$lime")" = 0

# Each of the nine toolbar buttons shows its own image from the strip, pixel for pixel.
for ((i = 0; i < E2E_BUTTONS; i++)); do
    timeout 30 convert "$TINTOREL_ROOT/resources/toolbar.bmp" -crop "24x16+$((24 * i))+0" +repage \
        "$E2E_WORK/image-$i.png"
    e2e_crop main $((left + $(e2e_button_left "$i"))) $((top + E2E_TOOLBAR_TOP)) "$E2E_BUTTON_WIDTH" \
        "$E2E_BUTTON_HEIGHT" "$E2E_WORK/button-$i.png"
    difference="$(timeout 30 compare -metric AE -subimage-search "$E2E_WORK/button-$i.png" "$E2E_WORK/image-$i.png" \
        null: 2>&1 | awk '{ print $1 }')" || true
    e2e_check "pixels of toolbar image $i that differ from the strip, in button $((i + 1))" "$difference" = 0
done

e2e_check "Tintorel" "$(e2e_process_state "$E2E_TINTOREL_PID")" = running
e2e_finish
