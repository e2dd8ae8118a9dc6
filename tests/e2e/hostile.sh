#!/usr/bin/env bash
# A minute of careless input: the pointer thrown anywhere, every mouse button clicked on the main
# window and in the open picker, double clicks, drags of the window, and keys of every kind (Alt
# and Ctrl combinations, function keys, the Windows and menu keys, Tab, Enter, Escape, letters).
# Left out are the inputs that end or leave the program by design: "Quitter" and Alt+F4 end it,
# "Aide" and "Site Internet" start other programs.
#
# The input comes in rounds, each random within itself, after which the scenario knows what the
# program must show: a round on the main window never changes the readouts; a round in the
# picker changes them only if it ends with a button coming up on the lens, and then to the colour
# under the pointer. After every round the program must still run, show no window it should not,
# and keep the keyboard; after the minute it must still answer and pick right.
#
# The seed is printed; HOSTILE_SEED=N runs the same input again (the timing may differ).
# Some functions here are only called through e2e_poll.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=notations.sh
source "$(dirname "$0")/notations.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE

readonly kStormSeconds=60
readonly kWidth=375 kHeight=99
seed="${HOSTILE_SEED:-$((RANDOM * 32768 + RANDOM))}"
e2e_log "hostile: seed $seed (HOSTILE_SEED=$seed repeats this input)"

e2e_start_pattern
e2e_start_tintorel
tintorel_pid="$E2E_TINTOREL_PID"

# --- Chance ---------------------------------------------------------------------------------------

e2e_random_seed "$seed"
# pick_one WORD...: sets chosen to one of the words.
pick_one() {
    e2e_random_below "$#"
    local words=("$@")
    chosen="${words[$random_value]}"
}

# Keys for anywhere. Enter and Escape close the picker, so rounds in the picker take them only last.
readonly kMovingKeys=(Left Right Up Down Home End Prior Next ctrl+Left ctrl+Right ctrl+Up ctrl+Down ctrl+Home
    ctrl+End ctrl+Prior ctrl+Next shift+Left alt+Down)
readonly kOtherKeys=(a z q x 1 space BackSpace Delete Insert Tab shift+Tab ctrl+Tab Alt_L Control_R F1 F2 F3 F5 F6 F10
    F11 F12 shift+F10 Menu super super+e super+r alt+a alt+x alt+space alt+Tab alt+F ctrl+a ctrl+c ctrl+v ctrl+z)
# With any modifier, Enter and Escape are still Enter and Escape.
readonly kClosingKeys=(Return Escape KP_Enter ctrl+Escape shift+Escape alt+Return)

# --- Record and look ------------------------------------------------------------------------------

: >"$E2E_WORK/actions.log"
act() { printf '%s\n' "$*" >>"$E2E_WORK/actions.log"; }
last_actions() { tail -n 12 "$E2E_WORK/actions.log" | paste -sd';'; }

# alive: the program runs; if it has gone, nothing after this could mean anything.
alive() {
    if ! kill -0 "$tintorel_pid" 2>/dev/null; then
        e2e_die "Tintorel ended; the last input: $(last_actions)"
    fi
}

xdo() {
    act "$*"
    timeout 10 xdotool "$@"
    alive
}

# readouts_now: the eight readouts on one line, PR to PC2.
readouts_now() {
    e2e_readouts "$E2E_WORK/readouts.txt" && e2e_readout_texts "$E2E_WORK/readouts.txt"
}

# Every visible top-level window must be one of ours or the desktop: the main window, the picker
# when it is open, a tooltip of the toolbar, a menu. Any other (a message box for an exception
# that got out) is a fault; it is answered with Enter so the storm goes on.
expect_only_known_windows() {
    local picker_open="$1" line unknown
    unknown="$(e2e_inspect --windows | awk -F'\t' -v picker="$picker_open" '$10 == 1 &&
        !($3 == "Form1" || $3 == "TestPattern" || (picker && $3 == "Form2") ||
          $2 == "tooltips_class32" || $2 == "#32768") { print $2 " \"" $3 "\"" }' | paste -sd',')"
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if [ -n "$unknown" ]; then
        line="$(e2e_inspect Tintorel | awk -F'\t' 'NR > 1 && $3 != "" { print $3 }' | paste -sd' ')" || true
        e2e_fail "round $round: unexpected windows $unknown${line:+ saying \"$line\"}; the last input: $(last_actions)"
        xdo key Return
    fi
}

# --- The main window's places, relative to its top-left corner, at 96 dpi -----------------------

