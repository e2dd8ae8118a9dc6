"""scripts/check-art against copies of resources/ changed as a careless edit would change them: a
drawing edited without rendering again, a pixel touched by hand, an image saved at another depth;
and changed as nothing that matters: the same pixels in other bytes."""

import shutil
import subprocess
import sys
from pathlib import Path

import numpy
import pytest
from PIL import Image

ROOT = Path(__file__).resolve().parents[2]
CHECK = ROOT / "scripts" / "check-art"


@pytest.fixture
def resources(tmp_path):
    copy = tmp_path / "resources"
    copy.mkdir()
    shutil.copytree(ROOT / "resources" / "art", copy / "art")
    shutil.copytree(ROOT / "resources" / "preview", copy / "preview")
    for name in [
        "render_art.py",
        "Tintorel.ico",
        "toolbar.bmp",
        "toolbar-125.bmp",
        "toolbar-150.bmp",
        "toolbar-200.bmp",
    ]:
        shutil.copy(ROOT / "resources" / name, copy / name)
    return copy


def check(resources):
    run = subprocess.run([sys.executable, str(CHECK), str(resources)], capture_output=True, text=True, timeout=120)
    return run.returncode, run.stdout + run.stderr


def test_the_committed_images_pass(resources):
    status, output = check(resources)
    assert status == 0, f"got exit status {status}, want 0 for the committed images:\n{output}"


def recolour_drawing(resources):
    drawing = resources / "art" / "toolbar-0-pick.svg"
    text = drawing.read_text()
    assert 'fill="#526876"' in text, "the fixture's colour is no longer in the drawing; choose another"
    drawing.write_text(text.replace('fill="#526876"', 'fill="#5a6876"'))


def move_the_small_icon(resources):
    drawing = resources / "art" / "icon-16.svg"
    text = drawing.read_text()
    drawing.write_text(text.replace("<svg ", '<svg transform="translate(1 0)" ', 1))


def touch_one_pixel(resources):
    # One pixel of the 100 % strip, by more than two renderers ever differ.
    path = resources / "toolbar.bmp"
    data = bytearray(path.read_bytes())
    data[54 + 3 * 100] = (data[54 + 3 * 100] + 40) % 256
    path.write_bytes(bytes(data))


def save_at_32_bits(resources):
    path = resources / "toolbar-150.bmp"
    with Image.open(path) as image:
        image.convert("RGBA").save(path, format="BMP")


@pytest.mark.parametrize(
    "change, named",
    [
        (recolour_drawing, "toolbar.bmp"),
        (move_the_small_icon, "Tintorel.ico image 6 of 6"),
        (touch_one_pixel, "toolbar.bmp"),
        (save_at_32_bits, "toolbar-150.bmp"),
    ],
    ids=["toolbar drawing recoloured", "16-pixel icon drawing moved", "one pixel touched", "saved at 32 bits"],
)
def test_a_change_not_rendered_is_named(resources, change, named):
    change(resources)
    status, output = check(resources)
    assert status != 0, f"got exit status 0, want a failure naming {named}:\n{output}"
    assert f"  {named}" in output, f"got a failure that does not name {named}, want it named:\n{output}"


def test_the_same_pixels_in_other_bytes_pass(resources):
    # Another PNG encoder's choices (here the fastest compression) change the bytes, not the image.
    preview = resources / "preview" / "toolbar-100.png"
    pixels = numpy.asarray(Image.open(preview))
    before = preview.read_bytes()
    Image.fromarray(pixels).save(preview, format="PNG", compress_level=1)
    assert preview.read_bytes() != before, "the fixture wrote the same bytes again; it shows nothing"
    status, output = check(resources)
    assert status == 0, f"got exit status {status}, want 0 for the same pixels in other bytes:\n{output}"
