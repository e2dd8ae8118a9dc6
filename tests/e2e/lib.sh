# shellcheck shell=bash
# Shared by the end-to-end scenarios. Each scenario runs on its own new X display and Wine prefix,
# starts the programs it needs, looks at the screen, the windows and the clipboard as a person or
# the system would, and records every failed check before it ends. Only what the scenario started
# is ended: its programs by pid, then its Wine server and its Xvfb (scripts/lib/wine-session.sh).
#
# The environment gives (tests/e2e/CMakeLists.txt sets them):
#   TINTOREL_EXE, TEST_PATTERN_EXE, INSPECT_EXE,
#   RECORDER_EXE, GUI_RESOURCES_EXE,
#   DISPLAY_INFO_EXE, COLOUR_BLOCK_EXE            the Windows programs, as Linux paths
#   TINTOREL_ROOT                                 the source tree
#   E2E_DEADLINE                                  seconds after which the scenario stops itself
#   E2E_KEEP_WORK=1                               keep the screenshots and logs for a look afterwards
#   TINTOREL_SAVE_SCREENSHOTS=1                   also write the documentation screenshots

set -euo pipefail
# A command that fails where nothing expects it ends the scenario (set -e); it says which and where,
# so that such an end is never silent. (In a subshell, such as a command substitution, a failure
# ends nothing.)
set -o errtrace
trap 'e2e_on_error $? "$BASH_COMMAND" "${BASH_SOURCE[0]:-$0}" "$LINENO"' ERR
# shellcheck source-path=SCRIPTDIR source=layout.sh
source "$(dirname "${BASH_SOURCE[0]}")/layout.sh"
e2e_on_error() {
    if [ "$BASH_SUBSHELL" = 0 ]; then printf 'ABORT: "%s" failed with status %s at %s:%s\n' "$2" "$1" "$3" "$4" >&2; fi
}

E2E_SCREEN_WIDTH=1280
E2E_SCREEN_HEIGHT=800
# A scenario may set these before e2e_begin: the first X screen's size (the whole screen unless
# set) and more Xvfb arguments, such as more screens.
E2E_FIRST_SCREEN=""
E2E_XVFB_ARGUMENTS=()
E2E_CHECKS=0
E2E_LAST_CHECK=""
E2E_FAILURES=0
E2E_PIDS=()
E2E_WORK=""
E2E_WATCHDOG_PID=""

e2e_log() { printf '%s\n' "$*" >&2; }

# A failed check is counted and the scenario goes on, so one run shows everything that is wrong.
e2e_fail() {
    E2E_FAILURES=$((E2E_FAILURES + 1))
    e2e_log "FAIL: $*"
}

# Stops the scenario at once: for when nothing after this point could mean anything.
e2e_die() {
    e2e_log "ABORT: $*"
    exit 1
}

# e2e_check WHAT GOT OP WANT: the one check of every scenario; counted, and when it fails printed
# with what it got and what it wanted. OP is one of
#   =  !=            the same text as WANT, or another
#   <  <=  >  >=     an integer compared with WANT
#   ±N               an integer at most N away from WANT
# It returns 0 either way, so that the scenario goes on; E2E_LAST_CHECK says "passed" or "failed".
e2e_check() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if e2e_compare "$2" "$3" "$4"; then
        E2E_LAST_CHECK=passed
    else
        E2E_LAST_CHECK=failed
        e2e_fail "$1: got '$2', want $E2E_WANTED"
    fi
}

