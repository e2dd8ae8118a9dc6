"""What a Wine session (harness/session.py, which scripts/wine-session runs) gives its command and
what it says when a step of it fails; and what a ui case's wrapper (tests/ui/under_emulator.sh)
shows when the case fails, so that no case ends without a word."""

import ctypes
import os
import subprocess
import sys
from pathlib import Path

import pytest

from harness.scene import ROOT
from harness.wine import ADDR_NO_RANDOMIZE

HERE = Path(__file__).parent
WRAPPER = ROOT / "tests" / "ui" / "under_emulator.sh"


def randomised():
    """For a child: the kernel's address randomisation on again, as a shell would start it."""
    libc = ctypes.CDLL(None)
    libc.personality(libc.personality(0xFFFFFFFF) & ~ADDR_NO_RANDOMIZE)


def run_session(logs, options, command, seconds=300):
    """The session's run, its logs kept in `logs` (pytest's folder for the test)."""
    environment = dict(os.environ, PYTHONPATH=str(HERE))
    return subprocess.run(
        [sys.executable, "-m", "harness.session", f"--logs={logs}", *options, "--", *command],
        env=environment,
        capture_output=True,
        text=True,
        timeout=seconds,
        preexec_fn=randomised,
    )


def test_the_command_runs_unmoved_on_the_sessions_display_and_booted_prefix_and_its_status_is_the_sessions(tmp_path):
    probe = (
        'echo "display=$DISPLAY"; echo "prefix=$WINEPREFIX"; echo "personality=$(cat /proc/self/personality)"; '
        'xdpyinfo >/dev/null 2>&1 && echo "the display answers"; '
        'test -f "$WINEPREFIX/system.reg" && echo "the prefix is booted"; exit 7'
    )
    done = run_session(tmp_path / "logs", [], ["sh", "-c", probe])
    said = dict(line.split("=", 1) for line in done.stdout.splitlines() if "=" in line)
    assert done.returncode == 7, f"got status {done.returncode}, want the command's 7; it said:\n{done.stderr}"
    assert said.get("display", "").startswith(":"), f"got {done.stdout!r}, want DISPLAY set"
    assert int(said.get("personality", "0"), 16) & ADDR_NO_RANDOMIZE, f"got {done.stdout!r}, want it unmoved"
    for line in ("the display answers", "the prefix is booted"):
        assert line in done.stdout, f"got {done.stdout!r}, want {line!r}"
    assert not Path(said["prefix"]).exists(), f"got {said['prefix']} still there, want it removed"
    assert f"the Wine session's logs: {tmp_path / 'logs'}" in done.stderr, f"got {done.stderr!r}, want the logs named"


def test_a_desktop_holder_that_ends_at_once_stops_the_session_with_its_status_and_output(tmp_path):
    build = Path(os.environ.get("TINTOREL_BUILD", ROOT / "build" / "windows"))
    holder = build / "tests" / "e2e" / "fixtures" / "early_exit.exe"
    assert holder.exists(), f"got no {holder}, want the build's early_exit.exe"
    ran = tmp_path / "ran"
    done = run_session(tmp_path / "logs", ["--hold-desktop", str(holder)], ["touch", str(ran)])
    assert done.returncode == 1, f"got status {done.returncode}, want 1; it said:\n{done.stderr}"
    assert "the desktop holder ended with status" in done.stderr, f"got {done.stderr!r}, want the holder's end"
    assert f"$ wine {holder} --hold-desktop" in done.stderr, f"got {done.stderr!r}, want the holder's log shown"
    assert not ran.exists(), "got the command run, want it not run without its desktop"


def test_an_xvfb_that_cannot_start_stops_the_session_with_what_it_said(tmp_path):
    ran = tmp_path / "ran"
    done = run_session(tmp_path / "logs", ["--xvfb=-no-such-argument"], ["touch", str(ran)], seconds=120)
    assert done.returncode == 1, f"got status {done.returncode}, want 1; it said:\n{done.stderr}"
    assert "got no display" in done.stderr and "Xvfb said:\n" in done.stderr, f"got {done.stderr!r}"
    after = done.stderr.split("Xvfb said:\n", 1)[1]
    assert after.strip() and not after.startswith("(nothing"), f"got {after!r}, want Xvfb's own words"
    assert not ran.exists(), "got the command run, want it not run without its display"


# (what, limit in seconds, the program's stand-in, its arguments, the wrapper's status, what the
# wrapper must show, what it must not)
WRAPPER_CASES = [
    (
        "a program that ends with status 1 without a word",
        50,
        "echo 'err:virtual:virtual_alloc_first_teb failed' >&2; exit 1",
        [],
        1,
        ["failed: it ended with status 1", "err:virtual:virtual_alloc_first_teb failed"],
        [],
    ),
    (
        "a case that ends with status 0 but without GoogleTest's account",
        50,
        "echo 'err:nothing else' >&2; exit 0",
        ["--gtest_filter=Picker.Any"],
        1,
        ["without GoogleTest's account of its cases (--gtest_filter=Picker.Any)", "err:nothing else"],
        [],
    ),
    (
        "a case that runs past its limit",
        1,
        "echo started; sleep 30",
        ["--gtest_filter=Picker.Any"],
        124,
        ["started", "it ran for 1 s, its limit, and was stopped"],
        [],
    ),
    (
        "a program ended by a signal",
        50,
        "kill -SEGV $$",
        [],
        139,
        ["it was ended by signal 11 (SIGSEGV)", "(nothing)"],
        [],
    ),
    (
        "a case that passes",
        50,
        "echo '[  PASSED  ] 1 test.'; echo 'err:kept back' >&2",
        ["--gtest_filter=Picker.Any"],
        0,
        ["[  PASSED  ] 1 test."],
        ["err:kept back", "failed:"],
    ),
]


@pytest.mark.parametrize(
    "what,limit,script,arguments,status,shown,hidden", WRAPPER_CASES, ids=[c[0] for c in WRAPPER_CASES]
)
def test_a_ui_case_that_fails_shows_its_status_and_its_standard_error(
    what, limit, script, arguments, status, shown, hidden
):
    done = subprocess.run(
        ["sh", str(WRAPPER), str(limit), "sh", "-c", script, *arguments], capture_output=True, text=True, timeout=90
    )
    assert done.returncode == status, f"{what}: got status {done.returncode}, want {status}; it said:\n{done.stdout}"
    for text in shown:
        assert text in done.stdout, f"{what}: got {done.stdout!r}, want {text!r} in it"
    for text in hidden:
        assert text not in done.stdout, f"{what}: got {done.stdout!r}, want no {text!r}"
