#!/usr/bin/env bash
# Tintorel on a display set to 144 dpi, one and a half times the 96 dpi its main window was laid
# out at. The main window follows the display: every place, size and font one and a half times
# its 96 dpi self, measured against the same program started at 96 dpi a moment before. The picker
# does not: it still covers the screen pixel for pixel, its lens is still 64 × 64 screen pixels,
# and a pick is still the exact pixel under the pointer.
# Some functions here are only called through e2e_wait_for.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=notations.sh
source "$(dirname "$0")/notations.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE DISPLAY_INFO_EXE

# scale LENGTH: a 96 dpi length at 144 dpi, rounded half away from zero as the form reader does.
scale() { echo $((($1 * 3 + 1) / 2)); }

e2e_start_pattern
pattern="$E2E_WORK/expected-pattern.rgb"
e2e_write_pattern "$pattern"

# tree_relative TREE OUT: inspect.exe's lines for the window's descendants, each place made
# relative to the window: "depth class x y width height".
tree_relative() {
    awk -F'\t' 'NR == 1 { left = $4; top = $5 } NR > 1 { print $1, $2, $4 - left, $5 - top, $6, $7 }' "$1" >"$2"
}

# colour_box SHOT X Y WIDTH HEIGHT "R G B": "left top right bottom", screen coordinates, of the
# smallest box around the pixels of that colour in the screen rectangle; nothing if there are none.
colour_box() {
    e2e_region "$1" "$2" "$3" "$4" "$5" | awk -v c="$6" '($3 " " $4 " " $5) == c {
            if (!n++ || $1 < x0) x0 = $1; if (n == 1 || $1 > x1) x1 = $1
            if (n == 1 || $2 < y0) y0 = $2; if (n == 1 || $2 > y1) y1 = $2 }
        END { if (n) print x0, y0, x1, y1 }'
}

# colour_size SHOT X Y WIDTH HEIGHT "R G B": "width height" of that box, "0 0" if there is none.
colour_size() {
    colour_box "$@" | awk '{ w = $3 - $1 + 1; h = $4 - $2 + 1 } END { print w + 0, h + 0 }'
}

# The texts whose size is compared, as window-relative rectangles at 96 dpi with their colour:
# the header, the labels of two columns, the literals' name and the "0" of each readout panel.
readonly kTexts='header 5 0 88 14 0 255 0
red-green-blue-labels 99 20 47 45 255 255 255
hexa-html-deci-labels 183 20 42 45 255 255 255
literals-name 291 59 81 13 255 255 255
PR 150 18 26 15 255 255 255
PV 150 34 26 15 255 255 255
PB 150 50 26 15 255 255 255
PHV 226 18 61 15 255 255 255
PHR 226 34 61 15 255 255 255
PHB 226 50 61 15 255 255 255
PC 292 26 81 15 255 255 255
PC2 292 42 81 15 255 255 255'

# measure_texts SHOT LEFT TOP SCALED OUT: the box of each text of kTexts, one "name width height"
# line each; SCALED=1 looks in the rectangles scaled to 144 dpi, with a pixel to spare around.
measure_texts() {
    local name x y w h r g b
    : >"$5"
    while read -r name x y w h r g b; do
        if [ "$4" = 1 ]; then
            x=$(($(scale "$x") - 1)) y=$(($(scale "$y") - 1)) w=$(($(scale "$w") + 2)) h=$(($(scale "$h") + 2))
        fi
        echo "$name $(colour_size "$1" $(($2 + x)) $(($3 + y)) "$w" "$h" "$r $g $b")" >>"$5"
    done <<<"$kTexts"
}

# --- At 96 dpi, for reference --------------------------------------------------------------------

e2e_start_tintorel
e2e_window_tree Form1 "$E2E_WORK/tree-96.txt" || e2e_die "inspect.exe lost the main window at 96 dpi"
tree_relative "$E2E_WORK/tree-96.txt" "$E2E_WORK/children-96.txt"
read -r left96 top96 < <(awk -F'\t' 'NR == 1 { print $4, $5 }' "$E2E_WORK/tree-96.txt")
e2e_screen_settles "the main window at 96 dpi" main-96 "$left96" "$top96" "$E2E_MAIN_WIDTH" "$E2E_MAIN_HEIGHT"
measure_texts main-96 "$left96" "$top96" 0 "$E2E_WORK/texts-96.txt"
e2e_stop "$E2E_TINTOREL_PID"
e2e_wait_for 10 e2e_x_window_hidden Form1 || e2e_die "the main window stayed after the program at 96 dpi was ended"

# --- At 144 dpi -----------------------------------------------------------------------------------

# Wine 8 takes the display's DPI from here (as its configuration tool sets it) for every program
# started from now on.
timeout 30 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
    e2e_die "could not set 144 dpi"
timeout 30 wine "$DISPLAY_INFO_EXE" >"$E2E_WORK/display.txt" 2>>"$E2E_WORK/display_info.log" ||
    e2e_die "display_info.exe failed"
