# shellcheck shell=bash
# Shared by the end-to-end scenarios. Each scenario runs on its own new X display and Wine prefix,
# starts the programs it needs, looks at the screen, the windows and the clipboard as a person or
# the system would, and records every failed check before it ends. Only what the scenario started
# is ended: its programs by pid, then its Wine server and its Xvfb (scripts/lib/wine-session.sh).
#
# The environment gives (tests/e2e/CMakeLists.txt sets them):
#   TINTOREL_EXE, TEST_PATTERN_EXE, INSPECT_EXE   the Windows programs, as Linux paths
#   TINTOREL_ROOT                                 the source tree
#   E2E_DEADLINE                                  seconds after which the scenario stops itself
#   E2E_KEEP_WORK=1                               keep the screenshots and logs for a look afterwards
#   TINTOREL_SAVE_SCREENSHOTS=1                   also write the documentation screenshots

set -euo pipefail

E2E_SCREEN_WIDTH=1280
E2E_SCREEN_HEIGHT=800
E2E_CHECKS=0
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

# e2e_expect_eq WHAT EXPECTED ACTUAL
e2e_expect_eq() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if [ "$2" != "$3" ]; then
        e2e_fail "$1: expected '$2', got '$3'"
    fi
}

# e2e_expect_near WHAT EXPECTED ACTUAL TOLERANCE, for integers.
e2e_expect_near() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    local difference=$(($3 - $2))
    if [ "${difference#-}" -gt "$4" ]; then
        e2e_fail "$1: expected $2 (±$4), got $3"
    fi
}

# e2e_expect WHAT COMMAND...: the command must succeed.
e2e_expect() {
    local what="$1"
    shift
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if ! "$@"; then
        e2e_fail "$what"
    fi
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
    unset DISPLAY WINEPREFIX TINTOREL_KEEP_DISPLAY TINTOREL_KEEP_PREFIX
    trap e2e_cleanup EXIT
    trap 'exit 124' TERM INT
    e2e_start_watchdog "${E2E_DEADLINE:-150}"
    # shellcheck source-path=SCRIPTDIR source=../../scripts/lib/wine-session.sh
    source "$TINTOREL_ROOT/scripts/lib/wine-session.sh"
    # It replaces the EXIT trap with its own stop while it runs; ours, put back below, calls that
    # stop too. Nothing else of this scenario may exist before then.
    wine_session_start "${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}x24"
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

# e2e_spawn NAME COMMAND...: runs in the background, output in $E2E_WORK/NAME.log; sets E2E_LAST_PID.
e2e_spawn() {
    local name="$1"
    shift
    (cd "$E2E_WORK" && exec "$@") >"$E2E_WORK/$name.log" 2>&1 &
    E2E_LAST_PID=$!
    E2E_PIDS+=("$E2E_LAST_PID")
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
    local end=$((SECONDS + seconds))
    while true; do
        if "$@"; then return 0; fi
        if [ "$SECONDS" -ge "$end" ]; then return 1; fi
        sleep 0.2
    done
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
    if [ "$size" -ne "$expected" ]; then e2e_die "screenshot $1 has $size bytes, not $expected"; fi
}

# e2e_pixel NAME X Y: "R G B" of one screen pixel of screenshot NAME.
e2e_pixel() {
    local offset=$((($3 * E2E_SCREEN_WIDTH + $2) * 3))
    od -An -tu1 -v -j "$offset" -N3 "$E2E_WORK/$1.rgb" | awk '{ print $1, $2, $3 }'
}

# e2e_region NAME X Y WIDTH HEIGHT: one line "x y R G B" per pixel of a screen rectangle.
e2e_region() {
    local name="$1" left="$2" top="$3" width="$4" height="$5" row
    for ((row = top; row < top + height; row++)); do
        od -An -tu1 -v -w3 -j $(((row * E2E_SCREEN_WIDTH + left) * 3)) -N $((width * 3)) "$E2E_WORK/$name.rgb" |
            awk -v x="$left" -v y="$row" '{ print x + NR - 1, y, $1, $2, $3 }'
    done
}

# e2e_count_colour NAME X Y WIDTH HEIGHT "R G B": how many pixels of the rectangle have that colour.
e2e_count_colour() {
    e2e_region "$1" "$2" "$3" "$4" "$5" | awk -v c="$6" '($3 " " $4 " " $5) == c { n++ } END { print n + 0 }'
}

# e2e_crop NAME X Y WIDTH HEIGHT OUT.png: a rectangle of a screenshot as a PNG of its own.
e2e_crop() {
    timeout 30 convert "$E2E_WORK/$1.png" -crop "$4x$5+$2+$3" +repage "$6"
}

# e2e_screen_settles NAME X Y WIDTH HEIGHT: takes screenshots until the rectangle stays the same
# between two of them (the program has finished painting), leaving the last as NAME.
e2e_screen_settles() {
    local name="$1" previous="" current tries=0
    while [ "$tries" -lt 50 ]; do
        sleep 0.3
        e2e_screenshot "$name"
        current="$(e2e_region "$name" "$2" "$3" "$4" "$5" | md5sum)"
        if [ "$current" = "$previous" ]; then return 0; fi
        previous="$current"
        tries=$((tries + 1))
    done
    return 1
}

# The test pattern's colour at a screen point, computed here independently of the fixture.
e2e_pattern_colour() {
    echo "$(($1 & 255)) $(($2 & 255)) $(((($1 >> 8) & 15) | ((($2 >> 8) & 15) << 4)))"
}

# e2e_corners_show NAME "R G B" "R G B": a new screenshot whose top-left and bottom-right pixels
# have these colours.
e2e_corners_show() {
    e2e_screenshot "$1" &&
        [ "$(e2e_pixel "$1" 0 0)" = "$2" ] &&
        [ "$(e2e_pixel "$1" $((E2E_SCREEN_WIDTH - 1)) $((E2E_SCREEN_HEIGHT - 1)))" = "$3" ]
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
    e2e_wait_for 30 e2e_x_window_shown TestPattern || e2e_die "the test pattern window did not appear"
    e2e_wait_for 20 e2e_corners_show pattern-wait "$first" "$second" ||
        e2e_die "the test pattern was not painted: corners $(e2e_pixel pattern-wait 0 0) and" \
            "$(e2e_pixel pattern-wait $((E2E_SCREEN_WIDTH - 1)) $((E2E_SCREEN_HEIGHT - 1))), expected $first and $second"
}

# e2e_start_tintorel: starts the program and waits for its main window; sets E2E_TINTOREL_PID.
e2e_start_tintorel() {
    e2e_spawn tintorel wine "$TINTOREL_EXE"
    # shellcheck disable=SC2034 # for the scenarios
    E2E_TINTOREL_PID="$E2E_LAST_PID"
    e2e_wait_window Form1 60 || e2e_die "the main window \"Form1\" did not appear"
}
