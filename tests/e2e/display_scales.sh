#!/usr/bin/env bash
# Tintorel on a display set to 96, 120, 144 and 192 dpi (100, 125, 150 and 200 %), started once at
# each. The main window follows the display: its size, every window in it, the toolbar's buttons and
# the set of images drawn for that scale, shown pixel for pixel; it stays centred and its readouts
# are whole, the widest ones included. The picker does not follow it: at every scale it covers the
# screen pixel for pixel with a 64 × 64 lens, and a pick is the exact pixel under the pointer.
#
# Wine shows one monitor at one scale and takes it from the registry when a program starts, so each
# scale is a new start of the program; the change of scale of a running window is checked in
# process (tests/ui/display_scale_test.cpp).
# Some functions here are only called through e2e_wait_for.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=notations.sh
source "$(dirname "$0")/notations.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE DISPLAY_INFO_EXE COLOUR_BLOCK_EXE

# length DPI LENGTH: a 96 dpi length at DPI, rounded half away from zero, as the program lays it out.
length() { echo $((($2 * $1 * 2 + 96) / 192)); }
# toward_zero DPI LENGTH: rounded toward zero, as toolbar button widths are, so a row of them stays
# within the scaled toolbar.
toward_zero() { echo $(($2 * $1 / 96)); }

readonly kPanel="82 104 118" kWhite="255 255 255"
# A white square in the top-right corner of the desktop, clear of the main window at every scale:
# picked, it gives the widest readouts ("255", "#FFFFFF", "16777215", "$00FFFFFF"...).
readonly kBlockLeft=1170 kBlockTop=10 kBlockSize=100 kWhitePick="1220 60"

e2e_start_pattern
e2e_spawn colour-block wine "$COLOUR_BLOCK_EXE" "$kBlockLeft" "$kBlockTop" "$kBlockSize" "$kBlockSize" FFFFFF
block_shown() { e2e_screenshot block-wait && [ "$(e2e_pixel block-wait $((kBlockLeft + 50)) $((kBlockTop + 50)))" = "$kWhite" ]; }
e2e_wait_for 30 block_shown || e2e_die "the white square did not appear on the desktop"
# The desktop the program's snapshot holds, as a raw screenshot reads it.
pattern="$E2E_WORK/pattern.rgb" desktop="$E2E_WORK/desktop.rgb"
e2e_write_pattern "$pattern"
timeout 30 convert -size "${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}" -depth 8 "rgb:$pattern" \
    -size "${kBlockSize}x${kBlockSize}" xc:white -geometry "+$kBlockLeft+$kBlockTop" -composite -depth 8 "rgb:$desktop"

# The windows in the main window, as at 96 dpi: class, x, y, width, height relative to the window.
# Edit1's height is one line of its font plus its frame, whatever the scale, so it is left out.
readonly kWindows='TPanel Panel1 0 0 375 99
TPanel EdCouleur 0 20 93 79
TPanel PR 149 17 28 17
TPanel PV 149 33 28 17
TPanel PB 149 49 28 17
TPanel PHV 225 17 63 17
TPanel PHR 225 33 63 17
TPanel PHB 225 49 63 17
TPanel PC 291 25 83 17
TPanel PC2 291 41 83 17'

# --- One start of the program at one scale --------------------------------------------------------

# set_dpi DPI: the registry value Wine 8 takes the display's DPI from (as its configuration tool
# sets it), for every program started from now on; checked as a program sees it.
set_dpi() {
    timeout 30 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        e2e_die "could not set $1 dpi"
    timeout 30 wine "$DISPLAY_INFO_EXE" >"$E2E_WORK/display-$1.txt" 2>>"$E2E_WORK/display_info.log" ||
        e2e_die "display_info.exe failed"
    local reported
    reported="$(awk -F'\t' '$1 == "system-dpi" { s = $2 } $1 == "logpixels" { x = $2; y = $3 } END { print s, x, y }' \
        "$E2E_WORK/display-$1.txt")"
    [ "$reported" = "$1 $1 $1" ] || e2e_die "the display is at '$reported' dpi (system, LOGPIXELSX, LOGPIXELSY), not $1"
}

