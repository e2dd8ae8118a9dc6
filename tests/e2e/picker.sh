#!/usr/bin/env bash
# Picking a colour as a person does: "Chercher" covers the screen with the still image taken when
# the program started, a lens follows the pointer, keys nudge the pointer, and a release on the lens
# puts the colour and its coordinates into the main window. Over the test pattern each pixel has
# its own colour, so every readout says exactly which pixel was picked.
# Some functions here are only called through e2e_screen_settles and e2e_check_until.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE

e2e_start_pattern
e2e_start_tintorel
pattern="$E2E_WORK/expected-pattern.rgb"
e2e_write_pattern "$pattern"
e2e_main_place || e2e_die "inspect.exe lost the main window"
left="$E2E_MAIN_LEFT" top="$E2E_MAIN_TOP"

# main_window_settles WHAT [COMMAND...]: the main window, once it has finished painting (and shows
# what COMMAND looks for), as screenshot "main".
main_window_settles() {
    e2e_screen_settles "$1" main "$left" "$top" "$E2E_MAIN_WIDTH" "$E2E_MAIN_HEIGHT" "${@:2}"
}

# The coordinates are drawn straight onto the main panel, so no window holds their text. What
# they show is checked by comparison instead: both boxes are taken 30 wide, short of the slash
# between them, over the same panel, so a text looks the same in either; over all the picks, each
# box must look like every other box that should hold the same text, and unlike every box that
# should not.
label_look() {
    e2e_region main $((left + $1)) $((top + 13)) 30 12 | awk -v x=$((left + $1)) '{ print $1 - x, $2, $3, $4, $5 }' |
        md5sum | cut -c 1-32
}
remember_labels() {
    printf '%s %s %s\n' "$1" "$(label_look 295)" "L after $3" "$2" "$(label_look 337)" "L2 after $3" \
        >>"$E2E_WORK/labels.txt"
}

main_window_settles "the main window at start-up"
remember_labels 0 0 "start-up"
e2e_check "the window with the keyboard at start-up" "$(e2e_foreground_title)" = Form1

# --- The lens, on its way across the screen -----------------------------------------------------

e2e_open_picker || e2e_die "the picker did not open"
e2e_check "the picker window: depth, class, title, rectangle, client size, visibility" \
    "$(e2e_inspect Form2 | head -n 1 | tr '\t' ' ')" = "0 TForm2 Form2 0 0 1280 800 1280 800 1"

# Corners, where most of the lens is off screen, both sides of the pattern's 256 boundaries, and
# the middle of the screen, where the main window stands under the picker.
while read -r x y; do
    e2e_pointer_to "$x" "$y"
    e2e_check_picker_shows lens "$x" "$y" "$pattern"
    if [ "$x $y" = "256 256" ] && [ "${TINTOREL_SAVE_SCREENSHOTS:-}" = 1 ]; then
        # Where four tiles of the pattern meet, so the lens shows its enlarged pixels.
        e2e_crop lens 106 156 300 200 "$TINTOREL_ROOT/docs/picker.png"
    fi
done <<'EOF'
0 0
1279 799
1279 0
0 799
100 200
255 255
256 256
640 400
EOF

# keys_move WHERE: each row "X Y KEY DX DY" of the table on the input puts the pointer on (X, Y),
# presses the key in the open picker and expects the pointer to move by (DX, DY). Page Up after
# each key moves the pointer 8 up, so that even a key that must not move it shows it was handled.
keys_move() {
    local x y key dx dy
    while read -r x y key dx dy; do
        e2e_pointer_to "$x" "$y"
        e2e_wait_for 5 e2e_pointer_is "$x" "$y" || e2e_die "the pointer did not go to ($x, $y): got $(e2e_pointer)"
        timeout 10 xdotool key "$key" Prior
        e2e_check_until 5 "$key in the picker $1 from ($x, $y), a move by ($dx, $dy), then Page Up: the pointer" \
            "$((x + dx)) $((y + dy - 8))" e2e_pointer
    done
}

