# Sourced by the scripts that run Windows programs on Linux. Starts a private Xvfb display (unless
# one is asked to be kept) and a fresh Wine prefix, and ends both on exit. Only what this shell
# started is ended: the Xvfb by its pid, the Wine server of its own prefix.

# shellcheck shell=bash
# wine_session_start [SIZE [XVFB_ARGUMENT...]]: SIZE is the first screen's (1280x800x24 unless
# given); further arguments go to Xvfb as they are, such as more screens.
wine_session_start() {
    local size="${1:-1280x800x24}"
    shift || true
    export WINEDEBUG="${WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="mscoree,mshtml="
    if [ -z "${TINTOREL_KEEP_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then
        local fifo
        fifo="$(mktemp -u)"
        mkfifo "$fifo"
        Xvfb -displayfd 3 -screen 0 "$size" "$@" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
        WINE_SESSION_XVFB_PID=$!
        local number
        if ! read -r -t 30 number <"$fifo"; then
            rm -f "$fifo"
            echo "Xvfb did not start" >&2
            return 1
        fi
        rm -f "$fifo"
        export DISPLAY=":$number"
    fi
    if [ -z "${TINTOREL_KEEP_PREFIX:-}" ]; then
        WINEPREFIX="$(mktemp -d /tmp/tintorel-wine.XXXXXX)"
        export WINEPREFIX
        WINE_SESSION_OWN_PREFIX=1
    fi
    trap wine_session_stop EXIT
    timeout 120 wineboot -i >/dev/null 2>&1 || true
    # No window manager runs on a private display: Wine must not wait for one to map or withdraw
    # windows (it would wait two seconds each time the picker closes).
    if [ -n "${WINE_SESSION_XVFB_PID:-}" ]; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
    fi
    wineserver -w 2>/dev/null || true
}

wine_session_stop() {
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    if [ -n "${WINE_SESSION_XVFB_PID:-}" ]; then kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true; fi
    if [ -n "${WINE_SESSION_OWN_PREFIX:-}" ] && [ -n "${WINEPREFIX:-}" ]; then rm -rf "$WINEPREFIX"; fi
}