# box_in FILE X Y WIDTH HEIGHT TEST "R G B": "left top right bottom" of the pixels in the rectangle
# whose colour is (TEST "is") or is not (TEST "not") that colour; "none" if there are none. FILE holds
# "x y R G B" lines, as e2e_region writes them.
box_in() {
    awk -v x0="$2" -v y0="$3" -v x1=$(($2 + $4)) -v y1=$(($3 + $5)) -v test="$6" -v c="$7" '
        $1 >= x0 && $1 < x1 && $2 >= y0 && $2 < y1 && ((($3 " " $4 " " $5) == c) == (test == "is")) {
            if (!n++) { l = r = $1; t = b = $2 }
            if ($1 < l) l = $1; if ($1 > r) r = $1; if ($2 < t) t = $2; if ($2 > b) b = $2 }
        END { if (n) print l, t, r, b; else print "none" }' "$1"
}

# at_scale DPI PERCENT PICK_X PICK_Y PICK_BUTTON
at_scale() {
    local dpi="$1" percent="$2" pick_x="$3" pick_y="$4" pick_button="$5"
    local what="at $dpi dpi"
    set_dpi "$dpi"
    e2e_start_tintorel
    e2e_window_tree Form1 "$E2E_WORK/tree-$dpi.txt" || e2e_die "inspect.exe lost the main window $what"
    local left top width height client_width client_height
    read -r left top width height client_width client_height < <(awk -F'\t' 'NR == 1 { print $4, $5, $6, $7, $8, $9 }' \
        "$E2E_WORK/tree-$dpi.txt")

    # The window: 375 × 99 at 96 dpi, scaled and rounded half away from zero, all of it client
    # area, centred with the odd pixel to the right and below.
    local want_width want_height
    want_width="$(length "$dpi" 375)" want_height="$(length "$dpi" 99)"
    e2e_check "the main window's size $what" "$width $height" = "$want_width $want_height"
    e2e_check "the main window's client area $what, the whole window" "$client_width $client_height" \
        = "$want_width $want_height"
    e2e_check "the main window's place $what, centred" "$left $top" \
        = "$(((E2E_SCREEN_WIDTH - want_width) / 2)) $(((E2E_SCREEN_HEIGHT - want_height) / 2))"
    e2e_check "the X window's place and size $what" "$(e2e_x_geometry Form1)" = "$left $top $width $height"
    e2e_log "main window $what: $width × $height at ($left, $top)"

    # Every window in it at its scaled place and size, to the pixel.
    awk -F'\t' -v left="$left" -v top="$top" 'NR > 1 { print $2, $4 - left, $5 - top, $6, $7 }' \
        "$E2E_WORK/tree-$dpi.txt" >"$E2E_WORK/children-$dpi.txt"
    local class name x y w h
    while read -r class name x y w h; do
        local place
        place="$(length "$dpi" "$x") $(length "$dpi" "$y") $(length "$dpi" "$w") $(length "$dpi" "$h")"
        e2e_check "$class windows at $name's place $what ($place)" \
            "$(grep -c "^$class $place\$" "$E2E_WORK/children-$dpi.txt")" \
            = 1
    done <<<"$kWindows"
    local edit_place
    edit_place="$(length "$dpi" 231) $(length "$dpi" 33) $(length "$dpi" 54)"
    e2e_check "Edit windows at Edit1's place and width $what ($edit_place)" \
        "$(grep -ci "^edit $edit_place " "$E2E_WORK/children-$dpi.txt")" \
        = 1
    local button_width button_height toolbar_x toolbar_y
    button_width="$(toward_zero "$dpi" 31)" button_height="$(length "$dpi" 22)"
    toolbar_x="$(length "$dpi" 95)" toolbar_y="$(length "$dpi" 70)"
    e2e_check "toolbars at ($toolbar_x, $toolbar_y), nine buttons of $button_width × $button_height $what" \
        "$(grep -c "^ToolbarWindow32 $toolbar_x $toolbar_y $((9 * button_width)) $button_height\$"             "$E2E_WORK/children-$dpi.txt")" \
        = 1

    e2e_pointer_to 1 1
    e2e_screen_settles "the main window $what" "main-$dpi" "$left" "$top" "$width" "$height"
    e2e_crop "main-$dpi" "$left" "$top" "$width" "$height" "$E2E_WORK/main-window-${dpi}dpi.png"
    if [ "${TINTOREL_SAVE_SCREENSHOTS:-}" = 1 ] && [ "$dpi" = 192 ]; then
        cp "$E2E_WORK/main-window-${dpi}dpi.png" "$TINTOREL_ROOT/docs/main-window-192dpi.png"
    fi
    # The window's pixels, "x y R G B" relative to it.
    e2e_region "main-$dpi" "$left" "$top" "$width" "$height" |
        awk -v l="$left" -v t="$top" '{ print $1 - l, $2 - t, $3, $4, $5 }' >"$E2E_WORK/window-$dpi.txt"

    # The images drawn for this scale: "Copie RVB" fills its whole tile with stripes, so what
    # differs from the toolbar in its button is the drawn extent of an image; each of the nine
    # buttons shows its own image of the set, pixel for pixel.
    local tile_width=$((24 * percent / 100)) tile_height=$((16 * percent / 100)) strip
    strip="$TINTOREL_ROOT/resources/toolbar$([ "$percent" = 100 ] || echo "-$percent").bmp"
    local extent image_left image_top image_right image_bottom
    extent="$(box_in "$E2E_WORK/window-$dpi.txt" $((toolbar_x + button_width)) "$toolbar_y" "$button_width" \
        "$button_height" not "$kPanel")"
    read -r image_left image_top image_right image_bottom <<<"$extent"
    e2e_check "the drawn extent of the \"Copie RVB\" image $what: the $percent % set's tile" \
        "$([ "$extent" = none ] && echo none || echo "$((image_right - image_left + 1)) × $((image_bottom - image_top + 1))")" \
        = "${tile_width} × ${tile_height}"
    local i difference
    for i in $(seq 0 8); do
        timeout 30 convert "$strip" -crop "${tile_width}x${tile_height}+$((tile_width * i))+0" +repage \
            "$E2E_WORK/image-$dpi-$i.png"
        e2e_crop "main-$dpi" $((left + toolbar_x + button_width * i)) $((top + toolbar_y)) "$button_width" \
            "$button_height" "$E2E_WORK/button-$dpi-$i.png"
        difference="$(timeout 30 compare -metric AE -subimage-search "$E2E_WORK/button-$dpi-$i.png" \
            "$E2E_WORK/image-$dpi-$i.png" null: 2>&1 | awk 'NR == 1 { print ($1 ~ /^[0-9]+$/) ? $1 : $0 }')" || true
        e2e_check "pixels of image $i of the $percent % set that differ from button $((i + 1)) $what" "$difference" = 0
    done

    # Two picks: one on the pattern, whose colour tells the exact pixel, one on the white square,
    # whose readouts are the widest. Each first checks that the screen shows the snapshot pixel for
    # pixel with the 64 × 64 lens on the pointer (e2e_pick).
    local find_x=$((left + toolbar_x + button_width / 2)) find_y=$((top + toolbar_y + button_height / 2))
    local pick button colour
    for pick in "$pick_x $pick_y $pick_button" "$kWhitePick 1"; do
        read -r x y button <<<"$pick"
        timeout 10 xdotool mousemove "$find_x" "$find_y" click 1
        e2e_wait_for 10 e2e_picker_shown || e2e_die "no picker after a click on \"Chercher\" $what"
        if [ "$x $y" = "$kWhitePick" ]; then
            colour="$kWhite"
            e2e_pick "$x" "$y" "$button" "$desktop" 255 255 255 || continue
        else
            colour="$(e2e_pattern_colour "$x" "$y")"
            e2e_pick "$x" "$y" "$button" "$desktop" || continue
        fi
        # Kept beside the others, to look at with E2E_KEEP_WORK=1.
        cp "$E2E_WORK/pick-lens.png" "$E2E_WORK/lens-$dpi-$x-$y.png"
        e2e_check "the readouts after a pick on ($x, $y) $what" "$(scaled_readouts "$dpi" "$left" "$top")" \
            = "$(expected_readouts "$colour")"
    done
    e2e_pointer_to 1 1

    # Every readout of the widest pick whole: white text inside its sunken panel, off the panel's
    # left edge (it is right-aligned, so a text too wide would be cut there) and between the top
    # bevel and what covers the panel's bottom (the panel below it in the column, or its bevel).
    e2e_screen_settles "the main window after the picks $what" "picked-$dpi" "$left" "$top" "$width" "$height"
    e2e_region "picked-$dpi" "$left" "$top" "$width" "$height" |
        awk -v l="$left" -v t="$top" '{ print $1 - l, $2 - t, $3, $4, $5 }' >"$E2E_WORK/picked-$dpi.txt"
    local bottom x2 y2 box inside
    while read -r name x y w h; do
        bottom=$(($(length "$dpi" "$y") + $(length "$dpi" "$h") - 1))
        while read -r _ x2 y2 _; do
            if [ "$x2" = "$x" ] && [ "$y2" -gt "$y" ] && [ "$(length "$dpi" "$y2")" -le "$bottom" ]; then
                bottom="$(length "$dpi" "$y2")"
            fi
        done <<<"$E2E_READOUTS"
        x="$(length "$dpi" "$x")" y="$(length "$dpi" "$y")" w="$(length "$dpi" "$w")"
        box="$(box_in "$E2E_WORK/picked-$dpi.txt" $((x + 1)) $((y + 1)) $((w - 2)) $((bottom - y - 1)) is "$kWhite")"
        inside="($((x + 2)), $((y + 2))) to ($((x + w - 2)), $((bottom - 2)))"
        e2e_check "$name's text $what, white $box inside $inside" \
            "$(within_or_not "$box" $((x + 2)) $((y + 2)) $((x + w - 2)) $((bottom - 2)))" = within
    done <<<"$E2E_READOUTS"
    # The coordinates of that pick, "1225" and "65", in their fixed boxes: the slash beside the
    # first box is left out, and neither reaches its box's right edge, where a cut text would end.
    local l_box l2_box
    l_box="$(box_in "$E2E_WORK/picked-$dpi.txt" "$(length "$dpi" 295)" "$(length "$dpi" 13)" \
        $(($(length "$dpi" 327) - $(length "$dpi" 295))) "$(length "$dpi" 12)" is "$kWhite")"
    l2_box="$(box_in "$E2E_WORK/picked-$dpi.txt" "$(length "$dpi" 337)" "$(length "$dpi" 13)" \
        "$(length "$dpi" 33)" "$(length "$dpi" 12)" is "$kWhite")"
    e2e_check "the horizontal coordinate $what, white $l_box before column $(($(length "$dpi" 327) - 1))" \
        "$(within_or_not "$l_box" "$(length "$dpi" 295)" "$(length "$dpi" 13)" $(($(length "$dpi" 327) - 2)) \
        $(($(length "$dpi" 13) + $(length "$dpi" 12) - 1)))" = within
    e2e_check "the vertical coordinate $what, white $l2_box before column $(($(length "$dpi" 337) + $(length "$dpi" 33) - 1))" \
        "$(within_or_not "$l2_box" "$(length "$dpi" 337)" "$(length "$dpi" 13)" \
            $(($(length "$dpi" 337) + $(length "$dpi" 33) - 2)) $(($(length "$dpi" 13) + $(length "$dpi" 12) - 1)))" = within

    e2e_check "Tintorel $what" "$(e2e_process_state "$E2E_TINTOREL_PID")" = running
    e2e_stop "$E2E_TINTOREL_PID"
    e2e_wait_for 10 e2e_x_window_hidden Form1 || e2e_die "the main window stayed after the program was ended $what"
}

