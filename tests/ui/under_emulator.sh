#!/bin/sh
# Runs a Windows test program under the toolchain's emulator (Wine) for ctest, and keeps what
# explains its ending.
#
# What the program writes on its standard output goes to ctest as it grows; a test stopped at its
# limit still shows it. It goes through a file that nobody else reads, not a pipe, because ctest
# reads a test's output until every process holding it has closed it, and a program the test starts
# may outlive it.
#
# Its standard error, where Wine writes its error channel (err and fixme of every part), goes to a
# file of its own, shown only when the program fails: with its exit status, after what it wrote.
# A program that fails is one that ends with a status other than 0, runs past SECONDS, or, run for
# some of its cases (--gtest_filter), ends without GoogleTest's account of them: a program that dies
# before it has said anything fails with its status and what Wine said, never passes on silence.
#
# Usage: under_emulator.sh SECONDS EMULATOR... PROGRAM ARGUMENT...
limit="$1"
shift
output="$(mktemp "${TMPDIR:-/tmp}/tintorel-ui-test.XXXXXX")" || exit 1
channel="$(mktemp "${TMPDIR:-/tmp}/tintorel-ui-wine.XXXXXX")" || exit 1
# Each opened for writing and for reading, then unnamed: nothing is left behind, however the test
# ends.
# shellcheck disable=SC2094 # the program writes through one descriptor, the rest read the other
exec 4>"$output" 3<"$output" 6>"$channel" 5<"$channel"
rm -f "$output" "$channel"
cases=""
for argument in "$@"; do
    case "$argument" in --gtest_filter=*) cases="$argument" ;; esac
done
WINEDEBUG="-all,err+all,fixme+all" timeout -k 5 "$limit" "$@" >&4 2>&6 </dev/null 3<&- 4>&- 5<&- 6>&- &
program=$!
exec 4>&- 6>&-
tail -n +1 -s 0.02 --pid="$program" -f /dev/fd/3
wait "$program"
status=$?

why=""
if [ "$status" -eq 124 ]; then
    why="it ran for $limit s, its limit, and was stopped"
elif [ "$status" -gt 128 ]; then
    why="it was ended by signal $((status - 128)) (SIG$(kill -l "$((status - 128))" 2>/dev/null))"
elif [ "$status" -ne 0 ]; then
    why="it ended with status $status"
elif [ -n "$cases" ] && ! grep -Eq '^\[  PASSED  \] [0-9]+ tests?\.' /dev/fd/3; then
    why="it ended with status 0 without GoogleTest's account of its cases ($cases)"
fi
[ -z "$why" ] && exit 0

echo
echo "== $*: failed: $why"
echo "== its standard error, with Wine's error channel (WINEDEBUG=-all,err+all,fixme+all):"
if [ -s /dev/fd/5 ]; then cat /dev/fd/5; else echo "(nothing)"; fi
[ "$status" -ne 0 ] && exit "$status"
exit 1