button_left() { echo $((95 + 31 * $1)); }
readonly kToolbarTop=70 kToolbarBottom=91

# classify X Y: what a click at that window-relative point hits: "find", "handle" (a press there
# starts the window's move loop), "forbidden" (Aide, Site Internet, Quitter), "edge" (too near a
# boundary to say), or "other".
classify() {
    local x="$1" y="$2" i left
    if [ "$y" -ge "$kToolbarTop" ] && [ "$y" -le "$kToolbarBottom" ] && [ "$x" -ge 95 ] &&
        [ "$x" -lt $((95 + 31 * 9)) ]; then
        i=$(((x - 95) / 31))
        left="$(button_left "$i")"
        if [ "$x" -le $((left + 1)) ] || [ "$x" -ge $((left + 29)) ]; then echo edge; return; fi
        case "$i" in
            "$E2E_FIND") echo find ;;
            "$E2E_MOVE") echo handle ;;
            "$E2E_HELP" | "$E2E_WEB_SITE" | "$E2E_QUIT") echo forbidden ;;
            *) echo other ;;
        esac
        return
    fi
    if [ "$y" -ge $((kToolbarTop - 2)) ] && [ "$y" -le $((kToolbarBottom + 2)) ] && [ "$x" -ge 93 ]; then
        echo edge
        return
    fi
    # The header line, Label3, from (5, 0), 369 × 14; the coordinate labels overlap its last rows.
    if [ "$y" -le 11 ] && [ "$x" -ge 6 ] && [ "$x" -le 372 ]; then echo handle; return; fi
    if [ "$y" -le 15 ]; then echo edge; return; fi
    echo other
}

main_left=0 main_top=0
place_is() { e2e_main_place && [ "$E2E_MAIN_LEFT $E2E_MAIN_TOP" = "$1" ]; }
# Wholly on the screen, wherever that is.
placed_on_screen() {
    e2e_main_place && [ "$E2E_MAIN_LEFT" -ge 0 ] && [ "$E2E_MAIN_TOP" -ge 0 ] &&
        [ $((E2E_MAIN_LEFT + kWidth)) -le "$E2E_SCREEN_WIDTH" ] && [ $((E2E_MAIN_TOP + kHeight)) -le "$E2E_SCREEN_HEIGHT" ]
}
read_main_place() {
    e2e_main_place || e2e_die "inspect.exe lost the main window; the last input: $(last_actions)"
    main_left="$E2E_MAIN_LEFT" main_top="$E2E_MAIN_TOP"
}

# --- Rounds -----------------------------------------------------------------------------------

picker_open=0
readouts="$(readouts_now)" || e2e_die "inspect.exe could not read the readouts"
e2e_expect_eq "the readouts at start-up" "0 0 0 0 0 0 0 0" "$readouts"

