#!/usr/bin/env bash
# The toolbar's other commands, as a person meets them: the copies land on the clipboard as plain
# text that any program can paste, the window goes where it is dragged, the help box is followed by
# the help page in the browser, and "Quitter" ends the program cleanly.
# Some functions here are only called through e2e_check_until.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE RECORDER_EXE

# The help page opens in "iexplore.exe". The stand-in takes its place through App Paths, so no
# browser runs and what it was given is kept. Wine's own iexplore.exe sits in system32, where the
# search finds it before App Paths: it goes, from this throwaway prefix only.
rm -f "$WINEPREFIX/drive_c/windows/system32/iexplore.exe"
timeout 30 wine reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\iexplore.exe' /ve \
    /d "$(winepath -w "$RECORDER_EXE")" /f >/dev/null 2>&1 || e2e_die "could not register the browser's stand-in"
record="$E2E_WORK/browser.txt"
TINTOREL_RECORDER_OUTPUT="$(winepath -w "$record")"
export TINTOREL_RECORDER_OUTPUT

# The help page is looked for in the working directory the program was started in; one with a
# space and characters outside any ANSI code page shows that the path reaches the browser whole.
start_dir="$E2E_WORK/Pipette é ✓"
mkdir -p "$start_dir"
start_dir_windows="$(winepath -w "$start_dir")"

e2e_start_pattern
e2e_start_tintorel "$start_dir"
e2e_write_pattern "$E2E_WORK/expected-pattern.rgb"

# --- Copies --------------------------------------------------------------------------------------

# Consecutive rows expect different texts, so each shows its own copy and not the one before.
copies_give() {
    local index text
    while IFS='|' read -r index text; do
        e2e_click_button "$index"
        e2e_check_until 10 "$1, toolbar button $((index + 1)): the clipboard as X programs paste it" "$text" \
            e2e_x_clipboard
    done
}

copies_give "before any pick" <<EOF
$E2E_COPY_RGB|0 0 0
$E2E_COPY_HTML|0
$E2E_COPY_LITERALS|0 - 0
$E2E_COPY_HEXA|0
EOF

e2e_open_picker || e2e_die "the picker did not open"
e2e_pick 100 200 1 "$E2E_WORK/expected-pattern.rgb" || e2e_die "could not pick (100, 200)"

copies_give "after a pick on (100, 200)" <<EOF
$E2E_COPY_RGB|100 200 0
$E2E_COPY_HTML|#64C800
$E2E_COPY_HEXA|x00C864
$E2E_COPY_LITERALS|0x0000C864 - \$0000C864
EOF
# shellcheck disable=SC2016 # a dollar sign in the text
e2e_check "the last copy, as Windows programs paste it" "$(e2e_inspect --clipboard)" = '0x0000C864 - $0000C864'

# --- Dragging -------------------------------------------------------------------------------------
# Pressing on the header line or on "Déplacement" starts the system's move: the window follows the
# pointer while the button is held, by exactly as far as it went, and stays put once released.

main_place() {
    e2e_main_place && echo "$E2E_MAIN_LEFT $E2E_MAIN_TOP"
}

move_loop() {
    e2e_inspect --move-loop Form1
}

x_geometry() {
    timeout 10 xdotool getwindowgeometry "$(e2e_x_windows Form1 | head -n 1)" |
        awk '/Position/ { sub(",", " ", $2); split($2, p, " ") } /Geometry/ { g = $2 } END { print p[1], p[2], g }'
}

