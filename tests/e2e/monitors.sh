#!/usr/bin/env bash
# Tintorel with two monitors: the picker works on the primary one only. Its snapshot is the primary
# screen, the picker covers exactly that screen, the main window is centred on it, a pick is the
# pixel under the pointer there, and what shows only on the other monitor is neither covered nor
# captured.
#
# The display: an Xvfb with two screens joined by Xinerama, RandR turned off so that Wine takes
# its monitors from Xinerama (with RandR on, Wine reads Xvfb's single RandR output and sees one
# monitor). Xvfb cannot place a screen beside another: both start at (0, 0). So the primary is a
# 1024 × 768 screen and the second a 1280 × 800 one over the same origin, which reaches beyond
# the primary to the right and below. Those strips, on the second monitor only, get a flat colour
# of their own (colour_block.exe): a capture of more than the primary screen would read it.
# Some functions here are only called through e2e_wait_for.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=notations.sh
source "$(dirname "$0")/notations.sh"
readonly kPrimaryWidth=1024 kPrimaryHeight=768
# Screenshots are of the whole X screen, which Xinerama makes as large as the larger screen.
E2E_SCREEN_WIDTH=1280
E2E_SCREEN_HEIGHT=800
readonly kSecondOnly=C0FFEE kSecondOnlyColour="192 255 238"

# The second screen. Xvfb 21.1 with Xinerama aborts on its way out (a double free as it closes its
# screens) once clients have drawn on it; by then the scenario is over.
E2E_FIRST_SCREEN="${kPrimaryWidth}x${kPrimaryHeight}x24"
E2E_XVFB_ARGUMENTS=(+xinerama -extension RANDR -screen 1 "${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}x24")
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE DISPLAY_INFO_EXE COLOUR_BLOCK_EXE

# --- What Wine sees ---------------------------------------------------------------------------

timeout 30 wine "$DISPLAY_INFO_EXE" >"$E2E_WORK/display.txt" 2>>"$E2E_WORK/display_info.log" ||
    e2e_die "display_info.exe failed"
e2e_log "monitors: Wine reports $(paste -sd';' "$E2E_WORK/display.txt")"
e2e_check "the monitors Wine reports: left top right bottom primary" \
    "$(awk -F'\t' '$1 == "monitor" { print $2, $3, $4, $5, $6 }' "$E2E_WORK/display.txt" | paste -sd,)" = \
    "0 0 $kPrimaryWidth $kPrimaryHeight 1,0 0 $E2E_SCREEN_WIDTH $E2E_SCREEN_HEIGHT 0"
e2e_check "the primary screen's size and the virtual screen, as Wine reports them" \
    "$(awk -F'\t' '$1 == "screen" { s = $2 " " $3 } $1 == "virtual-screen" { v = $2 " " $3 " " $4 " " $5 }
        END { print s "; " v }' "$E2E_WORK/display.txt")" = \
    "$kPrimaryWidth $kPrimaryHeight; 0 0 $E2E_SCREEN_WIDTH $E2E_SCREEN_HEIGHT"
if [ "$E2E_FAILURES" -gt 0 ]; then e2e_die "Wine does not see the two monitors this scenario is about"; fi

# --- The desktop: the pattern on the primary screen, a flat colour on the second one only ------

e2e_spawn test_pattern wine "$TEST_PATTERN_EXE"
e2e_spawn block-right wine "$COLOUR_BLOCK_EXE" "$kPrimaryWidth" 0 $((E2E_SCREEN_WIDTH - kPrimaryWidth)) \
    "$E2E_SCREEN_HEIGHT" "$kSecondOnly"
e2e_spawn block-below wine "$COLOUR_BLOCK_EXE" 0 "$kPrimaryHeight" "$kPrimaryWidth" \
    $((E2E_SCREEN_HEIGHT - kPrimaryHeight)) "$kSecondOnly"
desktop_shows() {
    e2e_screenshot desktop &&
        [ "$(e2e_pixel desktop 0 0)" = "$(e2e_pattern_colour 0 0)" ] &&
        [ "$(e2e_pixel desktop $((kPrimaryWidth - 1)) $((kPrimaryHeight - 1)))" = \
            "$(e2e_pattern_colour $((kPrimaryWidth - 1)) $((kPrimaryHeight - 1)))" ] &&
        [ "$(e2e_pixel desktop "$kPrimaryWidth" 0)" = "$kSecondOnlyColour" ] &&
        [ "$(e2e_pixel desktop 0 "$kPrimaryHeight")" = "$kSecondOnlyColour" ] &&
        [ "$(e2e_pixel desktop $((E2E_SCREEN_WIDTH - 1)) $((E2E_SCREEN_HEIGHT - 1)))" = "$kSecondOnlyColour" ]
}
e2e_wait_for 30 desktop_shows || e2e_die "the pattern and the second monitor's colour did not both show"

