# Sourced by scripts/run and scripts/test (for the Windows tests). Starts a private Xvfb display and
# a fresh Wine prefix, and ends both on exit or at wine_session_stop. Only what this shell started
# is ended: the Xvfb by its pid, the Wine server of its own prefix. (The end-to-end scenarios make
# their own, in tests/e2e/harness.)

# shellcheck shell=bash
# wine_session_start [SIZE [XVFB_ARGUMENT...]]: SIZE is the first screen's (1280x800x24 unless
# given); further arguments go to Xvfb as they are, such as more screens.
wine_session_start() {
    local size="${1:-1280x800x24}"
    shift || true
    export WINEDEBUG="${WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
    local fifo number
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$size" "$@" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    WINE_SESSION_XVFB_PID=$!
    if ! read -r -t 30 number <"$fifo"; then
        rm -f "$fifo"
        echo "Xvfb did not start" >&2
        return 1
    fi
    rm -f "$fifo"
    export DISPLAY=":$number"
    WINE_SESSION_PREFIX="$(mktemp -d /tmp/tintorel-wine.XXXXXX)"
    export WINEPREFIX="$WINE_SESSION_PREFIX"
    trap wine_session_stop EXIT
    timeout 120 wineboot -i >/dev/null 2>&1 || true
    # No window manager runs on the private display: Wine must not wait for one to map or withdraw
    # windows (it would wait two seconds each time the picker closes).
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
}

# Ends what wine_session_start started, and forgets it: another session may be started afterwards.
wine_session_stop() {
    trap - EXIT
    if [ -n "${WINE_SESSION_PREFIX:-}" ]; then
        WINEPREFIX="$WINE_SESSION_PREFIX" timeout 30 wineserver -k 2>/dev/null || true
        WINEPREFIX="$WINE_SESSION_PREFIX" timeout 30 wineserver -w 2>/dev/null || true
        wine_session_remove_server_folder "$WINE_SESSION_PREFIX"
        rm -rf "$WINE_SESSION_PREFIX"
    fi
    if [ -n "${WINE_SESSION_XVFB_PID:-}" ]; then kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true; fi
    unset WINE_SESSION_PREFIX WINE_SESSION_XVFB_PID
}

# The folder the Wine server of prefix $1 kept its socket in, which Wine leaves behind. Debian's
# Wine takes /run/user/UID/wine where that exists, else a folder of a random name in the temporary
# directory, named in the prefix's file "wineserver" and made for this prefix alone.
wine_session_remove_server_folder() {
    local prefix="$1" device inode
    read -r device inode < <(stat -c '%d %i' "$prefix" 2>/dev/null) || return 0
    if [ -d "/run/user/$(id -u)" ]; then
        rm -rf "/run/user/$(id -u)/wine/server-$(printf '%x-%x' "$device" "$inode")"
    elif [ -f "$prefix/wineserver" ]; then
        local name
        name="$(cat "$prefix/wineserver")"
        case "$name" in
            wine-?*) [[ "$name" == */* ]] || rm -rf "${TMPDIR:-/tmp}/$name" ;;
        esac
    fi
}
