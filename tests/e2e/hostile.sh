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
# Some functions here are only called through e2e_poll and e2e_check_until.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=notations.sh
source "$(dirname "$0")/notations.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE

readonly kStormSeconds=60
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
    if [ -n "$unknown" ]; then
        line="$(e2e_inspect Tintorel | awk -F'\t' 'NR > 1 && $3 != "" { print $3 }' | paste -sd' ')" || true
        unknown="$unknown${line:+ saying \"$line\"}"
    fi
    e2e_check "round $round: visible windows beside ours; the last input: $(last_actions)" "$unknown" = ""
    if [ "$E2E_LAST_CHECK" = failed ]; then xdo key Return; fi
}

# --- Menus ---------------------------------------------------------------------------------------

# Keys (the menu key, Shift+F10) and right clicks may open the edit's context menu. The scenario
# never clicks while a menu may be open or closing. Under Wine, a button event that reaches X while
# a popup menu's window is going away goes to that window, which Wine has already forgotten, and
# is dropped. A release lost that way leaves the control that got the press holding the mouse, so
# the next click goes to that control; a press lost that way is a click that never happened. So
# before a click, a menu that may be open is closed with Escape, and the click waits until it has
# gone.
menu_may_be_open=0

# visible_menus: how many popup menus are shown.
visible_menus() {
    e2e_inspect --windows | awk -F'\t' '$10 == 1 && $2 == "#32768" { menus++ } END { print menus + 0 }'
}

# close_menus: no menu open or closing.
close_menus() {
    if [ "$menu_may_be_open" = 0 ]; then return; fi
    xdo key --delay 0 Escape
    e2e_check_until 2 "round $round: the menus shown after Escape; the last input: $(last_actions)" 0 visible_menus
    menu_may_be_open=0
}

# click_main_window_at X Y BUTTON [OPTION...]: a click (xdotool's click OPTIONs) at that point
# relative to the main window, with no menu open or closing; a right click may open one.
click_main_window_at() {
    local x="$1" y="$2" button="$3"
    shift 3
    close_menus
    xdo mousemove $((main_left + x)) $((main_top + y)) click --delay 0 "$@" "$button"
    if [ "$button" = 3 ]; then menu_may_be_open=1; fi
}

# --- The main window's places, relative to its top-left corner, at 96 dpi -----------------------

readonly kToolbarBottom=$((E2E_TOOLBAR_TOP + E2E_BUTTON_HEIGHT - 1))

# classify X Y: what a click at that window-relative point hits: "find", "handle" (a press there
# starts the window's move loop), "forbidden" (Aide, Site Internet, Quitter), "edge" (too near a
# boundary to say), or "other".
classify() {
    local x="$1" y="$2" i left
    if [ "$y" -ge "$E2E_TOOLBAR_TOP" ] && [ "$y" -le "$kToolbarBottom" ] && [ "$x" -ge "$E2E_TOOLBAR_LEFT" ] &&
        [ "$x" -lt "$(e2e_button_left "$E2E_BUTTONS")" ]; then
        i=$(((x - E2E_TOOLBAR_LEFT) / E2E_BUTTON_WIDTH))
        left="$(e2e_button_left "$i")"
        if [ "$x" -le $((left + 1)) ] || [ "$x" -ge $((left + E2E_BUTTON_WIDTH - 2)) ]; then echo edge; return; fi
        case "$i" in
            "$E2E_FIND") echo find ;;
            "$E2E_MOVE") echo handle ;;
            "$E2E_HELP" | "$E2E_WEB_SITE" | "$E2E_QUIT") echo forbidden ;;
            *) echo other ;;
        esac
        return
    fi
    if [ "$y" -ge $((E2E_TOOLBAR_TOP - 2)) ] && [ "$y" -le $((kToolbarBottom + 2)) ] &&
        [ "$x" -ge $((E2E_TOOLBAR_LEFT - 2)) ]; then
        echo edge
        return
    fi
    # The header line, Label3, from (5, 0), 369 × 14; the coordinate labels overlap its last rows.
    if [ "$y" -le 11 ] && [ "$x" -ge 6 ] && [ "$x" -le 372 ]; then echo handle; return; fi
    if [ "$y" -le 15 ]; then echo edge; return; fi
    echo other
}

