#!/usr/bin/env bash
# A long working session: 300 times over, the picker is opened, the pointer wanders, a colour is
# picked with one mouse button or another and copied in one notation or another. Every copy must be
# the colour of the pixel that was under the pointer, the program must still run at the end, and
# neither its memory nor its GDI objects nor its windows may keep growing from cycle to cycle. Each
# step waits for what it caused (the picker shown or gone, the clipboard changed), never for a
# fixed time, so the session goes as fast as the program answers.
# SOAK_SEED chooses other pointer paths (the one used is printed); SOAK_CYCLES, a shorter session.
# Some functions here are only called through e2e_poll.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2119,SC2317
source "$(dirname "$0")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=notations.sh
source "$(dirname "$0")/notations.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE INSPECT_EXE GUI_RESOURCES_EXE

readonly kCycles="${SOAK_CYCLES:-300}"
# What the program takes once and keeps is not a leak: the first picker takes GDI objects and a
# window for the life of the process, the toolbar's tooltip the first time it shows, the heap grows
# to its working size over the first openings. Measuring starts once all that is done, after
# kWarmUpCycles; the rest of the session is cut into kStretches stretches, with the program
# measured at each end of each. A leak grows in every stretch, a late one-time allocation in one
# stretch only: a count fails when its growth over the median stretch is above its limit.
readonly kWarmUpCycles=50 kStretches=5
readonly kMemoryLimitKiB=16 # four pages: a leak of some 330 bytes a cycle over 50-cycle stretches
readonly kObjectsLimit=0    # the median stretch ends with as many GDI objects and windows as it began
if [ "$kCycles" -lt $((kWarmUpCycles + kStretches)) ]; then
    e2e_die "SOAK_CYCLES: got $kCycles, want at least $((kWarmUpCycles + kStretches))"
fi
seed="${SOAK_SEED:-20240611}"
e2e_log "soak: $kCycles cycles, seed $seed (SOAK_SEED=$seed repeats this run)"

e2e_start_pattern
e2e_start_tintorel
tintorel_pid="$E2E_TINTOREL_PID"
# The loader that "wine" starts becomes the program's own process, so its memory is the program's.
tr '\0' ' ' <"/proc/$tintorel_pid/cmdline" | grep -qF "$(basename "$TINTOREL_EXE")" ||
    e2e_die "process $tintorel_pid: got $(tr '\0' ' ' <"/proc/$tintorel_pid/cmdline"), want Tintorel"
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
# by the program's answers may first happen at any cycle; so it is brought up on purpose during the
# warm-up, and kept away while the program is measured.
tooltip_shown() {
    e2e_inspect --windows | awk -F'\t' '$2 == "tooltips_class32" && $10 == 1 { shown = 1 } END { exit !shown }'
}
tooltip_hidden() { ! tooltip_shown; }
show_tooltip() {
    timeout 10 xdotool mousemove "${button_x[$E2E_COPY_RGB]}" "${button_y[$E2E_COPY_RGB]}"
    e2e_wait_for 10 tooltip_shown || e2e_log "soak: NOTE no tooltip showed over the toolbar"
}

# measure CYCLE: the program at rest, the pointer away from the toolbar and no tooltip shown:
# appends "CYCLE private-KiB reported-gdi reported-user gdi-handles windows" to the samples.
measure() {
    timeout 10 xdotool mousemove 1 1
    e2e_wait_for 10 tooltip_hidden || e2e_log "soak: NOTE the tooltip stayed up at cycle $1"
    local objects
    objects="$(gui_objects)" || e2e_die "cycle $1: the GUI object counts did not settle: got $objects"
    echo "$1 $(private_kib) $objects" >>"$E2E_WORK/samples.txt"
}

# growth NAME FIELD LIMIT UNIT: a check that the median growth of the samples' FIELD over a stretch
# is at most LIMIT; every sample is printed with it.
growth() {
    local median samples
    samples="$(awk -v f="$2" '{ printf "%s%s at %d", (NR > 1 ? ", " : ""), $f, $1 }' "$E2E_WORK/samples.txt")"
    median="$(awk -v f="$2" 'NR > 1 { print $f - last } { last = $f }' "$E2E_WORK/samples.txt" | sort -n |
        awk '{ d[NR] = $1 } END { print (NR % 2) ? d[(NR + 1) / 2] : int((d[NR / 2] + d[NR / 2 + 1]) / 2) }')"
    e2e_log "soak: $1 ($4) by cycle: $samples"
    e2e_check "$1: the median growth over $kStretches stretches of $stretch cycles, in $4 ($samples)" \
        "$median" '<=' "$3"
}