# within_or_not "LEFT TOP RIGHT BOTTOM" MIN_LEFT MIN_TOP MAX_RIGHT MAX_BOTTOM: "within" when there is
# text and it lies inside those bounds, else "outside" (or "none" when there is no text at all).
within_or_not() {
    local text_left text_top text_right text_bottom
    read -r text_left text_top text_right text_bottom <<<"$1"
    if [ "$text_left" = none ]; then
        echo none
    elif [ "$text_left" -ge "$2" ] && [ "$text_top" -ge "$3" ] && [ "$text_right" -le "$4" ] &&
        [ "$text_bottom" -le "$5" ]; then
        echo within
    else
        echo outside
    fi
}

# scaled_readouts DPI LEFT TOP: the eight readouts, PR to PC2, found at their places at that scale.
scaled_readouts() {
    e2e_inspect Form1 >"$E2E_WORK/readouts-tree.txt" || return 1
    local name x y w h texts=()
    while read -r name x y w h; do
        texts+=("$(awk -F'\t' -v x="$(length "$1" "$x")" -v y="$(length "$1" "$y")" -v w="$(length "$1" "$w")" \
            -v h="$(length "$1" "$h")" -v l="$2" -v t="$3" \
            'NR > 1 && $4 - l == x && $5 - t == y && $6 == w && $7 == h { print $3; exit }' \
            "$E2E_WORK/readouts-tree.txt")")
    done <<<"$E2E_READOUTS"
    echo "${texts[*]}"
}

started=$SECONDS
# DPI, the image set expected, and the pick on the pattern: x, y, mouse button.
while read -r dpi percent x y button; do
    at_scale "$dpi" "$percent" "$x" "$y" "$button"
    e2e_log "$dpi dpi done after $((SECONDS - started)) s"
done <<'EOF'
96 100 0 0 1
120 125 640 400 3
144 150 333 222 2
192 200 1279 799 1
EOF

e2e_finish
