#!/usr/bin/env bash
# A long working session: 300 times over, the picker is opened, the pointer wanders, a colour is
# picked with one mouse button or another and copied in one notation or another. Every copy must be
# the colour of the pixel that was under the pointer, the program must still run at the end, its
# memory must not creep up, and it must hold as many GDI objects and windows at the end as it did
# once it had settled in. Each step waits for what it caused (the picker shown or gone, the
# clipboard changed), never for a fixed time, so the session goes as fast as the program answers.
# SOAK_SEED chooses other pointer paths (the one used is printed); SOAK_CYCLES, a shorter session.
# Some functions here are only called through e2e_poll.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=notations.sh
source "$(dirname "$0")/notations.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE GUI_RESOURCES_EXE

readonly kCycles="${SOAK_CYCLES:-300}"
# Some things done for the first time take GDI objects and windows that stay for the life of the
# process: under Wine 8 the first picker 8 GDI objects and a window, the toolbar's tooltip the
# first time it shows 7 GDI objects. From then on every cycle must give back all it takes. Once
# each copy button has been used and the tooltip has been made to show, nothing is done for the
# first time any more.
readonly kObjectsCycle=4
readonly kMemoryCycle=20      # the heap has grown to its working size by then
readonly kMemoryLimitKiB=1024 # growth allowed from that cycle to the last
if [ "$kCycles" -lt "$kMemoryCycle" ]; then e2e_die "SOAK_CYCLES must be at least $kMemoryCycle"; fi
seed="${SOAK_SEED:-20240611}"
e2e_log "soak: $kCycles cycles, seed $seed (SOAK_SEED=$seed repeats this run)"

e2e_start_pattern
e2e_start_tintorel
tintorel_pid="$E2E_TINTOREL_PID"
# The loader that "wine" starts becomes the program's own process, so its memory is the program's.
tr '\0' ' ' <"/proc/$tintorel_pid/cmdline" | grep -qF "$(basename "$TINTOREL_EXE")" ||
    e2e_die "process $tintorel_pid is not Tintorel: $(tr '\0' ' ' <"/proc/$tintorel_pid/cmdline")"
# The main window is not moved in this scenario, so its buttons are looked up once.
declare -a button_x button_y
for index in "$E2E_FIND" "$E2E_COPY_RGB" "$E2E_COPY_HTML" "$E2E_COPY_HEXA" "$E2E_COPY_LITERALS"; do
    read -r "button_x[$index]" "button_y[$index]" < <(e2e_button_centre "$index") ||
        e2e_die "inspect.exe lost the main window"
done

clipboard=""
# Wine hands the Windows clipboard on to X programs. About once in a couple of thousand copies
# here it goes on offering X programs the text before for seconds, though the program has put its
# own on the clipboard (Wine's clipboard trace shows the copy made); the next copy puts it right.
# What the program did is then read from the Windows side.
windows_clipboard_is() {
    clipboard="$(e2e_inspect --clipboard)" || clipboard=""
    [ "$clipboard" = "$1" ]
}
x_clipboard_lags=0

e2e_random_seed "$seed"

private_kib() {
    awk '/^Private_(Clean|Dirty):/ { sum += $2 } END { print sum + 0 }' "/proc/$tintorel_pid/smaps_rollup"
}

# gui_objects: "reported-gdi reported-user gdi-handles windows" once two readings in a row agree,
# so that a repaint still under way is not taken for a leak.
gui_objects() {
    local previous="" current tries=0
    while [ "$tries" -lt 10 ]; do
        current="$(timeout 30 wine "$GUI_RESOURCES_EXE" Form1 2>>"$E2E_WORK/gui_resources.log" |
            cut -f 2 | paste -sd' ')" || current=""
        if [ -n "$current" ] && [ "$current" = "$previous" ]; then
            echo "$current"
            return 0
        fi
        previous="$current"
        tries=$((tries + 1))
        sleep 0.2
    done
    echo "${current:-unreadable}"
    return 1
}

# The tooltip shows once the pointer has rested on a button for a moment, which in a session paced
# by the program's answers may first happen at any cycle; so it is brought up on purpose before the
# count that the end is compared with.
tooltip_shown() {
    e2e_inspect --windows | awk -F'\t' '$2 == "tooltips_class32" && $10 == 1 { shown = 1 } END { exit !shown }'
}
show_tooltip() {
    timeout 10 xdotool mousemove "${button_x[$E2E_COPY_RGB]}" "${button_y[$E2E_COPY_RGB]}"
    e2e_wait_for 10 tooltip_shown || e2e_log "soak: NOTE no tooltip showed over the toolbar"
}

objects_at_start="$(gui_objects)" || e2e_fail "the GUI object counts at start-up did not settle: $objects_at_start"
copy_buttons=("$E2E_COPY_RGB" "$E2E_COPY_HTML" "$E2E_COPY_HEXA" "$E2E_COPY_LITERALS")
wrong_copies=0
started_ms="$(date +%s%3N)"

