"""The snapshot is the primary screen copied at 24 bits, pixel for pixel, whatever the screen's size:
over the test pattern at 1280 x 800, 3840 x 2160 and 7680 x 4320, the snapshot the picker takes at
start-up is compared with the pattern in full. snapshot_check.exe makes the program's two forms as
its start-up does (nothing is shown) and compares its picker's image with the pattern's rule. Each
size is a display of its own, with a Wine prefix and server of its own."""

import pytest

from harness import oracles
from harness.scene import poll_for, wait_until

SIZES = [(1280, 800), (3840, 2160), (7680, 4320)]
# The test pattern reports its errors, and only those, so that a pattern that ends on its own says
# why; the rest of the scenario keeps Wine quiet.
PATTERN_DEBUG = "-all,err+all"


def state_of_things(scene, program, log_start=0):
    """What a program that ended on its own, or a check that never finished, leaves to say why (the
    explanation adds the display, the Wine server and the memory). Its log is what was written there
    from `log_start` on."""
    log = program.log.read_bytes()[log_start:].decode(errors="replace").strip() if program.log.is_file() else ""
    return f"{program.name}: {program.fate()}; its log: {log or '(empty)'}"


def start_pattern(scene):
    """The known desktop, as Scene.start_pattern shows it, with a failure that says everything."""
    environment = dict(scene.session.environment, WINEDEBUG=PATTERN_DEBUG)
    log = scene.work / "test_pattern.log"
    log_start = log.stat().st_size if log.is_file() else 0
    program = scene.wine("test_pattern", [], environment=environment)
    if not wait_until(lambda: scene.driver.shown("TestPattern") or not program.running(), 30):
        scene.fail(
            f'the window "TestPattern": got none in 30 s, want it shown\n{state_of_things(scene, program, log_start)}'
        )
    if not scene.driver.shown("TestPattern"):
        scene.fail(
            f'the window "TestPattern": got its process ended before it showed, want it shown\n'
            f"{state_of_things(scene, program, log_start)}"
        )
    want = (oracles.pattern_colour(0, 0), oracles.pattern_colour(scene.width - 1, scene.height - 1))
    got = poll_for(scene.screen_corners, want, 20)
    if got != want:
        scene.fail(
            f"the desktop's corners once painted: got {got}, want {want}\n{state_of_things(scene, program, log_start)}"
        )
    return program


@pytest.mark.deadline(360)
@pytest.mark.parametrize("width, height", SIZES)
def test_the_snapshot_is_the_screen(make_scene, width, height):
    scene = make_scene(width, height)
    size = f"{width}x{height}"
    pattern = start_pattern(scene)
    status, output = scene.session.run(
        ["wine", str(scene.paths.exe("snapshot_check")), str(width), str(height)], seconds=120
    )
    lines = output.strip().splitlines()
    what = f"the snapshot at {size}, checked pixel for pixel (exit status {status})"
    if status != 0:
        # What snapshot_check.exe said in full, and how things stood when it ended.
        what += f"\nits output: {output.strip() or '(none)'}\n{state_of_things(scene, pattern)}"
    scene.expect(what, lines[-1] if lines else None, f"{size}: the snapshot is the screen")
    pattern.stop()