main_left=0 main_top=0
read_main_place() {
    e2e_main_place || e2e_die "inspect.exe lost the main window; the last input: $(last_actions)"
    main_left="$E2E_MAIN_LEFT" main_top="$E2E_MAIN_TOP"
}
main_place() {
    e2e_main_place && echo "$E2E_MAIN_LEFT $E2E_MAIN_TOP"
}
# main_window_placement: "whole on the screen", wherever that is, or where the window is if not.
main_window_placement() {
    e2e_main_place || return 1
    if [ "$E2E_MAIN_LEFT" -ge 0 ] && [ "$E2E_MAIN_TOP" -ge 0 ] &&
        [ $((E2E_MAIN_LEFT + E2E_MAIN_WIDTH)) -le "$E2E_SCREEN_WIDTH" ] &&
        [ $((E2E_MAIN_TOP + E2E_MAIN_HEIGHT)) -le "$E2E_SCREEN_HEIGHT" ]; then
        echo "whole on the screen"
    else
        echo "at ($E2E_MAIN_LEFT, $E2E_MAIN_TOP), partly off the screen"
    fi
}

# --- Steps of a round on the main window ----------------------------------------------------------

# wander: the pointer goes anywhere.
wander() {
    e2e_random_point
    xdo mousemove "$point_x" "$point_y"
}

# press_any_key: any key of the lists, the closing ones too.
press_any_key() {
    pick_one "${kMovingKeys[@]}" "${kOtherKeys[@]}" "${kClosingKeys[@]}"
    xdo key --delay 0 "$chosen"
    menu_may_be_open=1
}

# choose_click_point: sets click_x and click_y, relative to the main window, and click_target to
# what a click there hits. Half the points are on the toolbar, where most of what can happen is;
# none is on a button that ends or leaves the program, nor too near a boundary to say.
choose_click_point() {
    local toolbar
    e2e_random_below 2
    toolbar="$random_value"
    while true; do
        if [ "$toolbar" = 1 ]; then
            e2e_random_below $((E2E_BUTTON_WIDTH * E2E_BUTTONS))
            click_x=$((E2E_TOOLBAR_LEFT + random_value))
            e2e_random_below "$E2E_BUTTON_HEIGHT"
            click_y=$((E2E_TOOLBAR_TOP + random_value))
        else
            e2e_random_below "$E2E_MAIN_WIDTH"
            click_x="$random_value"
            e2e_random_below "$E2E_MAIN_HEIGHT"
            click_y="$random_value"
        fi
        click_target="$(classify "$click_x" "$click_y")"
        if [ "$click_target" != forbidden ] && [ "$click_target" != edge ]; then return; fi
    done
}

# click_elsewhere X Y BUTTON: a click, now and then a double one, that neither picks nor drags.
click_elsewhere() {
    e2e_random_below 4
    if [ "$random_value" = 0 ]; then
        click_main_window_at "$1" "$2" "$3" --repeat 2
    else
        click_main_window_at "$1" "$2" "$3"
    fi
}

move_loop() { e2e_inspect --move-loop Form1; }

# drag_by_handle X Y BUTTON: a click where a press starts the window's move loop. A left click ends
# it at once, the window where it was. After another button the window follows the pointer until
# it is dropped (left click) or put back (Escape); where a burst of moves leaves it is the move
# loop's affair, so only this is checked: the loop ends, the window is whole on the screen and the
# program still answers. The pointer goes once the loop has begun, as a person's does: before, a
# drop would be a click on the desktop behind, which would come in front.
drag_by_handle() {
    local x="$1" y="$2" button="$3" moves aimed what
    click_main_window_at "$x" "$y" "$button"
    if [ "$button" = 1 ]; then
        what="round $round: the main window after a left click on a handle at ($x, $y); the last input:"
        e2e_check_until 2 "$what $(last_actions)" "$main_left $main_top" main_place
        return
    fi
    what="round $round: the main window's thread after a click with button $button on a handle at ($x, $y);"
    e2e_check_until 5 "$what the last input: $(last_actions)" moving move_loop
    if [ "$E2E_LAST_CHECK" = failed ]; then return; fi
    aimed="($main_left, $main_top)"
    e2e_random_below 3
    moves="$random_value"
    for ((; moves > 0; moves--)); do
        e2e_random_below $((E2E_SCREEN_WIDTH - E2E_MAIN_WIDTH + 1))
        point_x=$((random_value + x))
        e2e_random_below $((E2E_SCREEN_HEIGHT - E2E_MAIN_HEIGHT + 1))
        point_y=$((random_value + y))
        xdo mousemove "$point_x" "$point_y"
        aimed="($((point_x - x)), $((point_y - y)))"
    done
    e2e_random_below 2
    if [ "$random_value" = 0 ]; then
        xdo click --delay 0 1
    else
        xdo key --delay 0 Escape
        aimed="($main_left, $main_top)"
    fi
    e2e_check_until 5 "round $round: the main window's thread after the drop; the last input: $(last_actions)" \
        still move_loop
    what="round $round: the main window, dragged with button $button and last aimed at $aimed; the last input:"
    e2e_check_until 2 "$what $(last_actions)" "whole on the screen" main_window_placement
}