while read -r x y dx dy what; do
    e2e_main_place || e2e_die "inspect.exe lost the main window"
    from_x="$E2E_MAIN_LEFT" from_y="$E2E_MAIN_TOP"
    start_x=$((from_x + x)) start_y=$((from_y + y))
    timeout 10 xdotool mousemove "$start_x" "$start_y" mousedown 1
    # As a person does, the pointer goes once the move has begun: the loop starts from where the
    # pointer is then. The window follows it step by step.
    e2e_check_until 10 "the main window's thread after a press on $what" moving move_loop
    for step in 1 2 3 4 5; do
        timeout 10 xdotool mousemove $((start_x + dx * step / 5)) $((start_y + dy * step / 5))
        e2e_check_until 5 "the window, dragged from $what by step $step of 5 on the way to ($dx, $dy)" \
            "$((from_x + dx * step / 5)) $((from_y + dy * step / 5))" main_place
    done
    timeout 10 xdotool mouseup 1
    e2e_check_until 5 "the main window's thread after the button came up" still move_loop
    # Released: the pointer goes on without it.
    timeout 10 xdotool mousemove $((start_x + dx + 40)) $((start_y + dy + 30))
    e2e_check "the window once the drag from $what is over and the pointer went on" "$(main_place)" = \
        "$((from_x + dx)) $((from_y + dy))"
    e2e_check "the X window after the drag from $what" "$(x_geometry)" = \
        "$((from_x + dx)) $((from_y + dy)) ${E2E_MAIN_WIDTH}x$E2E_MAIN_HEIGHT"
done <<EOF
200 6 60 40 the header line
296 81 -150 -80 the "Déplacement" button
370 13 40 -60 the header line's right end, bottom row
5 0 -25 25 the header line's left end, top row
EOF

# Still working where it was left: a copy and the readouts are unchanged.
copies_give "after the drags" <<EOF
$E2E_COPY_HTML|#64C800
EOF

# --- Help -----------------------------------------------------------------------------------------

e2e_click_button "$E2E_HELP"
e2e_wait_window Tintorel 10 ||
    e2e_die "no help box after a click on \"Aide\": got visible windows $(e2e_visible_windows)"
e2e_window_tree Tintorel "$E2E_WORK/help-box.txt"
e2e_check "the help box's class" "$(head -n 1 "$E2E_WORK/help-box.txt" | cut -f 2)" = "#32770"
help_text="$(awk -F'\t' '$1 == 1 && $2 == "Static" && $3 != "" { print $3; exit }' "$E2E_WORK/help-box.txt")"
first_line="Vous pouvez aussi utiliser les touches du clavier."
e2e_check "the help text's first line" "${help_text:0:${#first_line}}" = "$first_line"
# inspect.exe writes line breaks as \n: paragraphs are separated by a blank line.
e2e_check "paragraphs in the help text" \
    "$(awk 'BEGIN { RS = "\\\\n\\\\n" } NF { n++ } END { print n + 0 }' <<<"$help_text")" = 5
browsers() { if [ -e "$record" ]; then wc -l <"$record"; else echo none; fi; }
e2e_check "browsers started while the help box is open" "$(browsers)" = none

read -r ok_x ok_y < <(awk -F'\t' '$2 == "Button" && $3 == "OK" { print int($4 + $6 / 2), int($5 + $7 / 2) }' \
    "$E2E_WORK/help-box.txt") || e2e_die "no OK button in the help box: $(cat "$E2E_WORK/help-box.txt")"
timeout 10 xdotool mousemove "$ok_x" "$ok_y" click 1
e2e_check_until 10 "the help box after OK" hidden e2e_x_window_state Tintorel

e2e_check_until 20 "browsers started once the help box is closed" 1 browsers
e2e_check "what the browser was given: the help page in the starting directory, quoted" \
    "$(cat "$record" 2>/dev/null)" = "\"$start_dir_windows\\Tintorel.html\""
# No failure box, and nothing else of the program's opened.
e2e_check "the visible windows after the help, from the top" "$(e2e_visible_windows)" = Form1,TestPattern

# --- Quitter, last ---------------------------------------------------------------------------------

e2e_click_button "$E2E_QUIT"
status=0
e2e_wait_exit "$E2E_TINTOREL_PID" 20 || status=$?
e2e_check "Tintorel's exit status after \"Quitter\"" "$status" = 0
e2e_check "the visible windows after \"Quitter\"" "$(e2e_visible_windows)" = TestPattern
e2e_finish