# e2e_compare GOT OP WANT: as e2e_check compares; sets E2E_WANTED to the words for what is wanted.
e2e_compare() {
    local got="$1" op="$2" want="$3"
    case "$op" in
        =)
            E2E_WANTED="'$want'"
            [ "$got" = "$want" ]
            ;;
        '!=')
            E2E_WANTED="anything but '$want'"
            [ "$got" != "$want" ]
            ;;
        '<' | '<=' | '>' | '>=' | ±*)
            if [ "${op:0:1}" = ± ]; then E2E_WANTED="$want ± ${op:1}"; else E2E_WANTED="$op $want"; fi
            [[ "$got" =~ ^-?[0-9]+$ ]] || return 1
            # Read in base 10 even with leading zeros.
            local g=$((10#${got#-})) w=$((10#${want#-}))
            if [ "${got:0:1}" = - ]; then g=$((-g)); fi
            if [ "${want:0:1}" = - ]; then w=$((-w)); fi
            case "$op" in
                '<') ((g < w)) ;;
                '<=') ((g <= w)) ;;
                '>') ((g > w)) ;;
                '>=') ((g >= w)) ;;
                *) (((g - w) <= ${op:1} && (w - g) <= ${op:1})) ;;
            esac
            ;;
        *) e2e_die "e2e_check: unknown comparison '$op'" ;;
    esac
}

# e2e_check_until SECONDS WHAT WANT COMMAND...: runs COMMAND until it prints WANT or the time is up,
# then checks what it printed last; for what the program shows some time after it was asked.
e2e_check_until() {
    local seconds="$1" what="$2" want="$3" got
    shift 3
    local end=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
    while true; do
        got="$("$@")" || true
        if [ "$got" = "$want" ] || [ "${EPOCHREALTIME//[!0-9]/}" -ge "$end" ]; then break; fi
        sleep 0.02
    done
    e2e_check "$what" "$got" = "$want"
}

e2e_require_env() {
    local name
    for name in TINTOREL_ROOT "$@"; do
        if [ -z "${!name:-}" ]; then e2e_die "$name is not set (run the scenarios through ctest)"; fi
    done
}

# The scenario stops itself before ctest's own timeout would kill it, so that its cleanup still
# ends the Wine server and the Xvfb it started. Every command it waits on is bounded, so the TERM
# is acted on promptly.
e2e_start_watchdog() {
    local seconds="$1" main="$$"
    (
        local self="$BASHPID"
        trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
        sleep "$seconds" &
        sleeper=$!
        # Only while the scenario is still this watchdog's parent: its pid may since be another's.
        if wait "$sleeper" && [ "$(ps -o ppid= -p "$self" | tr -d ' ')" = "$main" ]; then
            printf 'ABORT: the scenario ran for %s s, its deadline\n' "$seconds" >&2
            kill -TERM "$main"
        fi
    ) &
    E2E_WATCHDOG_PID=$!
}

