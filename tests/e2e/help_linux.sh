#!/usr/bin/env bash
# On Linux, "Aide" and "Site Internet" reach the desktop's own browser, as scripts/run sets Wine up:
# a stand-in for xdg-open on the PATH records what it is handed. The help box comes first; once it
# is closed the browser gets the help page beside the program, as a file address, and the web site
# its address; Wine's own browser never opens and no failure is reported.
# Some functions here are only called through e2e_wait_for.
# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2317
source "$(dirname "$0")/lib.sh"
e2e_begin TINTOREL_EXE INSPECT_EXE
# shellcheck source=../../scripts/lib/linux-browser.sh
source "$TINTOREL_ROOT/scripts/lib/linux-browser.sh"
wine_use_linux_browser || e2e_die "could not set Wine up for the Linux browser"

record="$E2E_WORK/xdg-open.txt"
mkdir -p "$E2E_WORK/bin"
cat >"$E2E_WORK/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>'$record'
EOF
chmod +x "$E2E_WORK/bin/xdg-open"
export PATH="$E2E_WORK/bin:$PATH"

# The program where an install puts it, its help page beside it, in a folder whose name needs
# quoting and encoding on its way to the browser.
install_dir="$E2E_WORK/Mes outils/Pipette é"
mkdir -p "$install_dir"
cp "$TINTOREL_ROOT/resources/Tintorel.html" "$install_dir/"
e2e_start_tintorel "$install_dir"

recorded_lines() { if [ -e "$record" ]; then wc -l <"$record"; else echo 0; fi; }
has_recorded() { [ "$(recorded_lines)" -ge "$1" ]; }
# The page address as xdg-open got it, with its %XX escapes undone.
decoded_line() {
    local line
    line="$(sed -n "$1p" "$record")"
    printf '%b' "${line//%/\\x}"
}

e2e_click_button "$E2E_HELP"
e2e_wait_window Tintorel 20 || e2e_die "no help box after a click on \"Aide\"; visible windows: $(e2e_visible_windows)"
e2e_check "addresses handed to xdg-open while the help box is open" "$(recorded_lines)" = 0
e2e_window_tree Tintorel "$E2E_WORK/help-box.txt"
read -r ok_x ok_y < <(awk -F'\t' '$2 == "Button" && $3 == "OK" { print int($4 + $6 / 2), int($5 + $7 / 2) }' \
    "$E2E_WORK/help-box.txt") || e2e_die "no OK button in the help box: $(cat "$E2E_WORK/help-box.txt")"
timeout 10 xdotool mousemove "$ok_x" "$ok_y" click 1
e2e_check_until 10 "the help box after a click on its OK" hidden e2e_x_window_state Tintorel

e2e_wait_for 30 has_recorded 1 || true
e2e_check "xdg-open starts within 30 s of closing the help box" "$(recorded_lines)" = 1
e2e_check "the help page handed to xdg-open" "$(decoded_line 1)" = "file://$install_dir/Tintorel.html"
page="$(decoded_line 1)"
page="${page#file://}"
e2e_check "the file xdg-open was given, compared with resources/Tintorel.html" \
    "$(if cmp -s "$page" "$TINTOREL_ROOT/resources/Tintorel.html"; then echo same; else echo "different or missing: '$page'"; fi)" \
    = same
# Neither a failure box nor Wine's own browser.
e2e_check "the visible windows after the help" "$(e2e_visible_windows)" = Form1

e2e_click_button "$E2E_WEB_SITE"
e2e_wait_for 30 has_recorded 2 || true
e2e_check "xdg-open starts, the help's and then within 30 s the web site's" "$(recorded_lines)" = 2
e2e_check "the address handed to xdg-open by \"Site Internet\"" "$(sed -n 2p "$record")" = "https://www.tintorel.fr/"
e2e_check "the visible windows after \"Site Internet\"" "$(e2e_visible_windows)" = Form1

e2e_click_button "$E2E_QUIT"
status=0
e2e_wait_exit "$E2E_TINTOREL_PID" 20 || status=$?
e2e_check "Tintorel's exit status after \"Quitter\"" "$status" = 0
e2e_check "xdg-open starts in all, once the program has ended" "$(recorded_lines)" = 2
e2e_finish
