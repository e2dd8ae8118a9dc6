# shellcheck shell=bash
# What the end-to-end scenarios and the benchmark know of the screen without looking: the test
# pattern's colour rule and the main window's layout at 96 dpi, each written here once. Sourcing
# this file defines names and does nothing else.

# The test pattern's colour rule, independently of the fixture that paints it: awk functions
#  for every awk program that needs the pattern (put "$E2E_PATTERN_AWK" before the
# program's own text). Each pixel has its own colour: red is x, green y, each modulo 256, and blue
# holds the bits of both above those.
readonly E2E_PATTERN_AWK='
    function pattern_red(x, y) { return x % 256 }
    function pattern_green(x, y) { return y % 256 }
    function pattern_blue(x, y) { return int(x / 256) % 16 + int(y / 256) % 16 * 16 }
    function pattern_colour(x, y) { return pattern_red(x, y) " " pattern_green(x, y) " " pattern_blue(x, y) }'

# e2e_pattern_colour X Y: "R G B" of the test pattern at that screen point.
e2e_pattern_colour() {
    awk -v x="$1" -v y="$2" "$E2E_PATTERN_AWK"' BEGIN { print pattern_colour(x, y) }'
}

# The main window as it is laid out at 96 dpi. Places are relative to its
# top-left corner; the window can be dragged, so it is looked up again each time.

# shellcheck disable=SC2034 # for the scenarios
readonly E2E_MAIN_WIDTH=375 E2E_MAIN_HEIGHT=99
# The toolbar: nine buttons in a row, each E2E_BUTTON_WIDTH × E2E_BUTTON_HEIGHT, the first at
# (E2E_TOOLBAR_LEFT, E2E_TOOLBAR_TOP); button i starts at E2E_TOOLBAR_LEFT + E2E_BUTTON_WIDTH × i.
# shellcheck disable=SC2034 # for the scenarios
readonly E2E_TOOLBAR_LEFT=95 E2E_TOOLBAR_TOP=70 E2E_BUTTON_WIDTH=31 E2E_BUTTON_HEIGHT=22 E2E_BUTTONS=9
# shellcheck disable=SC2034 # for the scenarios
readonly E2E_FIND=0 E2E_COPY_RGB=1 E2E_COPY_HTML=2 E2E_COPY_HEXA=3 E2E_COPY_LITERALS=4 E2E_HELP=5 \
    E2E_MOVE=6 E2E_WEB_SITE=7 E2E_QUIT=8

# e2e_button_left INDEX: where a toolbar button starts, relative to the main window.
e2e_button_left() {
    echo $((E2E_TOOLBAR_LEFT + E2E_BUTTON_WIDTH * $1))
}

# The readout panels: name, x, y, width, height.
readonly E2E_READOUTS='PR 149 17 28 17
PV 149 33 28 17
PB 149 49 28 17
PHV 225 17 63 17
PHR 225 33 63 17
PHB 225 49 63 17
PC 291 25 83 17
PC2 291 41 83 17'

# e2e_readouts_in TREE: "NAME<tab>TEXT" for each readout panel, in the order of E2E_READOUTS, found
# by its place in a main window that inspect.exe described in the file TREE.
e2e_readouts_in() {
    local name x y w h
    while read -r name x y w h; do
        # shellcheck disable=SC2016 # an awk program
        printf '%s\t%s\n' "$name" "$(awk -F'\t' -v x="$x" -v y="$y" -v w="$w" -v h="$h" '
            NR == 1 { left = $4; top = $5 }
            NR > 1 && $4 - left == x && $5 - top == y && $6 == w && $7 == h { print $3; exit }' "$1")"
    done <<<"$E2E_READOUTS"
}
