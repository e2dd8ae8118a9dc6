#!/usr/bin/env bash
# The scenarios trust what they see through the test pattern, the screenshots, inspect.exe and
# the clipboard bridge between Wine and X. This one checks those instruments against one another
# and against Wine's own notepad, so that a failing scenario points at Tintorel and not at them.
# Some functions here are only called through e2e_wait_for and e2e_check_until.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
e2e_begin TEST_PATTERN_EXE INSPECT_EXE

# screen_differences SHOT EXPECTED.rgb: how many bytes of the screenshot differ from the expected
# screen and, if any, the first pixel that does, with its colour and the one expected.
screen_differences() {
    local differences
    differences="$(cmp -l "$2" "$E2E_WORK/$1.rgb" | wc -l)" || true
    if [ "$differences" -eq 0 ]; then
        echo 0
        return
    fi
    local first
    first="$(cmp "$2" "$E2E_WORK/$1.rgb" | awk '{ sub(",", "", $5); print $5 - 1 }')"
    local pixel=$((first / 3))
    local x=$((pixel % E2E_SCREEN_WIDTH)) y=$((pixel / E2E_SCREEN_WIDTH))
    echo "$differences, the first at ($x, $y): $(e2e_pixel "$1" "$x" "$y") for" \
        "$(od -An -tu1 -j $((pixel * 3)) -N3 "$2" | awk '{ print $1, $2, $3 }')"
}

# expect_screen WHAT SHOT EXPECTED.rgb: every pixel of the screenshot as expected.
expect_screen() {
    e2e_check "$1: bytes that differ" "$(screen_differences "$2" "$3")" = 0
}

# --- The pattern, pixel for pixel ---------------------------------------------------------------

e2e_start_pattern
pattern_pid="$E2E_PATTERN_PID"
e2e_screenshot pattern
e2e_write_pattern "$E2E_WORK/expected-pattern.rgb"
expect_screen "the whole test pattern" pattern "$E2E_WORK/expected-pattern.rgb"

# A few points written out by hand, in case the two computations above share a mistake: corners,
# both sides of each 256 boundary, and points where the high bits of x and y both show in blue.
while read -r x y expected; do
    e2e_check "pattern pixel ($x, $y)" "$(e2e_pixel pattern "$x" "$y")" = "$expected"
done <<'EOF'
0 0 0 0 0
1 0 1 0 0
0 1 0 1 0
1279 0 255 0 4
0 799 0 31 48
1279 799 255 31 52
300 600 44 88 33
255 255 255 255 0
256 256 0 0 17
767 256 255 0 18
1024 512 0 0 36
640 400 128 144 18
EOF

# --- What inspect.exe reports about a window ----------------------------------------------------

# What inspect.exe finds, if anything, is checked just below.
e2e_window_tree TestPattern "$E2E_WORK/pattern-tree.txt" || true
e2e_check "the test pattern window: depth, class, title, rectangle, client size, visibility" \
    "$(head -n 1 "$E2E_WORK/pattern-tree.txt" | tr '\t' ' ')" = "0 TintorelTestPattern TestPattern 0 0 1280 800 1280 800 1"
e2e_check "windows listed under the test pattern" "$(wc -l <"$E2E_WORK/pattern-tree.txt")" = 1
e2e_check "visible top-level windows titled TestPattern" \
    "$(e2e_inspect --windows | awk -F'\t' '$3 == "TestPattern" && $10 == 1' | wc -l)" = 1
e2e_inspect "No such window" >/dev/null && status=0 || status=$?
e2e_check "inspect.exe's status for a missing window" "$status" = 1

# --- A flat desktop over the pattern, then the pattern again ------------------------------------

e2e_start_pattern --solid 123456
e2e_screenshot solid
e2e_write_solid "$E2E_WORK/expected-solid.rgb" 18 52 86
expect_screen "the flat desktop" solid "$E2E_WORK/expected-solid.rgb"
e2e_stop "$E2E_PATTERN_PID"
e2e_check_until 20 "the corners once the flat desktop has gone" \
    "$(e2e_pattern_colour 0 0), $(e2e_pattern_colour 1279 799)" e2e_screen_corners