# click_main_window: a click of any button on the main window. Returns 1 when it ended the round,
# having opened the picker or started a drag.
click_main_window() {
    choose_click_point
    e2e_random_below 3
    local button=$((random_value + 1))
    case "$click_target" in
        find)
            if [ "$button" = 1 ]; then
                open_picker "$click_x" "$click_y"
                return 1
            fi
            click_main_window_at "$click_x" "$click_y" "$button"
            ;;
        handle)
            drag_by_handle "$click_x" "$click_y" "$button"
            return 1
            ;;
        *) click_elsewhere "$click_x" "$click_y" "$button" ;;
    esac
}

# open_picker X Y: a left click on "Chercher" at that window-relative point opens the picker.
open_picker() {
    click_main_window_at "$1" "$2" 1
    e2e_check_until 5 "round $round: the picker after a left click on \"Chercher\"; the last input: $(last_actions)" \
        shown e2e_picker_state
    if [ "$E2E_LAST_CHECK" = passed ]; then
        picker_open=1
    else
        e2e_log "round $round: windows from the top: $(e2e_visible_windows); the keyboard with" \
            "$(e2e_foreground_title); the main window at $(main_place), read as ($main_left, $main_top);" \
            "its input: $(e2e_inspect --input-state Form1)"
    fi
}

# A round on the main window, the picker closed: a few steps at random. Clicks stay on the main
# window: one on the desktop behind would bring that window in front of the program, which is right
# but ends the scenario's reach. The round ends early when a click opens the picker or starts a
# drag; half of the others end by opening the picker.
main_round() {
    read_main_place
    local steps actions
    e2e_random_below 8
    actions=$((random_value + 2))
    for ((steps = 0; steps < actions; steps++)); do
        e2e_random_below 10
        if [ "$random_value" -lt 3 ]; then
            wander
        elif [ "$random_value" -lt 6 ]; then
            press_any_key
        else
            click_main_window || return 0
        fi
    done
    e2e_random_below 2
    if [ "$random_value" = 0 ]; then
        e2e_random_below $((E2E_BUTTON_WIDTH - 4))
        local x=$(($(e2e_button_left "$E2E_FIND") + 2 + random_value))
        e2e_random_below $((E2E_BUTTON_HEIGHT - 4))
        open_picker "$x" $((E2E_TOOLBAR_TOP + 2 + random_value))
    fi
}

# check_after_main_round: with the picker still closed, nothing on the main window picked, and the
# main window has the keyboard. A menu a key or a right click may have opened is closed first.
check_after_main_round() {
    close_menus
    local shown
    shown="$(readouts_now)" || e2e_die "inspect.exe could not read the readouts; the last input: $(last_actions)"
    e2e_check "round $round: the readouts, the picker closed all along; the last input: $(last_actions)" \
        "$shown" = "$readouts"
    readouts="$shown"
    # The last input may still be under way (an activation, a menu closing): what counts is where
    # the keyboard goes once it is done.
    e2e_check_until 2 "round $round: the window with the keyboard; the last input: $(last_actions)" Form1 \
        e2e_foreground_title
}

# --- Steps of a round in the picker ---------------------------------------------------------------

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

# wander_in_picker: the pointer thrown anywhere and keys pressed, none that closes the picker.
wander_in_picker() {
    local steps actions
    e2e_random_below 8
    actions=$((random_value + 2))
    for ((steps = 0; steps < actions; steps++)); do
        e2e_random_below 2
        if [ "$random_value" = 0 ]; then
            wander
        else
            pick_one "${kMovingKeys[@]}" "${kOtherKeys[@]}"
            xdo key --delay 0 "$chosen"
        fi
    done
}

# close_with_key: a key that closes the picker without picking.
close_with_key() {
    pick_one "${kClosingKeys[@]}"
    xdo key --delay 0 "$chosen"
}