# Every pixel of the pattern differs from its neighbours, so the arrows take their small step.
# Shift and Alt change nothing; other keys do not move the pointer.
keys_move "over the pattern" <<'EOF'
640 400 Next 0 8
640 400 Prior 0 -8
640 400 End 8 0
640 400 Home -8 0
640 400 Right 1 0
640 400 Left -1 0
640 400 Down 0 1
640 400 Up 0 -1
640 400 ctrl+Next 0 32
640 400 ctrl+Prior 0 -32
640 400 ctrl+End 32 0
640 400 ctrl+Home -32 0
640 400 ctrl+Right 4 0
640 400 ctrl+Left -4 0
640 400 ctrl+Down 0 4
640 400 ctrl+Up 0 -4
640 400 shift+Home -8 0
640 400 shift+Down 0 1
640 400 alt+End 8 0
640 400 a 0 0
640 400 F5 0 0
640 400 space 0 0
EOF
e2e_check "the picker after keys moved the pointer" "$(e2e_picker_state)" = shown

timeout 10 xdotool key Escape
e2e_wait_for 10 e2e_picker_hidden || e2e_die "Escape did not close the picker"
e2e_readouts "$E2E_WORK/readouts.txt"
e2e_check "the readouts after Escape, before any pick" "$(e2e_readout_texts "$E2E_WORK/readouts.txt")" = \
    "0 0 0 0 0 0 0 0"

# --- Picks ---------------------------------------------------------------------------------------
# The colour under the pointer and the release point plus 5. Any mouse button picks. (640, 400) is
# where the main window stands: the snapshot was taken without it.

# swatch_is "R G B" SHOT: the swatch's middle has that colour in screenshot SHOT.
swatch_is() {
    [ "$(e2e_pixel "$2" $((left + 46)) $((top + 59)))" = "$1" ]
}

# pick_and_check X Y BUTTON L L2 PR PV PB PHV PHR PHB PC PC2
pick_and_check() {
    local x="$1" y="$2" button="$3" l="$4" l2="$5"
    shift 5
    local expected="$*" colour
    colour="$(e2e_pattern_colour "$x" "$y")"
    e2e_open_picker || e2e_die "the picker did not open"
    e2e_pick "$x" "$y" "$button" "$pattern" || return 0
    e2e_readouts "$E2E_WORK/readouts.txt"
    e2e_check "the readouts after a pick on ($x, $y) with button $button" \
        "$(e2e_readout_texts "$E2E_WORK/readouts.txt")" = "$expected"
    main_window_settles "the main window after a pick on ($x, $y), its swatch $colour" swatch_is "$colour"
    e2e_check "the swatch's middle after a pick on ($x, $y)" "$(e2e_pixel main $((left + 46)) $((top + 59)))" = \
        "$colour"
    e2e_check "the swatch's outer edge after a pick on ($x, $y)" "$(e2e_pixel main "$left" $((top + 59)))" = "$colour"
    remember_labels "$l" "$l2" "the pick on ($x, $y)"
    # Back to the main window, not to whatever other program was behind the picker: that one
    # would take the keys, and may come up in front of the main window.
    e2e_check "the window with the keyboard after a pick on ($x, $y)" "$(e2e_foreground_title)" = Form1
    e2e_check "the visible windows, from the top, after a pick on ($x, $y)" "$(e2e_visible_windows)" = \
        Form1,TestPattern
}

while read -r row; do
    # shellcheck disable=SC2086 # the row's fields are the arguments
    pick_and_check $row
done <<'EOF'
100 200 1 105 205 100 200 0 x00C864 #64C800 51300 0x0000C864 $0000C864
200 100 3 205 105 200 100 0 x0064C8 #C86400 25800 0x000064C8 $000064C8
0 0 2 5 5 0 0 0 x000000 #000000 0 0x00000000 $00000000
1279 799 1 1284 804 255 31 52 x341FFF #FF1F34 3416063 0x00341FFF $00341FFF
640 400 1 645 405 128 144 18 x129080 #809012 1216640 0x00129080 $00129080
100 600 1 105 605 100 88 32 x205864 #645820 2119780 0x00205864 $00205864
EOF