e2e_start_tintorel
e2e_main_place || e2e_die "inspect.exe lost the main window"
e2e_check "the main window's left, centred on the primary screen" "$E2E_MAIN_LEFT" ±1 \
    $(((kPrimaryWidth - E2E_MAIN_WIDTH) / 2))
e2e_check "the main window's top, centred on the primary screen" "$E2E_MAIN_TOP" ±1 \
    $(((kPrimaryHeight - E2E_MAIN_HEIGHT) / 2))

# --- The picker -----------------------------------------------------------------------------

e2e_open_picker || e2e_die "the picker did not open"
e2e_check "the picker: depth, class, title, rectangle, client size, visibility" \
    "$(e2e_inspect Form2 | head -n 1 | tr '\t' ' ')" = \
    "0 TForm2 Form2 0 0 $kPrimaryWidth $kPrimaryHeight $kPrimaryWidth $kPrimaryHeight 1"
e2e_check "the picker's X window: place and size" "$(e2e_x_geometry Form2)" = "0 0 $kPrimaryWidth $kPrimaryHeight"

# The screen with the lens on (500, 300): the primary shows the snapshot, the pattern, pixel for
# pixel away from the lens; the second monitor's own strips still show their colour.
e2e_pointer_to 500 300
picker_screen_right() {
    e2e_screenshot picker
    e2e_region picker 0 0 "$E2E_SCREEN_WIDTH" "$E2E_SCREEN_HEIGHT" |
        awk -v pw="$kPrimaryWidth" -v ph="$kPrimaryHeight" -v second="$kSecondOnlyColour" "$E2E_PATTERN_AWK"'
            {
                x = $1; y = $2; got = $3 " " $4 " " $5
                if (x >= pw || y >= ph) want = second
                else if (x >= 500 - 32 && x < 500 + 32 && y >= 300 - 32 && y < 300 + 32) next
                else want = pattern_colour(x, y)
                if (got != want && ++wrong <= 3) printf "(%d, %d): %s, expected %s\n", x, y, got, want
            }
            END { if (wrong > 3) printf "%d wrong pixels in all\n", wrong }' >"$E2E_WORK/picker.why"
    [ ! -s "$E2E_WORK/picker.why" ]
}
e2e_wait_for 10 picker_screen_right || true
e2e_check "the screen with the picker open and the lens on (500, 300), what differs" \
    "$(paste -sd';' "$E2E_WORK/picker.why")" = ""

# expect_readouts WHAT "R G B": the readouts show that colour.
expect_readouts() {
    e2e_readouts "$E2E_WORK/readouts.txt" || e2e_die "inspect.exe could not read the readouts"
    e2e_check "$1" "$(e2e_readout_texts "$E2E_WORK/readouts.txt")" = "$(expected_readouts "$2")"
}

# Picks on the primary screen, its corners included.
timeout 10 xdotool key Escape
e2e_wait_for 10 e2e_picker_hidden || e2e_die "Escape did not close the picker"
while read -r x y button; do
    e2e_open_picker || e2e_die "the picker did not open"
    timeout 10 xdotool mousemove "$x" "$y" click --delay 0 "$button"
    e2e_check_until 10 "the picker after a click on the lens at ($x, $y)" hidden e2e_picker_state
    if [ "$E2E_LAST_CHECK" = failed ]; then
        timeout 10 xdotool key Escape
        continue
    fi
    expect_readouts "the readouts after a pick on ($x, $y) of the primary screen" "$(e2e_pattern_colour "$x" "$y")"
done <<EOF
0 0 1
$((kPrimaryWidth - 1)) $((kPrimaryHeight - 1)) 3
500 300 2
EOF

# A drag from the primary screen onto the second monitor's strip, released there: the lens went
# along, and the pixel under it is beyond the snapshot, which shows black there; a snapshot of
# more than the primary screen would give the strip's colour.
e2e_open_picker || e2e_die "the picker did not open"
timeout 10 xdotool mousemove 900 400 mousedown 1 mousemove 1000 400 mousemove 1150 400 mouseup 1
e2e_check_until 10 "the picker after a drag released at (1150, 400), on the second monitor only" hidden \
    e2e_picker_state
if [ "$E2E_LAST_CHECK" = passed ]; then
    expect_readouts "the readouts after a drag released at (1150, 400), on the second monitor only" "0 0 0"
else
    timeout 10 xdotool key Escape
fi

e2e_check "Tintorel" "$(e2e_process_state "$E2E_TINTOREL_PID")" = running
e2e_finish