# A round on the main window, the picker closed. Clicks stay on the main window: one on the
# desktop behind would bring that window in front of the program, which is right but ends the
# scenario's reach. The round ends early when a click opens the picker or starts a drag.
main_round() {
    read_main_place
    local actions steps x y button target expected_place="" where toolbar
    e2e_random_below 8
    actions=$((random_value + 2))
    for ((steps = 0; steps < actions; steps++)); do
        e2e_random_below 10
        if [ "$random_value" -lt 3 ]; then
            e2e_random_point
            xdo mousemove "$point_x" "$point_y"
        elif [ "$random_value" -lt 6 ]; then
            pick_one "${kMovingKeys[@]}" "${kOtherKeys[@]}" "${kClosingKeys[@]}"
            xdo key --delay 0 "$chosen"
        else
            # Half the clicks go to the toolbar, where most of what can happen is.
            e2e_random_below 2
            toolbar="$random_value"
            while true; do
                if [ "$toolbar" = 1 ]; then
                    e2e_random_below $((31 * 9))
                    x=$((95 + random_value))
                    e2e_random_below $((kToolbarBottom - kToolbarTop + 1))
                    y=$((kToolbarTop + random_value))
                else
                    e2e_random_below "$kWidth"
                    x="$random_value"
                    e2e_random_below "$kHeight"
                    y="$random_value"
                fi
                target="$(classify "$x" "$y")"
                if [ "$target" != forbidden ] && [ "$target" != edge ]; then break; fi
            done
            e2e_random_below 3
            button=$((random_value + 1))
            case "$target" in
                find)
                    if [ "$button" = 1 ]; then
                        open_picker "$x" "$y"
                        return
                    fi
                    xdo mousemove $((main_left + x)) $((main_top + y)) click --delay 0 "$button"
                    ;;
                handle)
                    xdo mousemove $((main_left + x)) $((main_top + y)) click --delay 0 "$button"
                    expected_place="$main_left $main_top"
                    place_check=(place_is "$expected_place")
                    if [ "$button" != 1 ]; then
                        # Only the left button's release ends the system's move loop: the window
                        # now follows the pointer until it is dropped (left click) or put back
                        # (Escape). Where a burst of moves leaves it is the move loop's affair
                        # (now and then it lags behind them), so only this is checked: the window
                        # is whole on the screen and the program still answers.
                        e2e_random_below 3
                        for ((where = 0; where < random_value; where++)); do
                            e2e_random_below $((E2E_SCREEN_WIDTH - kWidth + 1))
                            point_x=$((random_value + x))
                            e2e_random_below $((E2E_SCREEN_HEIGHT - kHeight + 1))
                            point_y=$((random_value + y))
                            xdo mousemove "$point_x" "$point_y"
                            expected_place="$((point_x - x)) $((point_y - y))"
                        done
                        e2e_random_below 2
                        if [ "$random_value" = 0 ]; then
                            xdo click --delay 0 1
                        else
                            xdo key --delay 0 Escape
                            expected_place="$main_left $main_top"
                        fi
                        place_check=(placed_on_screen)
                        expected_place="whole on the screen, last aimed at $expected_place"
                    fi
                    E2E_CHECKS=$((E2E_CHECKS + 1))
                    if ! e2e_poll 200 "${place_check[@]}"; then
                        e2e_fail "round $round: after a drag the main window is at ($E2E_MAIN_LEFT, $E2E_MAIN_TOP)," \
                            "expected ($expected_place); the last input: $(last_actions)"
                    fi
                    return
                    ;;
                *)
                    e2e_random_below 4
                    if [ "$random_value" = 0 ]; then
                        xdo mousemove $((main_left + x)) $((main_top + y)) click --delay 0 --repeat 2 "$button"
                    else
                        xdo mousemove $((main_left + x)) $((main_top + y)) click --delay 0 "$button"
                    fi
                    ;;
            esac
        fi
    done
    # Half the rounds go on in the picker.
    e2e_random_below 2
    if [ "$random_value" = 0 ]; then
        e2e_random_below 27
        x=$((95 + 2 + random_value))
        e2e_random_below 18
        open_picker "$x" $((kToolbarTop + 2 + random_value))
    fi
}

# open_picker X Y: a left click on "Chercher" at that window-relative point opens the picker.
open_picker() {
    # A menu opened by a key would take this click to close itself.
    xdo key --delay 0 Escape
    xdo mousemove $((main_left + $1)) $((main_top + $2)) click --delay 0 1
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if e2e_poll 500 e2e_picker_shown; then
        picker_open=1
    else
        e2e_fail "round $round: a click on \"Chercher\" did not open the picker; the last input: $(last_actions)"
    fi
}


# settle_pointer X Y: in the open picker, puts the pointer on (X, Y) through a key: it is there
# only once the picker has handled every key before it, so a key still queued cannot move the
# pointer away from the point about to be clicked.
settle_pointer() {
    local x="$1" y="$2" tries
    for ((tries = 0; tries < 5; tries++)); do
        if [ "$x" -le $((E2E_SCREEN_WIDTH - 9)) ]; then
            xdo mousemove $((x + 8)) "$y" key --delay 0 Home
        else
            xdo mousemove $((x - 8)) "$y" key --delay 0 End
        fi
        if e2e_poll 100 e2e_pointer_is "$x" "$y"; then return 0; fi
    done
    return 1
}