e2e_check "the DPI Wine reports: system, then the screen's LOGPIXELSX and LOGPIXELSY" \
    "$(awk -F'\t' '$1 == "system-dpi" { s = $2 } $1 == "logpixels" { x = $2; y = $3 } END { print s, x, y }' \
        "$E2E_WORK/display.txt")" = "144 144 144"
if [ "$E2E_FAILURES" -gt 0 ]; then e2e_die "the display is not at 144 dpi: nothing below could mean anything"; fi

e2e_start_tintorel
e2e_window_tree Form1 "$E2E_WORK/tree-144.txt" || e2e_die "inspect.exe lost the main window at 144 dpi"
tree_relative "$E2E_WORK/tree-144.txt" "$E2E_WORK/children-144.txt"
read -r left top width height client_width client_height < <(awk -F'\t' 'NR == 1 { print $4, $5, $6, $7, $8, $9 }' \
    "$E2E_WORK/tree-144.txt")
width144="$(scale "$E2E_MAIN_WIDTH")" height144="$(scale "$E2E_MAIN_HEIGHT")"
e2e_check "the main window's size at 144 dpi" "$width $height" = "$width144 $height144"
e2e_check "the main window's client area at 144 dpi, the whole window" "$client_width $client_height" = \
    "$width144 $height144"
e2e_check "the main window's left, centred" "$left" ±1 $(((E2E_SCREEN_WIDTH - width144) / 2))
e2e_check "the main window's top, centred" "$top" ±1 $(((E2E_SCREEN_HEIGHT - height144) / 2))

# Every descendant window, in the same order as at 96 dpi, at one and a half times its place and
# size: within a pixel of rounding, and for a long length one percent more, as a row of buttons
# of rounded widths adds up its roundings.
e2e_check "descendant windows at 144 dpi as at 96 dpi" "$(wc -l <"$E2E_WORK/children-144.txt")" = \
    "$(wc -l <"$E2E_WORK/children-96.txt")"
while read -r depth class x y w h && read -r depth2 class2 x2 y2 w2 h2 <&3; do
    what="$class (depth $depth) at ($x, $y) $w × $h at 96 dpi"
    e2e_check "$what: the same window at 144 dpi" "$depth2 $class2" = "$depth $class"
    for pair in "x $x $x2" "y $y $y2" "width $w $w2" "height $h $h2"; do
        read -r name value got <<<"$pair"
        # An edit is one line of its font plus its frame high, whatever its description says.
        if [ "$class $name" = "Edit height" ]; then continue; fi
        expected="$(scale "$value")"
        e2e_check "$what: its $name at 144 dpi" "$got" ±$((1 + expected / 100)) "$expected"
    done
done <"$E2E_WORK/children-96.txt" 3<"$E2E_WORK/children-144.txt"

e2e_screen_settles "the main window at 144 dpi" main-144 "$left" "$top" "$width144" "$height144"
e2e_crop main-144 "$left" "$top" "$width144" "$height144" "$E2E_WORK/main-window-144dpi.png"
if [ "${TINTOREL_SAVE_SCREENSHOTS:-}" = 1 ]; then
    cp "$E2E_WORK/main-window-144dpi.png" "$TINTOREL_ROOT/docs/main-window-144dpi.png"
fi

# Fonts: each text one and a half times as tall and as wide as at 96 dpi. Glyphs are hinted at
# each size, so a length may be off by two pixels or 15 %; an unscaled font stays as it was.
measure_texts main-144 "$left" "$top" 1 "$E2E_WORK/texts-144.txt"
while read -r name w h && read -r _ w2 h2 <&3; do
    e2e_check "the $name text's width at 96 dpi" "$w" '>' 0
    e2e_check "the $name text's width at 144 dpi" "$w2" '>' 0
    for pair in "width $w $w2" "height $h $h2"; do
        read -r dimension before after <<<"$pair"
        # In tenths of a pixel.
        expected=$((before * 15)) tolerance=$((before * 15 * 15 / 100 > 20 ? before * 15 * 15 / 100 : 20))
        e2e_check "the $name text's $dimension at 144 dpi in tenths of a pixel, 1.5 times its $before at 96 dpi" \
            $((after * 10)) ±"$tolerance" "$expected"
    done
done <"$E2E_WORK/texts-96.txt" 3<"$E2E_WORK/texts-144.txt"

# --- Picks at 144 dpi ---------------------------------------------------------------------------

