# shellcheck shell=bash
# Sourced by the scripts that start Tintorel under Wine. Makes the help page and the web site open
# in the Linux desktop's own browser rather than in Wine's built-in one, which cannot show them here
# (its HTML engine is not installed).
#
# "Aide" first starts Internet Explorer by the path App Paths registers for it and, when that cannot
# start, opens the page itself through the shell's association for .html files. So Wine's iexplore.exe is switched off for the programs
# started from this shell, and .html files are given to winebrowser, which hands files and web
# addresses to xdg-open (web addresses already go there in a new prefix).

# wine_use_linux_browser: for the Wine prefix in WINEPREFIX (Wine's default when unset) and the
# programs that this shell starts from now on.
wine_use_linux_browser() {
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}iexplore.exe=d"
    local associations status=0
    associations="$(mktemp /tmp/tintorel-browser.XXXXXX.reg)"
    cat >"$associations" <<'EOF'
REGEDIT4

[HKEY_CLASSES_ROOT\.html]
@="htmlfile"

[HKEY_CLASSES_ROOT\htmlfile\shell\open\command]
@="\"C:\\windows\\system32\\winebrowser.exe\" \"%1\""
EOF
    timeout 60 wine regedit /S "$(winepath -w "$associations")" >/dev/null 2>&1 || status=$?
    rm -f "$associations"
    if [ "$status" -ne 0 ]; then
        echo "could not give .html files to winebrowser in the Wine prefix (regedit exited with $status)" >&2
        return 1
    fi
}