copy_buttons=("$E2E_COPY_RGB" "$E2E_COPY_HTML" "$E2E_COPY_HEXA" "$E2E_COPY_LITERALS")
wrong_copies=0
stretch=$(((kCycles - kWarmUpCycles) / kStretches))
: >"$E2E_WORK/samples.txt"
started_ms="$(date +%s%3N)"

for ((cycle = 1; cycle <= kCycles; cycle++)); do
    if ! kill -0 "$tintorel_pid" 2>/dev/null; then e2e_die "Tintorel ended during cycle $cycle"; fi

    timeout 10 xdotool mousemove "${button_x[$E2E_FIND]}" "${button_y[$E2E_FIND]}" click --delay 0 1
    e2e_poll 500 e2e_picker_shown ||
        e2e_die "cycle $cycle: the picker did not open: got windows $(e2e_visible_windows), want Form2 among them"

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
    copied="$expected"
    if e2e_poll 100 e2e_x_clipboard_is "$expected"; then
        :
    elif e2e_wait_for 3 windows_clipboard_is "$expected"; then
        x_clipboard_lags=$((x_clipboard_lags + 1))
        e2e_log "soak: NOTE cycle $cycle: X programs were still offered the text before, Windows ones '$expected'"
    else
        copied="$clipboard"
        wrong_copies=$((wrong_copies + 1))
    fi
    what="cycle $cycle: the copy of toolbar button $((copy + 1)) after a pick on ($point_x, $point_y)"
    what="$what with button $button"
    if [ "$copied" != "$expected" ]; then
        what="$what (X programs were offered '$(cat "$E2E_WORK/clipboard.txt")'; windows from the top:"
        what="$what $(e2e_visible_windows); the keyboard with $(e2e_foreground_title)), as Windows programs paste it"
    fi
    e2e_check "$what" "$copied" = "$expected"
    if [ "$wrong_copies" -ge 5 ]; then e2e_die "five wrong copies: the rest would say no more"; fi

    if [ "$cycle" -eq $((kWarmUpCycles / 2)) ]; then show_tooltip; fi
    if [ "$cycle" -ge "$kWarmUpCycles" ] && [ $(((cycle - kWarmUpCycles) % stretch)) -eq 0 ] &&
        [ "$cycle" -le $((kWarmUpCycles + kStretches * stretch)) ]; then
        measure "$cycle"
    fi
done
finished_ms="$(date +%s%3N)"

e2e_check "Tintorel after $kCycles cycles" "$(e2e_process_state "$tintorel_pid")" = running

# The last pick, as the main window shows it in every readout.
e2e_readouts "$E2E_WORK/readouts.txt" || true
e2e_check "the readouts after the last pick, on ($point_x, $point_y)" \
    "$(e2e_readout_texts "$E2E_WORK/readouts.txt")" = "$(expected_readouts "$(e2e_pattern_colour "$point_x" "$point_y")")"

cycle_ms=$(((finished_ms - started_ms) / kCycles))
e2e_log "soak: $kCycles cycles in $(((finished_ms - started_ms) / 1000)) s, $cycle_ms ms a cycle;" \
    "$x_clipboard_lags copies reached X programs late"

# Samples: "cycle private-KiB reported-gdi reported-user gdi-handles windows" (see gui_resources.cpp).
growth "private memory" 2 "$kMemoryLimitKiB" KiB
read -r _ _ reported_gdi reported_user gdi_handles _ <"$E2E_WORK/samples.txt"
if [ "$reported_gdi" = 0 ] && [ "$reported_user" = 0 ]; then
    # Wine does not implement GetGuiResources: it answers 0 for every process.
    e2e_log "soak: NOTE GetGuiResources answers 0 for both GDI and USER objects here (Wine): those counts are" \
        "not checked; the GDI handle table and the windows are counted instead"
else
    growth "GDI objects (GetGuiResources)" 3 "$kObjectsLimit" objects
    growth "USER objects (GetGuiResources)" 4 "$kObjectsLimit" objects
fi
if [ "$gdi_handles" = -1 ]; then
    e2e_log "soak: NOTE the program's GDI handle table could not be read here: that count is not checked"
else
    growth "live GDI handles" 5 "$kObjectsLimit" handles
fi
growth "the program's windows" 6 "$kObjectsLimit" windows
e2e_finish