# readouts_144: the eight readouts, PR to PC2, found at their places scaled to 144 dpi.
readouts_144() {
    e2e_inspect Form1 >"$E2E_WORK/readouts-tree.txt" || return 1
    local name x y w h texts=()
    while read -r name x y w h; do
        texts+=("$(awk -F'\t' -v x="$(scale "$x")" -v y="$(scale "$y")" -v w="$(scale "$w")" -v h="$(scale "$h")" '
            function near(a, b) { return a - b <= 1 && b - a <= 1 }
            NR == 1 { left = $4; top = $5 }
            NR > 1 && near($4 - left, x) && near($5 - top, y) && near($6, w) && near($7, h) { print $3; exit }' \
            "$E2E_WORK/readouts-tree.txt")")
    done <<<"$E2E_READOUTS"
    echo "${texts[*]}"
}

# The toolbar's place at 144 dpi, as the program laid it out, to click its first button.
read -r toolbar_x toolbar_y toolbar_w toolbar_h < <(awk '$2 == "ToolbarWindow32" { print $3, $4, $5, $6; exit }' \
    "$E2E_WORK/children-144.txt")
[ -n "${toolbar_h:-}" ] || e2e_die "no toolbar in the main window at 144 dpi"
e2e_check "the toolbar's right end ($toolbar_x + $toolbar_w) at 144 dpi, within the main window" \
    $((toolbar_x + toolbar_w)) '<=' "$width144"
open_picker_144() {
    timeout 10 xdotool mousemove $((left + toolbar_x + toolbar_w / 18)) $((top + toolbar_y + toolbar_h / 2)) click 1
    e2e_wait_for 10 e2e_picker_shown ||
        e2e_die "no picker after a click on \"Chercher\" at 144 dpi: got windows $(e2e_visible_windows)"
}

open_picker_144
e2e_check "the picker at 144 dpi: depth, class, title, rectangle, client size, visibility" \
    "$(e2e_inspect Form2 | head -n 1 | tr '\t' ' ')" = \
    "0 TForm2 Form2 0 0 $E2E_SCREEN_WIDTH $E2E_SCREEN_HEIGHT $E2E_SCREEN_WIDTH $E2E_SCREEN_HEIGHT 1"
timeout 10 xdotool key Escape
e2e_wait_for 10 e2e_picker_hidden || e2e_die "Escape did not close the picker at 144 dpi"

# Each pick checks, before the click, that the screen shows the snapshot pixel for pixel with the
# 64 × 64 lens on the pointer (e2e_pick). The last one has the longest texts, which must fit.
while read -r x y button; do
    open_picker_144
    e2e_pick "$x" "$y" "$button" "$pattern" || continue
    e2e_check "the readouts after a pick on ($x, $y) at 144 dpi" "$(readouts_144)" = \
        "$(expected_readouts "$(e2e_pattern_colour "$x" "$y")")"
done <<'EOF'
0 0 1
640 400 3
333 222 2
1279 799 1
EOF

# swatch_is "R G B" SHOT: the swatch's middle has that colour in screenshot SHOT.
swatch_is() {
    [ "$(e2e_pixel "$2" $((left + $(scale 46))) $((top + $(scale 59))))" = "$1" ]
}
last_colour="$(e2e_pattern_colour 1279 799)"
e2e_screen_settles "the main window after the picks, its swatch $last_colour" picked-144 "$left" "$top" \
    "$width144" "$height144" swatch_is "$last_colour"
e2e_check "the swatch's middle at 144 dpi after the last pick" \
    "$(e2e_pixel picked-144 $((left + $(scale 46))) $((top + $(scale 59))))" = "$last_colour"
# Each readout whole and readable: white text inside its sunken panel, off the panel's left and top
# edges and above what covers its bottom (the panel below in the same column, or its own bevel).
# The text is right-aligned, so its right side may come as far as the bevel.
while read -r name x y w h; do
    # The row that ends what shows of the panel, at 144 dpi.
    bottom=$(($(scale "$y") + $(scale "$h") - 1))
    while read -r _ x2 y2 _; do
        if [ "$x2" = "$x" ] && [ "$y2" -gt "$y" ] && [ "$(scale "$y2")" -le "$bottom" ]; then
            bottom="$(scale "$y2")"
        fi
    done <<<"$E2E_READOUTS"
    x="$(scale "$x")" y="$(scale "$y")" w="$(scale "$w")"
    # Inside the bevel: from the panel's second column and row to its last visible ones.
    box="$(colour_box picked-144 $((left + x + 1)) $((top + y + 1)) $((w - 2)) $((bottom - y - 1)) "255 255 255")"
    x0=none y0=none x1=none y1=none
    if [ -n "$box" ]; then
        read -r x0 y0 x1 y1 < <(awk -v l="$left" -v t="$top" '{ print $1 - l, $2 - t, $3 - l, $4 - t }' <<<"$box")
    fi
    what="$name's white text after the last pick at 144 dpi, from ($x0, $y0) to ($x1, $y1)"
    e2e_check "$what: its left, off the bevel" "$x0" '>' $((x + 1))
    e2e_check "$what: its top, off the bevel" "$y0" '>' $((y + 1))
    e2e_check "$what: its bottom, above what covers the panel" "$y1" '<' $((bottom - 1))
done <<<"$E2E_READOUTS"

e2e_check "Tintorel" "$(e2e_process_state "$E2E_TINTOREL_PID")" = running
e2e_finish