# A round in the open picker: the pointer wanders and keys are pressed, then it ends with a closing
# key, a click on the lens or a drag across the picker released on the lens.
picker_round() {
    local actions steps button expected="$readouts" ending
    e2e_random_below 8
    actions=$((random_value + 2))
    for ((steps = 0; steps < actions; steps++)); do
        e2e_random_below 2
        if [ "$random_value" = 0 ]; then
            e2e_random_point
            xdo mousemove "$point_x" "$point_y"
        else
            pick_one "${kMovingKeys[@]}" "${kOtherKeys[@]}"
            xdo key --delay 0 "$chosen"
        fi
    done
    e2e_random_below 3
    ending="$random_value"
    e2e_random_below 3
    button=$((random_value + 1))
    e2e_random_point
    picked="$ending"
    if [ "$ending" != 0 ] && ! settle_pointer "$point_x" "$point_y"; then
        e2e_fail "round $round: the open picker stopped moving the pointer with the keys;" \
            "the last input: $(last_actions)"
        ending=0 picked=0
    fi
    case "$ending" in
        0)
            pick_one "${kClosingKeys[@]}"
            xdo key --delay 0 "$chosen"
            ;;
        1)
            xdo click --delay 0 "$button"
            expected="$(expected_readouts "$(e2e_pattern_colour "$point_x" "$point_y")")"
            ;;
        2)
            xdo mousedown "$button"
            e2e_random_below 3
            for ((steps = 0; steps <= random_value; steps++)); do
                e2e_random_point
                xdo mousemove "$point_x" "$point_y"
            done
            xdo mouseup "$button"
            expected="$(expected_readouts "$(e2e_pattern_colour "$point_x" "$point_y")")"
            ;;
    esac
    if ! e2e_poll 500 e2e_picker_hidden; then
        e2e_fail "round $round: the picker stayed open; the last input: $(last_actions)"
        xdo key --delay 0 Escape
        e2e_poll 500 e2e_picker_hidden || e2e_die "the picker does not close any more"
    fi
    picker_open=0
    E2E_CHECKS=$((E2E_CHECKS + 1))
    local shown
    shown="$(readouts_now)" || e2e_die "inspect.exe could not read the readouts; the last input: $(last_actions)"
    if [ "$shown" != "$expected" ]; then
        e2e_fail "round $round: the readouts are '$shown', expected '$expected'; the last input: $(last_actions)"
    fi
    readouts="$shown"
}

round=0
picker_rounds=0
picks_checked=0
storm_end=$((SECONDS + kStormSeconds))
while [ "$SECONDS" -lt "$storm_end" ]; do
    round=$((round + 1))
    act "--- round $round, picker $([ "$picker_open" = 1 ] && echo open || echo closed)"
    if [ "$picker_open" = 1 ]; then
        picker_round
        picker_rounds=$((picker_rounds + 1))
        if [ "$picked" != 0 ]; then picks_checked=$((picks_checked + 1)); fi
    else
        main_round
        if [ "$picker_open" = 0 ]; then
            # Closes a menu a key may have opened, then looks: nothing on the main window picks.
            xdo key --delay 0 Escape
            E2E_CHECKS=$((E2E_CHECKS + 1))
            shown="$(readouts_now)" ||
                e2e_die "inspect.exe could not read the readouts; the last input: $(last_actions)"
            if [ "$shown" != "$readouts" ]; then
                e2e_fail "round $round: the readouts changed from '$readouts' to '$shown' with the picker closed;" \
                    "the last input: $(last_actions)"
                readouts="$shown"
            fi
            e2e_expect_eq "round $round: the window with the keyboard" Form1 "$(e2e_foreground_title)"
        fi
    fi
    expect_only_known_windows "$picker_open"
done
e2e_log "hostile: $round rounds in $kStormSeconds s, $picker_rounds in the picker, $picks_checked of them picks"

# --- After the storm ---------------------------------------------------------------------------

if [ "$picker_open" = 1 ]; then
    xdo key --delay 0 Escape
    e2e_poll 500 e2e_picker_hidden || e2e_fail "Escape did not close the picker after the storm"
fi
e2e_expect "Tintorel is still running after the storm" kill -0 "$tintorel_pid"
# Answering at all, within the inspector's bounded wait, shows the program is not hung.
e2e_expect "the main window answers after the storm" e2e_readouts "$E2E_WORK/final-readouts.txt"
read_main_place
timeout 10 xdotool mousemove $((main_left + $(button_left "$E2E_FIND") + 15)) $((main_top + 81)) click --delay 0 1
e2e_poll 500 e2e_picker_shown || e2e_die "the picker did not open after the storm"
settle_pointer 333 222 || e2e_fail "the picker did not move the pointer with a key after the storm"
timeout 10 xdotool click --delay 0 1
e2e_poll 500 e2e_picker_hidden || e2e_die "a click on the lens did not close the picker after the storm"
e2e_expect_eq "the readouts after a pick on (333, 222) after the storm" \
    "$(expected_readouts "$(e2e_pattern_colour 333 222)")" "$(readouts_now)"
e2e_expect_eq "the visible windows after the storm" Form1,TestPattern "$(e2e_visible_windows)"
e2e_expect "Tintorel is still running at the end" kill -0 "$tintorel_pid"
e2e_finish