# click_on_lens BUTTON: a click on the lens where the pointer is picks the colour under it.
click_on_lens() {
    xdo click --delay 0 "$1"
    expected="$(expected_readouts "$(e2e_pattern_colour "$point_x" "$point_y")")"
}

# drag_across_picker BUTTON: the button held while the pointer goes across the picker, released
# on the lens: the colour under the pointer at the release is picked.
drag_across_picker() {
    xdo mousedown "$1"
    e2e_random_below 3
    local steps
    for ((steps = 0; steps <= random_value; steps++)); do
        e2e_random_point
        xdo mousemove "$point_x" "$point_y"
    done
    xdo mouseup "$1"
    expected="$(expected_readouts "$(e2e_pattern_colour "$point_x" "$point_y")")"
}

# A round in the open picker: the pointer wanders and keys are pressed, then it ends with a closing
# key, a click on the lens or a drag across the picker released on the lens. Then the picker must
# have gone and the readouts show what was picked, if anything.
picker_round() {
    local button ending
    expected="$readouts"
    wander_in_picker
    e2e_random_below 3
    ending="$random_value"
    e2e_random_below 3
    button=$((random_value + 1))
    e2e_random_point
    picked="$ending"
    if [ "$ending" != 0 ] && ! settle_pointer "$point_x" "$point_y"; then
        e2e_check "round $round: the pointer, moved by a key in the open picker; the last input: $(last_actions)" \
            "$(e2e_pointer)" = "$point_x $point_y"
        ending=0 picked=0
    fi
    case "$ending" in
        0) close_with_key ;;
        1) click_on_lens "$button" ;;
        2) drag_across_picker "$button" ;;
    esac
    e2e_check_until 5 "round $round: the picker at the end of the round; the last input: $(last_actions)" \
        hidden e2e_picker_state
    if [ "$E2E_LAST_CHECK" = failed ]; then
        xdo key --delay 0 Escape
        e2e_poll 500 e2e_picker_hidden || e2e_die "the picker does not close any more: got it still shown"
    fi
    picker_open=0
    local shown
    shown="$(readouts_now)" || e2e_die "inspect.exe could not read the readouts; the last input: $(last_actions)"
    e2e_check "round $round: the readouts; the last input: $(last_actions)" "$shown" = "$expected"
    readouts="$shown"
}

# --- The storm ------------------------------------------------------------------------------------

picker_open=0
readouts="$(readouts_now)" || e2e_die "inspect.exe could not read the readouts"
e2e_check "the readouts at start-up" "$readouts" = "0 0 0 0 0 0 0 0"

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
        if [ "$picker_open" = 0 ]; then check_after_main_round; fi
    fi
    expect_only_known_windows "$picker_open"
done
e2e_log "hostile: $round rounds in $kStormSeconds s, $picker_rounds in the picker, $picks_checked of them picks"

# --- After the storm ---------------------------------------------------------------------------

if [ "$picker_open" = 1 ]; then
    xdo key --delay 0 Escape
    e2e_check_until 5 "the picker after Escape, after the storm" hidden e2e_picker_state
fi
e2e_check "Tintorel after the storm" "$(e2e_process_state "$tintorel_pid")" = running
# Answering at all, within the inspector's bounded wait, shows the program is not hung.
e2e_check "the main window's readouts after the storm, as inspect.exe reads them" "$(readouts_now)" = "$readouts"
read_main_place
read -r find_x find_y < <(e2e_button_centre "$E2E_FIND")
timeout 10 xdotool mousemove "$find_x" "$find_y" click --delay 0 1
e2e_poll 500 e2e_picker_shown || e2e_die "the picker did not open after the storm: got windows $(e2e_visible_windows)"
settle_pointer 333 222 || true
e2e_check "the pointer, moved by a key in the picker after the storm" "$(e2e_pointer)" = "333 222"
timeout 10 xdotool click --delay 0 1
e2e_check_until 5 "the picker after a click on the lens after the storm" hidden e2e_picker_state
e2e_check "the readouts after a pick on (333, 222) after the storm" "$(readouts_now)" = \
    "$(expected_readouts "$(e2e_pattern_colour 333 222)")"
e2e_check "the visible windows after the storm" "$(e2e_visible_windows)" = Form1,TestPattern
e2e_check "Tintorel at the end" "$(e2e_process_state "$tintorel_pid")" = running
e2e_finish
