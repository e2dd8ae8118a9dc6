#!/usr/bin/env bash
# The toolbar's other commands, as a person meets them: the copies land on the clipboard as plain
# text that any program can paste, the window goes where it is dragged, the help box is followed by
# the help page in the browser, and "Quitter" ends the program cleanly.
# Some functions here are only called through e2e_wait_for.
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
        E2E_CHECKS=$((E2E_CHECKS + 1))
        if ! e2e_wait_for 10 e2e_x_clipboard_is "$text"; then
            e2e_fail "$1, toolbar button $((index + 1)): expected '$text' on the clipboard, got '$(cat "$E2E_WORK/clipboard.txt")'"
        fi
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
e2e_expect_eq "the last copy, as Windows programs paste it" '0x0000C864 - $0000C864' "$(e2e_inspect --clipboard)"

# --- Dragging -------------------------------------------------------------------------------------
# Pressing on the header line or on "Déplacement" starts the system's move: the window follows the
# pointer while the button is held, by exactly as far as it went, and stays put once released.

window_at() {
    e2e_main_place && [ "$E2E_MAIN_LEFT $E2E_MAIN_TOP" = "$1 $2" ]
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
    # At a person's pace: the move must have begun before the pointer goes.
    for step in 1 2 3 4 5; do
        sleep 0.1
        timeout 10 xdotool mousemove $((start_x + dx * step / 5)) $((start_y + dy * step / 5))
    done
    timeout 10 xdotool mouseup 1
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ! e2e_wait_for 5 window_at $((from_x + dx)) $((from_y + dy)); then
        e2e_fail "a drag by ($dx, $dy) from $what: the window went from ($from_x, $from_y) to ($E2E_MAIN_LEFT, $E2E_MAIN_TOP)"
        continue
    fi
    # Released: the pointer goes on without it.
    timeout 10 xdotool mousemove $((start_x + dx + 40)) $((start_y + dy + 30))
    e2e_expect "the window stays at ($((from_x + dx)), $((from_y + dy))) once the drag from $what is over" \
        window_at $((from_x + dx)) $((from_y + dy))
    e2e_expect_eq "the X window after the drag from $what" "$((from_x + dx)) $((from_y + dy)) 375x99" "$(x_geometry)"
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
e2e_wait_window Tintorel 10 || e2e_die "no help box after a click on \"Aide\"; visible windows: $(e2e_visible_windows)"
e2e_window_tree Tintorel "$E2E_WORK/help-box.txt"
e2e_expect_eq "the help box's class" "#32770" "$(head -n 1 "$E2E_WORK/help-box.txt" | cut -f 2)"
help_text="$(awk -F'\t' '$1 == 1 && $2 == "Static" && $3 != "" { print $3; exit }' "$E2E_WORK/help-box.txt")"
first_line="Vous pouvez aussi utiliser les touches du clavier."
e2e_expect_eq "the help text's first line" "$first_line" "${help_text:0:${#first_line}}"
# inspect.exe writes line breaks as \n: paragraphs are separated by a blank line.
e2e_expect_eq "paragraphs in the help text" 5 "$(awk 'BEGIN { RS = "\\\\n\\\\n" } NF { n++ } END { print n + 0 }' <<<"$help_text")"
e2e_expect "the browser waits until the help box is closed" test ! -e "$record"

read -r ok_x ok_y < <(awk -F'\t' '$2 == "Button" && $3 == "OK" { print int($4 + $6 / 2), int($5 + $7 / 2) }' \
    "$E2E_WORK/help-box.txt") || e2e_die "no OK button in the help box: $(cat "$E2E_WORK/help-box.txt")"
timeout 10 xdotool mousemove "$ok_x" "$ok_y" click 1
e2e_expect "the help box closes on OK" e2e_wait_for 10 e2e_x_window_hidden Tintorel

browser_started() { [ -s "$record" ]; }
e2e_expect "the browser is started once the help box is closed" e2e_wait_for 20 browser_started
e2e_expect_eq "what the browser was given: the help page in the starting directory, quoted" \
    "\"$start_dir_windows\\Tintorel.html\"" "$(cat "$record" 2>/dev/null)"
e2e_expect_eq "browsers started" 1 "$(wc -l <"$record" 2>/dev/null || echo 0)"
# No failure box, and nothing else of the program's opened.
e2e_expect_eq "the visible windows after the help, from the top" Form1,TestPattern "$(e2e_visible_windows)"

# --- Quitter, last ---------------------------------------------------------------------------------

e2e_click_button "$E2E_QUIT"
status=0
e2e_wait_exit "$E2E_TINTOREL_PID" 20 || status=$?
e2e_expect_eq "Tintorel's exit status after \"Quitter\"" 0 "$status"
e2e_expect_eq "the visible windows after \"Quitter\"" TestPattern "$(e2e_visible_windows)"
e2e_finish
