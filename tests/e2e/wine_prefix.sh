#!/usr/bin/env bash
# The Wine prefix that every scenario of a test run starts from: booted once, before the first
# scenario, and copied by each (WINE_SESSION_TEMPLATE, scripts/lib/wine-session.sh), which spares
# each the ten seconds and more of a boot. The copies link to the template's files, so a scenario
# must never write into one of them: at the end of the run the template is checked to be as it
# was made, file by file, before it is removed.
#
# Usage: wine_prefix.sh make DIRECTORY | check DIRECTORY
set -euo pipefail
root="${TINTOREL_ROOT:?run through ctest}"
action="${1:?make or check}" template="${2:?the template directory}"
manifest="$template.manifest"

# The template's every file and directory with its inode, size and time of last write.
describe() {
    find "$template" -printf '%P %i %s %T@\n' | sort
}

case "$action" in
    make)
        rm -rf "$template" "$manifest"
        unset WINE_SESSION_TEMPLATE DISPLAY WINEPREFIX
        # shellcheck source-path=SCRIPTDIR source=../../scripts/lib/wine-session.sh
        source "$root/scripts/lib/wine-session.sh"
        # shellcheck disable=SC2119 # the first screen's default size
        wine_session_start
        # The session has booted the prefix and waited for its Wine server to end.
        mv "$WINE_SESSION_PREFIX" "$template"
        WINE_SESSION_PREFIX=""
        wine_session_stop
        describe >"$manifest"
        echo "wine prefix template: $template, $(wc -l <"$manifest") entries"
        ;;
    check)
        status=0
        if [ -f "$manifest" ]; then
            changed="$(describe | diff "$manifest" - | grep -c '^[<>]')" || true
            if [ "$changed" != 0 ]; then
                echo "FAIL: entries of the Wine prefix template changed by the scenarios: got $changed, want 0" >&2
                describe | diff "$manifest" - | head -n 20 >&2 || true
                status=1
            fi
        fi
        rm -rf "$template" "$manifest"
        exit "$status"
        ;;
    *)
        echo "usage: wine_prefix.sh make DIRECTORY | check DIRECTORY" >&2
        exit 2
        ;;
esac
