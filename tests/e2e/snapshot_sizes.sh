#!/usr/bin/env bash
# The snapshot is the primary screen copied at 24 bits, pixel for pixel, whatever the screen's
# size: over the test pattern at 1280 x 800, 3840 x 2160 and 7680 x 4320, the snapshot the picker
# takes at start-up is compared with the pattern in full. One Wine prefix serves the three
# displays; its server is ended between them, so each start sees its own display.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin TINTOREL_EXE TEST_PATTERN_EXE SNAPSHOT_CHECK_EXE

# check_snapshot: the pattern is shown on the current display, then the program's start-up takes
# its snapshot and it is compared with the pattern.
check_snapshot() {
    local size="${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}" output status=0
    e2e_start_pattern
    output="$(timeout 120 wine "$SNAPSHOT_CHECK_EXE" "$E2E_SCREEN_WIDTH" "$E2E_SCREEN_HEIGHT" 2>>"$E2E_WORK/check.log" |
        tr -d '\r')" || status=$?
    e2e_check "the snapshot at $size, checked pixel for pixel (exit status $status)" "$(tail -n 1 <<<"$output")" \
        = "$size: the snapshot is the screen"
    if [ "$status" -ne 0 ]; then e2e_log "$output"; fi
    e2e_stop "$E2E_PATTERN_PID"
}

# use_display WIDTH HEIGHT: a new X display of that size for this scenario's Wine prefix.
use_display() {
    WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
    WINEPREFIX="$WINEPREFIX" wineserver -w 2>/dev/null || true
    local fifo number
    fifo="$E2E_WORK/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    read -r -t 30 number <"$fifo" || e2e_die "Xvfb did not start at $1 x $2"
    rm -f "$fifo"
    export DISPLAY=":$number"
    E2E_SCREEN_WIDTH="$1"
    E2E_SCREEN_HEIGHT="$2"
}

check_snapshot
use_display 3840 2160
check_snapshot
use_display 7680 4320
check_snapshot
e2e_finish