for ((cycle = 1; cycle <= kCycles; cycle++)); do
    if ! kill -0 "$tintorel_pid" 2>/dev/null; then e2e_die "Tintorel ended during cycle $cycle"; fi

    timeout 10 xdotool mousemove "${button_x[$E2E_FIND]}" "${button_y[$E2E_FIND]}" click --delay 0 1
    e2e_poll 500 e2e_picker_shown || e2e_die "cycle $cycle: the picker did not open"

    # A few moves for the lens to follow, then the pick itself: the X server delivers the last
    # move before the press, so the lens is under the pointer when the button comes up. Each
    # cycle uses the next button, so every one of them picks.
    moves=()
    for _ in 1 2 3; do
        e2e_random_point
        moves+=(mousemove "$point_x" "$point_y")
    done
    e2e_random_point
    button=$((cycle % 3 + 1))
    timeout 10 xdotool "${moves[@]}" mousemove "$point_x" "$point_y" click --delay 0 "$button"
    e2e_poll 500 e2e_picker_hidden ||
        e2e_die "cycle $cycle: the picker stayed open after button $button came up on the lens"

    # Consecutive cycles copy different notations, which never read alike, so the text waited for
    # cannot be the one the cycle before left.
    copy="${copy_buttons[$((cycle % 4))]}"
    expected="$(expected_copy "$copy" "$(e2e_pattern_colour "$point_x" "$point_y")")"
    timeout 10 xdotool mousemove "${button_x[$copy]}" "${button_y[$copy]}" click --delay 0 1
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ! e2e_poll 100 e2e_x_clipboard_is "$expected"; then
        if e2e_wait_for 3 windows_clipboard_is "$expected"; then
            x_clipboard_lags=$((x_clipboard_lags + 1))
            e2e_log "soak: NOTE cycle $cycle: X programs were still offered the text before, Windows ones '$expected'"
        else
            wrong_copies=$((wrong_copies + 1))
            e2e_fail "cycle $cycle: after a pick on ($point_x, $point_y) with button $button, toolbar button" \
                "$((copy + 1)) copied '$clipboard', expected '$expected'; windows from the top:" \
                "$(e2e_visible_windows), the keyboard with $(e2e_foreground_title)"
            if [ "$wrong_copies" -ge 5 ]; then e2e_die "five wrong copies: the rest would say no more"; fi
        fi
    fi

    if [ "$cycle" -eq "$kObjectsCycle" ]; then
        show_tooltip
        objects_settled="$(gui_objects)" || e2e_fail "the GUI object counts did not settle at cycle $cycle"
    fi
    if [ "$cycle" -eq "$kMemoryCycle" ]; then memory_settled="$(private_kib)"; fi
done
finished_ms="$(date +%s%3N)"

e2e_expect "Tintorel is still running after $kCycles cycles" kill -0 "$tintorel_pid"
memory_end="$(private_kib)"
objects_end="$(gui_objects)" || e2e_fail "the GUI object counts did not settle at the end: $objects_end"

# The last pick, as the main window shows it in every readout.
e2e_readouts "$E2E_WORK/readouts.txt" || e2e_fail "inspect.exe could not read the main window"
e2e_expect_eq "the readouts after the last pick, on ($point_x, $point_y)" \
    "$(expected_readouts "$(e2e_pattern_colour "$point_x" "$point_y")")" \
    "$(e2e_readout_texts "$E2E_WORK/readouts.txt")"

cycle_ms=$(((finished_ms - started_ms) / kCycles))
e2e_log "soak: $kCycles cycles in $(((finished_ms - started_ms) / 1000)) s, $cycle_ms ms a cycle;" \
    "$x_clipboard_lags copies reached X programs late"
e2e_log "soak: private memory $memory_settled KiB at cycle $kMemoryCycle, $memory_end KiB at cycle $kCycles:" \
    "a change of $((memory_end - memory_settled)) KiB"
e2e_expect "private memory grew by less than $kMemoryLimitKiB KiB from cycle $kMemoryCycle to $kCycles" \
    test $((memory_end - memory_settled)) -lt "$kMemoryLimitKiB"

# GUI objects: "reported-gdi reported-user gdi-handles windows" (see gui_resources.cpp).
e2e_log "soak: GUI objects (GetGuiResources GDI, USER; GDI handle table; windows):" \
    "start-up $objects_at_start, cycle $kObjectsCycle $objects_settled, cycle $kCycles $objects_end"
read -r reported_gdi reported_user gdi_handles windows <<<"$objects_settled"
read -r reported_gdi_end reported_user_end gdi_handles_end windows_end <<<"$objects_end"
if [ "$reported_gdi" = 0 ] && [ "$reported_user" = 0 ]; then
    # Wine does not implement GetGuiResources: it answers 0 for every process.
    e2e_log "soak: NOTE GetGuiResources answers 0 for both GDI and USER objects here (Wine): that check is" \
        "skipped; the GDI handle table and the windows are counted instead"
else
    e2e_expect_eq "GDI objects (GetGuiResources) at cycle $kCycles as at cycle $kObjectsCycle" "$reported_gdi" \
        "$reported_gdi_end"
    e2e_expect_eq "USER objects (GetGuiResources) at cycle $kCycles as at cycle $kObjectsCycle" "$reported_user" \
        "$reported_user_end"
fi
if [ "$gdi_handles" = -1 ]; then
    e2e_log "soak: NOTE the program's GDI handle table could not be read here: that check is skipped"
else
    e2e_expect_eq "live GDI handles at cycle $kCycles as at cycle $kObjectsCycle" "$gdi_handles" "$gdi_handles_end"
fi
e2e_expect_eq "the program's windows at cycle $kCycles as at cycle $kObjectsCycle" "$windows" "$windows_end"
e2e_finish