e2e_screenshot uncovered
expect_screen "the whole test pattern, uncovered" uncovered "$E2E_WORK/expected-pattern.rgb"

# The same window turned flat where it stands, as the picker scenario changes the desktop.
e2e_repaint_pattern 654321
e2e_screenshot repainted
e2e_write_solid "$E2E_WORK/expected-repainted.rgb" 101 67 33
expect_screen "the pattern window repainted flat" repainted "$E2E_WORK/expected-repainted.rgb"
e2e_check "visible top-level windows titled TestPattern after the repaint" \
    "$(e2e_inspect --windows | awk -F'\t' '$3 == "TestPattern" && $10 == 1' | wc -l)" = 1

# --- Texts and the clipboard, both ways, with characters beyond ASCII ---------------------------
# xdotool types ASCII reliably but may lose a character it has to map to a spare key first, so the
# other characters travel through the clipboard.

text='Couleur trouvée ✓ #1A2B3C'
typed=' ok'

# From X into Wine: what a person copied elsewhere, read by inspect.exe.
printf '%s' "$text" >"$E2E_WORK/clip-in.txt"
e2e_spawn xclip timeout 60 xclip -quiet -selection clipboard -i "$E2E_WORK/clip-in.txt"
xclip_pid="$E2E_LAST_PID"
e2e_check_until 10 "the X clipboard as inspect.exe reads it" "$text" e2e_inspect --clipboard

# Into a real Wine edit, whose text inspect.exe must read back, and from Wine back to X.
e2e_spawn notepad wine notepad
notepad_shown() {
    notepad_title="$(e2e_inspect --windows | awk -F'\t' '$2 == "Notepad" && $10 == 1 { print $3; exit }')"
    [ -n "$notepad_title" ]
}
e2e_wait_for 30 notepad_shown || e2e_die "notepad did not appear"
e2e_check_until 10 "the window with the keyboard, as inspect.exe names it" "$notepad_title" e2e_foreground_title
e2e_window_tree "$notepad_title" "$E2E_WORK/notepad-tree.txt" ||
    e2e_die "inspect.exe does not find \"$notepad_title\""
read -r edit_x edit_y < <(awk -F'\t' '$1 == 1 && $2 == "Edit" { print int($4 + $6 / 2), int($5 + $7 / 2) }' \
    "$E2E_WORK/notepad-tree.txt") || true
[ -n "${edit_x:-}" ] || e2e_die "no edit window under notepad: $(cat "$E2E_WORK/notepad-tree.txt")"
# shellcheck disable=SC2016 # an awk program, expanded by awk
e2e_check "notepad's edit child, in its tree" "$(awk -F'\t' '
    NR == 1 { left = $4; top = $5; right = $4 + $6; bottom = $5 + $7 }
    $1 == 1 && $2 == "Edit" { inside = $4 >= left && $5 >= top && $4 + $6 <= right && $5 + $7 <= bottom }
    END { print inside ? "inside the window" : "not inside the window" }' "$E2E_WORK/notepad-tree.txt")" = \
    "inside the window"

timeout 10 xdotool mousemove "$edit_x" "$edit_y" click 1
timeout 10 xdotool key ctrl+v
edit_text() {
    e2e_window_tree "$notepad_title" "$E2E_WORK/notepad-tree.txt" &&
        awk -F'\t' '$1 == 1 && $2 == "Edit" { print $3 }' "$E2E_WORK/notepad-tree.txt"
}
e2e_check_until 10 "the pasted text, as inspect.exe reads it from notepad's edit" "$text" edit_text
e2e_stop "$xclip_pid"
timeout 30 xdotool type --delay 20 "$typed"
e2e_check_until 10 "the text with what was typed after it" "$text$typed" edit_text

timeout 10 xdotool key ctrl+a ctrl+c
e2e_check_until 10 "text copied in Wine, as X reads it" "$text$typed" e2e_x_clipboard
e2e_check "text copied in Wine, as inspect.exe reads it" "$(e2e_inspect --clipboard)" = "$text$typed"

e2e_stop "$pattern_pid"
e2e_finish
