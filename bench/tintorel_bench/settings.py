"""The run's numbers: the programs, the sizes, the pairs and the input each figure sends (the goals are
goals.py's)."""

import os
from pathlib import Path

from harness.scene import ROOT

# The native tools (the lens render's benchmark, the fast X driver); TINTOREL_NATIVE_BUILD names
# another folder, as TINTOREL_BUILD does for the Windows programs.
NATIVE_BUILD = Path(os.environ.get("TINTOREL_NATIVE_BUILD", ROOT / "build" / "native"))
WINDOWS_TARGETS = (
    "Tintorel",
    "inspect",
    "test_pattern",
    "minimal_window",
    "capture_floor",
    "same_ui_floor",
    "fullscreen_window",
    "keyboard_floor",
    "capture_bench",
    "startup_phases",
)
# The program of an earlier commit (bench/run --baseline), built from that commit's tree and put
# beside the floors under this name.
BASELINE = "baseline_tintorel"
TRACE_TARGETS = ("inspect", "test_pattern", "startup_phases")
REQUEST_TARGETS = ("Tintorel", "inspect", "test_pattern", "fullscreen_window", "keyboard_floor")
MEMORY_TARGETS = ("Tintorel", "inspect", "test_pattern", "fullscreen_window", "same_ui_floor")
DEFAULT_SIZES = "1280x800 3840x2160 7680x4320"
DEFAULT_PAIRS = 11
QUICK_PAIRS = 2
QUICK_SIZES = "1280x800"
TEMPLATE_BOOT_SECONDS = 300  # for the one boot of the Wine prefix the run copies
# A size whose display, prefix copy or Wine server could not be had is tried again on a new display
# before its row says why: a long run should not lose a size to one failed start.
DISPLAY_TRIES = 3

SWEEP_MOVES = 1000  # per CPU measurement
MOVE_INTERVAL_S = 0.002  # between two moves of a sweep, as a hand moving slowly
PICK_SWEEP_MOVES = 60  # before each pick
# The toolbar answers the click that opens the picker once more, on its own timers: its hot button's
# leave check (the hover time, 400 ms) and its tip's show delay (the double-click time, 500 ms), both
# begun by the move onto the button. A sweep begins this long after the picker is shown, so that
# neither falls among its moves: they are the opening's, not the moves'.
CLICK_TIMERS_S = 0.6
FLOOD_MOVES = 20000
FLOOD_KEYS = 2000
FLOOD_PAUSE_MS = 100  # between the pointer coming to rest on the click point and the click
# Wine confines the pointer to a full-screen window that becomes active, unless the same thread let
# go of a confinement less than a second before, as the picker does when it closes. A confined
# window also gets X's raw motion as moves of its own, so the same burst brings it several times
# the moves (bench/run --requests counts them). A user opens the picker well after the last pick,
# and a floor always starts confined: the burst's opening waits this long after the last close, so
# that every program a burst meets is confined.
CONFINE_PAUSE_S = 1.5
# A pair's answer is counted only when both programs were confined; Wine maps its window for that
# as the window becomes active, so it is looked for this long.
CONFINE_WAIT_S = 2
# The lens latency's jumps from the middle of the screen, about 200 pixels each, so the drawing for
# one point never matches the next; each point is also nudged by (i % 5, i % 3).
LATENCY_JUMPS = 9
JUMP_OFFSETS = ((-200, -120), (200, 120), (-200, 120), (200, -120), (0, -150), (0, 150))
WHITE = (255, 255, 255)
# The copies timed in each pair, each after a pick of its own, with the copy buttons in turn: two
# copies in a row never read alike, so the text a Linux program is given tells the new copy from
# the one before. A copy not offered to X programs in COPY_WAIT_S drops its pair.
CLIPBOARD_COPIES = 7
COPY_WAIT_S = 10

MIB = 1 << 20

# --trace: startup_phases.exe's runs at each size, and the parts it times alone (its header says
# what each one is), in the order run.
TRACE_RUNS = 7
TRACE_PARTS = (
    "description",
    "frame",
    "labels",
    "panels",
    "edit",
    "toolbar",
    "imagelist",
    "tooltips",
    "fonts",
    "picker",
    "show",
)
# --requests: the moves counted in each program and the rounds at each size.
REQUEST_MOVES = 400
REQUEST_ROUNDS = int(os.environ.get("TINTOREL_REQUEST_ROUNDS", 3))
# --memory: the rounds at each size (the programs' mappings barely move from one to the next).
MEMORY_ROUNDS = int(os.environ.get("TINTOREL_MEMORY_ROUNDS", 1))
