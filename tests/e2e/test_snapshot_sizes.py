"""The snapshot is the primary screen copied at 24 bits, pixel for pixel, whatever the screen's size:
over the test pattern at 1280 x 800, 3840 x 2160 and 7680 x 4320, the snapshot the picker takes at
start-up is compared with the pattern in full. snapshot_check.exe makes the program's two forms as
its start-up does (nothing is shown) and compares its picker's image with the pattern's rule. Each
size is a display of its own, with a Wine prefix and server of its own."""

import pytest


SIZES = [(1280, 800), (3840, 2160), (7680, 4320)]


@pytest.mark.deadline(360)
@pytest.mark.parametrize("width, height", SIZES)
def test_the_snapshot_is_the_screen(make_scene, width, height):
    scene = make_scene(width, height)
    size = f"{width}x{height}"
    pattern = scene.start_pattern()
    status, output = scene.session.run(
        ["wine", str(scene.paths.exe("snapshot_check")), str(width), str(height)], seconds=120
    )
    lines = output.strip().splitlines()
    what = f"the snapshot at {size}, checked pixel for pixel (exit status {status})"
    if status != 0:
        # What snapshot_check.exe said in full, and how the pattern stood when it ended.
        what += f"\nits output: {output.strip() or '(none)'}\nthe test pattern: {pattern.fate()}"
    scene.expect(what, lines[-1] if lines else None, f"{size}: the snapshot is the screen")
    pattern.stop()
