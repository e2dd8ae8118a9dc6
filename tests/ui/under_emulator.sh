#!/bin/sh
# Runs a Windows test program under the toolchain's emulator (Wine) for ctest, which reads a test's
# output until every process holding it has closed it. A program that is the first on its Wine
# desktop starts the desktop's own process (explorer.exe), which keeps the output it was given and
# ends seconds after the program: a desktop closes one second after its last program, and the next
# test starts another. So the program writes into a file that nobody else reads, which is passed on
# as it grows until the program ends; the test then ends with it, and a test stopped at its timeout
# still shows what the program wrote.
# Usage: under_emulator.sh EMULATOR... PROGRAM ARGUMENT...
output="$(mktemp "${TMPDIR:-/tmp}/tintorel-ui-test.XXXXXX")" || exit 1
# Open for writing and for reading, then unnamed: nothing is left behind, however the test ends.
# shellcheck disable=SC2094 # the program writes through one descriptor, tail reads through the other
exec 4>"$output" 3<"$output"
rm -f "$output"
"$@" >&4 2>&4 </dev/null 3<&- 4>&- &
program=$!
exec 4>&-
tail -n +1 -s 0.02 --pid="$program" -f /dev/fd/3
wait "$program"
