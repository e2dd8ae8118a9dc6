# shellcheck shell=bash
# What the program must show for a colour, written out here independently of the program's own
# code, for the scenarios that check many picks. Sourced after lib.sh.

# expected_readouts "R G B": the eight readouts, PR to PC2 as E2E_READOUTS lists them, on one line.
expected_readouts() {
    local r g b
    read -r r g b <<<"$1"
    # shellcheck disable=SC2016 # the dollar sign of the Delphi literal
    printf '%d %d %d x%02X%02X%02X #%02X%02X%02X %d 0x00%02X%02X%02X $00%02X%02X%02X' "$r" "$g" "$b" \
        "$b" "$g" "$r" "$r" "$g" "$b" $((r | g << 8 | b << 16)) "$b" "$g" "$r" "$b" "$g" "$r"
}

# expected_copy BUTTON "R G B": what that copy button of the toolbar puts on the clipboard.
expected_copy() {
    local r g b
    read -r r g b <<<"$2"
    # shellcheck disable=SC2016 # the dollar sign of the Delphi literal
    case "$1" in
        "$E2E_COPY_RGB") printf '%d %d %d' "$r" "$g" "$b" ;;
        "$E2E_COPY_HTML") printf '#%02X%02X%02X' "$r" "$g" "$b" ;;
        "$E2E_COPY_HEXA") printf 'x%02X%02X%02X' "$b" "$g" "$r" ;;
        "$E2E_COPY_LITERALS") printf '0x00%02X%02X%02X - $00%02X%02X%02X' "$b" "$g" "$r" "$b" "$g" "$r" ;;
        *) return 1 ;;
    esac
}