e2e_cleanup() {
    local status=$?
    trap - EXIT TERM INT
    if [ -n "$E2E_WATCHDOG_PID" ]; then
        kill "$E2E_WATCHDOG_PID" 2>/dev/null || true
        wait "$E2E_WATCHDOG_PID" 2>/dev/null || true
    fi
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${E2E_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if declare -F wine_session_stop >/dev/null; then wine_session_stop; fi
    if [ -n "$E2E_WORK" ]; then
        # What the programs said is printed when the scenario failed, for a failure seen once.
        local log
        if [ "$status" != 0 ]; then
            for log in "$E2E_WORK"/*.log; do
                if [ -s "$log" ]; then e2e_log "--- the last lines of $(basename "$log"):" "$(tail -n 15 "$log")"; fi
            done
        fi
        if [ "${E2E_KEEP_WORK:-}" = 1 ]; then
            e2e_log "screenshots and logs kept in $E2E_WORK"
        else
            rm -rf "$E2E_WORK"
        fi
    fi
    exit "$status"
}

# e2e_begin [REQUIRED_VARIABLE...]: a new X display and Wine prefix for this scenario alone.
e2e_begin() {
    e2e_require_env "$@"
    # What the outer test run exported belongs to it: this scenario must neither draw on that
    # display nor, on its way out, stop that Wine server.
    local outer_display="${DISPLAY:-}"
    unset DISPLAY WINEPREFIX
    trap e2e_cleanup EXIT
    trap 'exit 124' TERM INT
    e2e_start_watchdog "${E2E_DEADLINE:-150}"
    # shellcheck source-path=SCRIPTDIR source=../../scripts/lib/wine-session.sh
    source "$TINTOREL_ROOT/scripts/lib/wine-session.sh"
    # It replaces the EXIT trap with its own stop while it runs; ours, put back below, calls that
    # stop too. Nothing else of this scenario may exist before then.
    wine_session_start "${E2E_FIRST_SCREEN:-${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}x24}" "${E2E_XVFB_ARGUMENTS[@]}"
    trap e2e_cleanup EXIT
    E2E_WORK="$(mktemp -d /tmp/tintorel-e2e.XXXXXX)"
    if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ] || [ "$DISPLAY" = "$outer_display" ]; then
        e2e_die "no Wine session of its own was started (display '${DISPLAY:-}', prefix '${WINEPREFIX:-}')"
    fi
    e2e_log "$(basename "$0"): display $DISPLAY, Wine prefix $WINEPREFIX"
    # The pointer starts in the middle of the screen, over wherever a centred window lands; keep it
    # in a corner so nothing shows a hover state the scenario did not ask for.
    e2e_pointer_to 1 1
}

e2e_finish() {
    if [ "$E2E_FAILURES" -gt 0 ]; then
        e2e_log "$E2E_FAILURES of $E2E_CHECKS checks failed (E2E_KEEP_WORK=1 keeps the screenshots)"
        exit 1
    fi
    e2e_log "all $E2E_CHECKS checks passed"
    exit 0
}

# e2e_process_state PID: "running" while a program this scenario started runs, else "ended".
e2e_process_state() {
    if kill -0 "$1" 2>/dev/null; then echo running; else echo ended; fi
}

# e2e_spawn NAME COMMAND...: runs in the background, output in $E2E_WORK/NAME.log; sets E2E_LAST_PID.
e2e_spawn() {
    e2e_spawn_in "$E2E_WORK" "$@"
}

# e2e_spawn_in DIRECTORY NAME COMMAND...: the same, started in that working directory.
e2e_spawn_in() {
    local directory="$1" name="$2"
    shift 2
    (cd "$directory" && exec "$@") >"$E2E_WORK/$name.log" 2>&1 &
    E2E_LAST_PID=$!
    E2E_PIDS+=("$E2E_LAST_PID")
}

# e2e_wait_exit PID SECONDS: until a program this scenario started has ended; returns its status,
# or 124 if it still runs.
e2e_wait_exit() {
    local end=$((SECONDS + $2)) status=0
    while kill -0 "$1" 2>/dev/null; do
        if [ "$SECONDS" -ge "$end" ]; then return 124; fi
        sleep 0.2
    done
    wait "$1" || status=$?
    return "$status"
}

# e2e_program_fate PID: sets E2E_PROGRAM_FATE to "its process still running", or to the status a
# program this scenario started ended with; for a failure line. (Not in a subshell: only this shell
# can wait for its own child.)
e2e_program_fate() {
    if kill -0 "$1" 2>/dev/null; then
        E2E_PROGRAM_FATE="its process still running"
        return
    fi
    local status=0
    wait "$1" 2>/dev/null || status=$?
    E2E_PROGRAM_FATE="its process ended with status $status"
}

# e2e_stop PID: ends one program this scenario started.
e2e_stop() {
    kill "$1" 2>/dev/null || true
    local tries=0
    while kill -0 "$1" 2>/dev/null && [ "$tries" -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    wait "$1" 2>/dev/null || true
}

# e2e_wait_for SECONDS COMMAND...: retries the command until it succeeds or the time is up.
e2e_wait_for() {
    local seconds="$1"
    shift
    local end=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
    while true; do
        if "$@"; then return 0; fi
        if [ "${EPOCHREALTIME//[!0-9]/}" -ge "$end" ]; then return 1; fi
        sleep 0.05
    done
}

# e2e_poll TRIES COMMAND...: runs COMMAND until it succeeds, every 10 ms, TRIES times at most; for
# what the program answers within milliseconds.
e2e_poll() {
    local tries="$1"
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then return 1; fi
        sleep 0.01
    done
}

# A random generator of its own, so that a seed gives the same session on any bash:
# e2e_random_seed SEED starts it, e2e_random_below N sets random_value to one of 0 to N - 1, and
# e2e_random_point sets point_x and point_y to a point of the screen.
e2e_random_seed() { random_state="$1"; }
e2e_random_below() {
    random_state=$(((random_state * 1103515245 + 12345) % 2147483648))
    random_value=$(((random_state >> 8) % $1))
}
# shellcheck disable=SC2034  # point_x and point_y are the caller's
e2e_random_point() {
    e2e_random_below "$E2E_SCREEN_WIDTH"
    point_x="$random_value"
    e2e_random_below "$E2E_SCREEN_HEIGHT"
    point_y="$random_value"
}

# e2e_inspect ARGUMENT: the window or clipboard reader, bounded in time.
e2e_inspect() {
    timeout 30 wine "$INSPECT_EXE" "$@" 2>>"$E2E_WORK/inspect.log"
}

# e2e_x_windows TITLE: the ids of the mapped X windows whose name is exactly TITLE.
e2e_x_windows() {
    timeout 10 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

e2e_x_window_shown() {
    [ -n "$(e2e_x_windows "$1")" ]
}

e2e_x_window_hidden() {
    ! e2e_x_window_shown "$1"
}

# e2e_x_window_state TITLE: "shown" when a window so titled is mapped on X, else "hidden".
e2e_x_window_state() {
    if e2e_x_window_shown "$1"; then echo shown; else echo hidden; fi
}

# e2e_x_geometry TITLE: "left top width height" of the X window of the first window so titled.
e2e_x_geometry() {
    timeout 10 xwininfo -id "$(e2e_x_windows "$1" | head -n 1)" |
        awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
                 /Width/ { w = $2 } /Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }'
}

# e2e_pointer: "x y", where the pointer is.
e2e_pointer() {
    timeout 5 xdotool getmouselocation | awk '{ sub("x:", "", $1); sub("y:", "", $2); print $1, $2 }'
}

# e2e_pointer_is X Y: the pointer is on (X, Y).
e2e_pointer_is() {
    [ "$(e2e_pointer)" = "$1 $2" ]
}

# e2e_x_clipboard: what X programs paste, with line breaks shown as \n and \r so that none added
# to a text goes unseen.
e2e_x_clipboard() {
    timeout 5 xclip -o -selection clipboard 2>/dev/null | sed -z 's/\r/\\r/g; s/\n/\\n/g'
}

# e2e_x_clipboard_is TEXT: what X programs paste is exactly TEXT, byte for byte (no line break
# added); what they paste is left in $E2E_WORK/clipboard.txt.
e2e_x_clipboard_is() {
    timeout 5 xclip -o -selection clipboard >"$E2E_WORK/clipboard.txt" 2>/dev/null &&
        cmp -s "$E2E_WORK/clipboard.txt" <(printf '%s' "$1")
}

# e2e_window_tree TITLE FILE: the window and its descendants as inspect.exe prints them.
e2e_window_tree() {
    e2e_inspect "$1" >"$2"
}

# e2e_wait_window TITLE SECONDS: until the window is mapped on X and Windows reports it visible.
e2e_wait_window() {
    e2e_wait_for "$2" e2e_x_window_shown "$1" &&
        e2e_wait_for "$2" e2e_window_tree "$1" "$E2E_WORK/wait-window.txt"
}

e2e_pointer_to() {
    timeout 10 xdotool mousemove "$1" "$2"
}

# e2e_screenshot NAME: the whole screen as $E2E_WORK/NAME.png and as raw RGB bytes in NAME.rgb.
e2e_screenshot() {
    local png="$E2E_WORK/$1.png"
    timeout 30 import -window root "$png"
    timeout 30 convert "$png" -depth 8 "rgb:$E2E_WORK/$1.rgb"
    local expected=$((E2E_SCREEN_WIDTH * E2E_SCREEN_HEIGHT * 3)) size
    size="$(stat -c %s "$E2E_WORK/$1.rgb")"
    if [ "$size" -ne "$expected" ]; then e2e_die "screenshot $1: got $size bytes, want $expected"; fi
}

# e2e_pixel NAME X Y: "R G B" of one screen pixel of screenshot NAME.
e2e_pixel() {
    local offset=$((($3 * E2E_SCREEN_WIDTH + $2) * 3))
    od -An -tu1 -v -j "$offset" -N3 "$E2E_WORK/$1.rgb" | awk '{ print $1, $2, $3 }'
}

# e2e_region NAME X Y WIDTH HEIGHT: one line "x y R G B" per pixel of a screen rectangle, row by
# row. The rectangle must lie on the screen.
e2e_region() {
    timeout 30 convert -size "${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}" -depth 8 "rgb:$E2E_WORK/$1.rgb" \
        -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- |
        od -An -tu1 -v -w3 |
        awk -v x="$2" -v y="$3" -v w="$4" '{ n = NR - 1; print x + n % w, y + int(n / w), $1, $2, $3 }'
}

# e2e_count_colour NAME X Y WIDTH HEIGHT "R G B": how many pixels of the rectangle have that colour.
e2e_count_colour() {
    e2e_region "$1" "$2" "$3" "$4" "$5" | awk -v c="$6" '($3 " " $4 " " $5) == c { n++ } END { print n + 0 }'
}

# e2e_crop NAME X Y WIDTH HEIGHT OUT.png: a rectangle of a screenshot as a PNG of its own.
e2e_crop() {
    timeout 30 convert "$E2E_WORK/$1.png" -crop "$4x$5+$2+$3" +repage "$6"
}

# e2e_screen_settles WHAT NAME X Y WIDTH HEIGHT [COMMAND...]: takes screenshots until the rectangle
# stays the same between two of them taken 0.3 s apart, and COMMAND (given the screenshot's name)
# succeeds on the last: the program has finished painting what it was asked to. The last is left as
# NAME. A check: WHAT is what is on the screen there.
e2e_screen_settles() {
    local what="$1" name="$2" x="$3" y="$4" w="$5" h="$6" previous="" current tries=0 got="still changing"
    shift 6
    while [ "$tries" -lt 50 ]; do
        e2e_screenshot "$name"
        current="$(e2e_region "$name" "$x" "$y" "$w" "$h" | md5sum)"
        if [ "$current" = "$previous" ]; then
            got="settled but not as expected"
            if [ "$#" -eq 0 ] || "$@" "$name"; then
                got=settled
                break
            fi
        fi
        previous="$current"
        tries=$((tries + 1))
        sleep 0.3
    done
    e2e_check "$what, after $((tries + 1)) screenshots" "$got" = settled
}

# e2e_write_pattern FILE: the whole test pattern, byte for byte as a raw RGB screenshot reads it.
e2e_write_pattern() {
    LC_ALL=C awk -v w="$E2E_SCREEN_WIDTH" -v h="$E2E_SCREEN_HEIGHT" "$E2E_PATTERN_AWK"' BEGIN {
        for (i = 0; i < 256; i++) c[i] = sprintf("%c", i)
        for (y = 0; y < h; y++) {
            row = ""
            for (x = 0; x < w; x++) row = row c[pattern_red(x, y)] c[pattern_green(x, y)] c[pattern_blue(x, y)]
            printf "%s", row
        }
    }' >"$1"
}

# e2e_write_solid FILE R G B: a flat screen of one colour, the same way.
e2e_write_solid() {
    LC_ALL=C awk -v w="$E2E_SCREEN_WIDTH" -v h="$E2E_SCREEN_HEIGHT" -v r="$2" -v g="$3" -v b="$4" 'BEGIN {
        pixel = sprintf("%c%c%c", r, g, b)
        for (x = 0; x < w; x++) row = row pixel
        for (y = 0; y < h; y++) printf "%s", row
    }' >"$1"
}

# e2e_corners NAME: "R G B, R G B", the top-left and bottom-right pixels of screenshot NAME.
e2e_corners() {
    echo "$(e2e_pixel "$1" 0 0), $(e2e_pixel "$1" $((E2E_SCREEN_WIDTH - 1)) $((E2E_SCREEN_HEIGHT - 1)))"
}

# e2e_screen_corners: the same of a new screenshot.
e2e_screen_corners() {
    e2e_screenshot corners && e2e_corners corners
}

# e2e_corners_show NAME "R G B" "R G B": a new screenshot whose top-left and bottom-right pixels
# have these colours.
e2e_corners_show() {
    e2e_screenshot "$1" && [ "$(e2e_corners "$1")" = "$2, $3" ]
}

# e2e_start_pattern [--solid RRGGBB]: shows the known desktop and waits until it is painted;
# sets E2E_PATTERN_PID.
e2e_start_pattern() {
    local first second
    if [ "$#" -eq 2 ] && [ "$1" = --solid ]; then
        first="$(printf '%d %d %d' "0x${2:0:2}" "0x${2:2:2}" "0x${2:4:2}")"
        second="$first"
    else
        first="$(e2e_pattern_colour 0 0)"
        second="$(e2e_pattern_colour $((E2E_SCREEN_WIDTH - 1)) $((E2E_SCREEN_HEIGHT - 1)))"
    fi
    e2e_spawn "test_pattern${2:-}" wine "$TEST_PATTERN_EXE" "$@"
    # shellcheck disable=SC2034 # for the scenarios
    E2E_PATTERN_PID="$E2E_LAST_PID"
    if ! e2e_wait_for 30 e2e_x_window_shown TestPattern; then
        e2e_program_fate "$E2E_PATTERN_PID"
        e2e_die "the test pattern window did not appear in 30 s: got $E2E_PROGRAM_FATE, want its window"
    fi
    e2e_wait_for 20 e2e_corners_show pattern-wait "$first" "$second" ||
        e2e_die "the test pattern was not painted: got corners $(e2e_corners pattern-wait), want $first, $second"
}

# e2e_repaint_pattern RRGGBB: the desktop shown turns that flat colour where it stands, behind
# whatever is in front of it; waits until it is painted.
e2e_repaint_pattern() {
    local colour
    colour="$(printf '%d %d %d' "0x${1:0:2}" "0x${1:2:2}" "0x${1:4:2}")"
    timeout 30 wine "$TEST_PATTERN_EXE" --repaint "$1" >>"$E2E_WORK/test_pattern-repaint.log" 2>&1 ||
        e2e_die "no pattern window took the new colour $1"
    e2e_wait_for 20 e2e_corners_show pattern-wait "$colour" "$colour" ||
        e2e_die "the desktop did not turn $1: got corners $(e2e_corners pattern-wait), want $colour, $colour"
}

# e2e_start_tintorel [DIRECTORY]: starts the program, in that working directory or the scenario's,
# and waits for its main window; sets E2E_TINTOREL_PID.
e2e_start_tintorel() {
    e2e_spawn_in "${1:-$E2E_WORK}" tintorel wine "$TINTOREL_EXE"
    # shellcheck disable=SC2034 # for the scenarios
    E2E_TINTOREL_PID="$E2E_LAST_PID"
    e2e_wait_window Form1 60 || e2e_die "the main window \"Form1\" did not appear"
}

# --- The main window and the picker ---------------------------------------------------------------
# Its layout and the test pattern's rule are in layout.sh.

# e2e_main_place: sets E2E_MAIN_LEFT and E2E_MAIN_TOP to where the main window is now.
e2e_main_place() {
    local line
    line="$(e2e_inspect Form1 | head -n 1)" || return 1
    E2E_MAIN_LEFT="$(cut -f 4 <<<"$line")"
    E2E_MAIN_TOP="$(cut -f 5 <<<"$line")"
    [ -n "$E2E_MAIN_LEFT" ] && [ -n "$E2E_MAIN_TOP" ]
}

# e2e_button_centre INDEX: "x y" on the screen of a toolbar button's middle.
e2e_button_centre() {
    e2e_main_place || return 1
    echo $((E2E_MAIN_LEFT + $(e2e_button_left "$1") + E2E_BUTTON_WIDTH / 2)) \
        $((E2E_MAIN_TOP + E2E_TOOLBAR_TOP + E2E_BUTTON_HEIGHT / 2))
}

# e2e_click_button INDEX: a left click on a toolbar button.
e2e_click_button() {
    local x y
    read -r x y < <(e2e_button_centre "$1") || return 1
    timeout 10 xdotool mousemove "$x" "$y" click 1
}

# e2e_readout_texts FILE: the texts of a file that e2e_readouts wrote, on one line.
e2e_readout_texts() {
    cut -f 2 "$1" | paste -sd' '
}

# e2e_readouts FILE: "NAME<tab>TEXT" for each readout panel, in the order of E2E_READOUTS, found by
# its place in the main window.
e2e_readouts() {
    e2e_inspect Form1 >"$E2E_WORK/readouts-tree.txt" || return 1
    e2e_readouts_in "$E2E_WORK/readouts-tree.txt" >"$1"
}

# e2e_foreground_title: the title of the window that has the keyboard.
e2e_foreground_title() {
    e2e_inspect --foreground | cut -f 3
}

# e2e_visible_windows: the titles of the visible top-level windows, from the top down.
e2e_visible_windows() {
    e2e_inspect --windows | awk -F'\t' '$10 == 1 && $2 != "tooltips_class32" { print $3 }' | paste -sd,
}

e2e_picker_shown() { e2e_x_window_shown Form2; }
e2e_picker_hidden() { ! e2e_x_window_shown Form2; }
e2e_picker_state() { e2e_x_window_state Form2; }

# e2e_open_picker: clicks "Chercher" and waits for the picker; says why not if it does not open.
e2e_open_picker() {
    if e2e_click_button "$E2E_FIND" && e2e_wait_for 10 e2e_picker_shown; then return 0; fi
    e2e_log "no picker after a click on \"Chercher\"; visible windows from the top: $(e2e_visible_windows)"
    return 1
}

# e2e_lens_mismatches SHOT X Y [R G B]: what differs, around pointer (X, Y) of the screenshot, from
# the open picker over a snapshot of the test pattern, or of a flat desktop of that colour. The
# 64 × 64 lens has its top-left corner 32 pixels up and left of the pointer; it shows the 9 × 9
# snapshot pixels around the pointer enlarged the way a stretch does (lens pixel i shows block
# pixel i × 9 / 64, so lens pixel 32 shows the pointer's own), black beyond the snapshot, its
# outline and the square from lens pixel 27 to 36 inverted. Around it, the snapshot itself shows.
# Prints one line per wrong pixel, the first few only, and nothing when all is right.
e2e_lens_mismatches() {
    local px="$2" py="$3" solid="${4:+$4 $5 $6}"
    local left=$((px - 40)) top=$((py - 40)) right=$((px + 40)) bottom=$((py + 40))
    if [ "$left" -lt 0 ]; then left=0; fi
    if [ "$top" -lt 0 ]; then top=0; fi
    if [ "$right" -gt "$E2E_SCREEN_WIDTH" ]; then right="$E2E_SCREEN_WIDTH"; fi
    if [ "$bottom" -gt "$E2E_SCREEN_HEIGHT" ]; then bottom="$E2E_SCREEN_HEIGHT"; fi
    e2e_region "$1" "$left" "$top" $((right - left)) $((bottom - top)) |
        awk -v px="$px" -v py="$py" -v solid="$solid" -v w="$E2E_SCREEN_WIDTH" -v h="$E2E_SCREEN_HEIGHT" \
            "$E2E_PATTERN_AWK"'
        function snapshot(x, y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return "0 0 0"
            if (solid != "") return solid
            return pattern_colour(x, y)
        }
        function inverse(colour, c) {
            split(colour, c, " ")
            return (255 - c[1]) " " (255 - c[2]) " " (255 - c[3])
        }
        {
            i = $1 - (px - 32); j = $2 - (py - 32)
            if (i >= 0 && i < 64 && j >= 0 && j < 64) {
                want = snapshot(px - 4 + int(i * 9 / 64), py - 4 + int(j * 9 / 64))
                outline = i == 0 || i == 63 || j == 0 || j == 63
                square = ((i == 27 || i == 36) && j >= 27 && j <= 36) || ((j == 27 || j == 36) && i >= 27 && i <= 36)
                if (outline || square) want = inverse(want)
                where = sprintf("lens pixel (%d, %d)", i, j)
            } else {
                want = snapshot($1, $2)
                where = "beside the lens"
            }
            got = $3 " " $4 " " $5
            if (got != want && ++wrong <= 3) printf "(%d, %d), %s: %s, expected %s\n", $1, $2, where, got, want
        }
        END { if (wrong > 3) printf "%d wrong pixels in all\n", wrong }'
}

# e2e_outside_lens_mismatches SHOT X Y EXPECTED.rgb: the pixels away from the lens (pointer at X, Y)
# that differ from the expected screen, the first few only.
e2e_outside_lens_mismatches() {
    { cmp -l "$4" "$E2E_WORK/$1.rgb" || true; } |
        awk -v px="$2" -v py="$3" -v w="$E2E_SCREEN_WIDTH" '{
            p = int(($1 - 1) / 3); x = p % w; y = int(p / w)
            if ((x < px - 32 || x >= px + 32 || y < py - 32 || y >= py + 32) && !seen[p]++ && ++wrong <= 3)
                printf "(%d, %d) away from the lens differs\n", x, y
        }
        END { if (wrong > 3) printf "%d pixels away from the lens differ in all\n", wrong }'
}

# e2e_picker_shows SHOT X Y SNAPSHOT.rgb [R G B]: a new screenshot shows the picker with the lens on
# pointer (X, Y) and, everywhere else, the snapshot (the pattern, or the flat colour given);
# what is wrong is left in $E2E_WORK/SHOT.why.
e2e_picker_shows() {
    e2e_screenshot "$1"
    {
        e2e_lens_mismatches "$1" "$2" "$3" "${@:5}"
        e2e_outside_lens_mismatches "$1" "$2" "$3" "$4"
    } >"$E2E_WORK/$1.why"
    [ ! -s "$E2E_WORK/$1.why" ]
}

# e2e_check_picker_shows SHOT X Y SNAPSHOT.rgb [R G B]: a check that the screen comes to show the
# picker with the lens on pointer (X, Y) over the snapshot, as e2e_picker_shows says; what differs
# is printed. E2E_LAST_CHECK tells how it went.
e2e_check_picker_shows() {
    e2e_wait_for 10 e2e_picker_shows "$@" || true
    e2e_check "the screen with the picker open and the pointer on ($2, $3), what differs" \
        "$(paste -sd';' "$E2E_WORK/$1.why")" = ""
}

# e2e_pick X Y BUTTON SNAPSHOT.rgb [R G B]: in the open picker, puts the pointer on (X, Y), waits
# until the lens is drawn there, clicks with that mouse button, and waits until the picker has
# gone; both are checks. Returns 1 if either failed.
e2e_pick() {
    local x="$1" y="$2" button="$3"
    shift 3
    e2e_pointer_to "$x" "$y"
    e2e_check_picker_shows pick-lens "$x" "$y" "$@"
    if [ "$E2E_LAST_CHECK" = failed ]; then return 1; fi
    timeout 10 xdotool click "$button"
    e2e_check_until 10 "the picker after a click with button $button on the lens at ($x, $y)" hidden e2e_picker_state
    [ "$E2E_LAST_CHECK" = passed ]
}