# Enter and Escape close the picker and change nothing, wherever the pointer was.
cp "$E2E_WORK/readouts.txt" "$E2E_WORK/readouts-before.txt"
e2e_region main "$left" "$top" "$E2E_MAIN_WIDTH" "$E2E_MAIN_HEIGHT" >"$E2E_WORK/main-before.txt"
for key in Return Escape; do
    e2e_open_picker || e2e_die "the picker did not open"
    e2e_pointer_to 700 500
    e2e_check_picker_shows lens 700 500 "$pattern"
    timeout 10 xdotool key "$key"
    e2e_check_until 10 "the picker after $key" hidden e2e_picker_state
    e2e_readouts "$E2E_WORK/readouts.txt"
    e2e_check "the readouts after $key" "$(e2e_readout_texts "$E2E_WORK/readouts.txt")" = \
        "$(e2e_readout_texts "$E2E_WORK/readouts-before.txt")"
    main_window_settles "the main window after $key"
    e2e_check "pixels of the main window that changed with $key" \
        "$(e2e_region main "$left" "$top" "$E2E_MAIN_WIDTH" "$E2E_MAIN_HEIGHT" |
            diff "$E2E_WORK/main-before.txt" - | grep -c '^>')" = 0
    e2e_check "the window with the keyboard after $key" "$(e2e_foreground_title)" = Form1
done

# --- The desktop changes; the picker still shows the one it started with ------------------------

e2e_repaint_pattern 336699
# shellcheck disable=SC2016 # a dollar sign in the text
pick_and_check 900 700 1 905 705 132 188 35 x23BC84 '#84BC23' 2342020 0x0023BC84 '$0023BC84'
e2e_check_until 10 "the desktop's corners once the picker has gone" "51 102 153, 51 102 153" \
    e2e_screen_corners

# What the coordinate boxes showed, over all the picks above: each box must look the same as every
# other with the same text, and different from those with another.
# shellcheck disable=SC2016 # an awk program
e2e_check "coordinate boxes that look wrong beside the others" "$(awk '
    { text = $1; look = $2; $1 = $2 = ""; place[look] = place[look] "," $0 }
    text in look_of && look_of[text] != look {
        print "\"" text "\" looks different in" place[look] " and" place[look_of[text]] }
    look in text_of && text_of[look] != text {
        print "\"" text "\" and \"" text_of[look] "\" look the same:" place[look] }
    { look_of[text] = look; text_of[look] = text }' "$E2E_WORK/labels.txt" | paste -sd';')" = ""

# --- Started over a flat desktop, the arrows take long steps ------------------------------------
# A step is 3 when the 12 snapshot pixels beyond the pointer have its colour, so it is 1 where the
# 12th would be off the screen. The main window is not in the snapshot, so it changes nothing.

e2e_stop "$E2E_TINTOREL_PID"
e2e_wait_for 10 e2e_x_window_hidden Form1 ||
    e2e_die "the first program's main window: got shown, want hidden once it was ended"
e2e_start_tintorel
e2e_write_solid "$E2E_WORK/expected-solid.rgb" 51 102 153
e2e_open_picker || e2e_die "the picker did not open"
e2e_pointer_to 640 400
e2e_check_picker_shows solid-lens 640 400 "$E2E_WORK/expected-solid.rgb" 51 102 153

keys_move "over the flat desktop" <<'EOF'
640 400 Right 3 0
640 400 Left -3 0
640 400 Down 0 3
640 400 Up 0 -3
640 400 ctrl+Right 12 0
640 400 ctrl+Up 0 -12
640 400 End 8 0
1267 400 Right 3 0
1268 400 Right 1 0
12 400 Left -3 0
11 400 Left -1 0
640 787 Down 0 3
640 788 Down 0 1
EOF
timeout 10 xdotool key Escape
e2e_check_until 10 "the picker over the flat desktop after Escape" hidden e2e_picker_state

e2e_check "Tintorel" "$(e2e_process_state "$E2E_TINTOREL_PID")" = running
e2e_finish
