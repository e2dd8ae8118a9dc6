r"""Tintorel on a display set to 96, 120, 144 and 192 dpi (100, 125, 150 and 200 %), started once at
each. The main window follows the display: its size, every window in it, the toolbar's buttons and
the set of images drawn for that scale, shown pixel for pixel; it stays centred, its readouts are
whole, the widest ones included, and at 144 dpi every text is one and a half times its 96 dpi size.
The picker does not follow it: at every scale it covers the screen pixel for pixel with a 64 x 64
lens, and a pick is the exact pixel under the pointer.

Each scale is a session of its own: a new display and Wine server whose user registry holds the
scale (HKCU\Control Panel\Desktop\LogPixels, as Wine's configuration tool sets it) before their
first program starts, as Windows takes the scale a user chose when it signs the user in. A scale set
in a running session would reach Wine 8's programs but not Wine 10's monitors (docs/WINE.md, "The
display's scale", has why, with Wine's source lines): the program, which lays itself out for its
monitor's DPI, would stay at 96 dpi there.
So every scale checks first what a per-monitor aware program is told: the system DPI, the screen's
LOGPIXELS and the monitor's effective DPI.

Wine shows one monitor at one scale, so the change of scale of a running window is checked in
process (tests/ui/display_scale_test.cpp)."""

import dataclasses
import os

import pytest

from harness import oracles
from harness.explain import during
from harness.layout import BUTTONS, READOUTS, length, read_layout
from harness.polling import poll

WHITE, LIME, PANEL = (255, 255, 255), (0, 255, 0), (82, 104, 118)
# A white square in the top-right corner of the desktop, clear of the main window at every scale:
# picked, it gives the widest readouts ("255", "#FFFFFF", "16777215", "$00FFFFFF"...).
BLOCK_LEFT, BLOCK_TOP, BLOCK_SIZE = 1170, 10, 100
WHITE_PICK = (1220, 60)
# The dpi, the image set drawn for it (percent), and the pick on the pattern: x, y, mouse button.
SCALES = [(96, 100, 0, 0, 1), (120, 125, 640, 400, 3), (144, 150, 333, 222, 2), (192, 200, 1279, 799, 1)]
# The scale whose texts are measured against those at 96 dpi: one and a half times.
MEASURED_DPI = 144


def check_dpi(scene, dpi):
    """What a program is told of the display's scale in this session: its system DPI, the screen's
    LOGPIXELSX and LOGPIXELSY, and the primary monitor's effective DPI, each `dpi`."""
    lines = scene.display_info()
    reported = tuple(
        lines.get("system-dpi", [[]])[0][:1]
        + lines.get("logpixels", [[]])[0][:2]
        + lines.get("monitor-dpi", [[]])[0][:2]
    )
    # Nothing below could mean anything at another scale.
    scene.expect(
        "the DPI Wine reports: system, the screen's LOGPIXELSX and LOGPIXELSY, the monitor's effective x and y",
        reported,
        (str(dpi),) * 5,
    )


_scenes = {}  # dpi: the session at that scale, made by the first test that needs it


@pytest.fixture(scope="module")
def scene_at(make_scene):
    """The session at a scale: its own display with the test pattern and a white square in its
    top-right corner, the scale in the user's registry from the start."""
    _scenes.clear()
    _at_96.clear()

    def at(dpi):
        if dpi in _scenes:
            return _scenes[dpi]
        scene = make_scene(user_values={(r"Control Panel\Desktop", "LogPixels"): dpi})
        _scenes[dpi] = scene
        check_dpi(scene, dpi)
        scene.start_pattern()
        block = scene.wine(
            "colour_block", [str(BLOCK_LEFT), str(BLOCK_TOP), str(BLOCK_SIZE), str(BLOCK_SIZE), "FFFFFF"]
        )
        middle = (BLOCK_LEFT + BLOCK_SIZE // 2, BLOCK_TOP + BLOCK_SIZE // 2)
        if poll(lambda: scene.driver.screen((*middle, 1, 1)).pixel(*middle), 30, want=WHITE) != WHITE:
            scene.fail(f"the white square on the desktop: got none at {middle} in 30 s ({block.fate()}), want it shown")
        # The desktop the program's snapshot holds.
        scene.desktop = oracles.pattern_image(scene.width, scene.height)
        scene.desktop[BLOCK_TOP : BLOCK_TOP + BLOCK_SIZE, BLOCK_LEFT : BLOCK_LEFT + BLOCK_SIZE] = WHITE
        return scene

    yield at
    _scenes.clear()


_at_96 = {}  # what the program showed at 96 dpi: its windows and its texts' sizes


@pytest.fixture(autouse=True)
def program_ended():
    """Each scale starts the program afresh: a scale that failed half-way leaves it running."""
    yield
    for scene in _scenes.values():
        if scene.tintorel is not None and scene.tintorel.running():
            scene.stop_program(scene.tintorel, "Form1")


# --- What a text measures -------------------------------------------------------------------------


def text_areas(layout):
    """The texts whose size is compared, as window-relative rectangles at 96 dpi with their colour:
    the header over the swatch, the labels of two columns, the literals' name (below the bevel of
    PC2 above it) and the "0" of each readout, inside its bevel."""

    def inside(name):
        place = layout.rect(name)
        return (place.x + 1, place.y + 1, place.width - 2, place.height - 2)

    texts = [("header", LIME), ("rgb_labels", WHITE), ("hexa_labels", WHITE), ("literals_name", WHITE)]
    return [(name, dataclasses.astuple(layout.text_area(name)), colour) for name, colour in texts] + [
        (name, inside(name), WHITE) for name in READOUTS
    ]


def text_sizes(screen, left, top, dpi, areas):
    """{name: (width, height)} of the box around each text's pixels, (0, 0) where there are none.
    Above 96 dpi each rectangle is scaled, with a pixel to spare around."""
    sizes = {}
    for name, (x, y, width, height), colour in areas:
        if dpi != 96:
            x, y = length(dpi, x) - 1, length(dpi, y) - 1
            width, height = length(dpi, width) + 2, length(dpi, height) + 2
        box = screen.box(left + x, top + y, width, height, colour)
        sizes[name] = (box[2] - box[0] + 1, box[3] - box[1] + 1) if box else (0, 0)
    return sizes


def windows_measured(tree):
    """The main window and every window in it as the system reports them: depth, class, and place
    relative to the main window and size."""
    left, top = tree[0].left, tree[0].top
    return [(r.depth, r.cls, r.left - left, r.top - top, r.width, r.height) for r in tree]


def scaled_from_96(window_96, window, ratio):
    """What differs between a window measured at 96 dpi and the same window at `ratio` times the
    scale, each length against its 96 dpi measure times the ratio, rounded either way. This knows
    nothing of how the program rounds: a length may be off by less than one pixel from the exact
    product, except two that are not one length scaled. The toolbar's width is a row of buttons,
    each scaled on its own, so it may be off by one pixel a button; an edit's height is a line of
    its font and its frame, which is not scaled as a length is, so it is left out. Empty if none."""
    depth, cls = window_96[:2]
    if window[:2] != (depth, cls):
        return [f"{window[:2]} in the place of {window_96[:2]}"]
    wrong = []
    for name, before, after in zip(("left", "top", "width", "height"), window_96[2:], window[2:]):
        if cls.lower() == "edit" and name == "height":
            continue
        tolerance = 1
        if cls == "ToolbarWindow32" and name == "width":
            tolerance = len(BUTTONS)
        if abs(after - before * ratio) > tolerance:
            wrong.append(f"{cls} at depth {depth}: {name} {after}, want {before} x {ratio} ± {tolerance}")
    return wrong


def look_at_96(scene_at):
    """What the program showed at 96 dpi: its windows and its texts' sizes. The 96 dpi case keeps
    them; run without it, a start in the 96 dpi session measures them now."""
    if not _at_96:
        scene = scene_at(96)
        scene.start_tintorel()
        tree = scene.main_tree()
        layout = read_layout(scene.paths.root, 96)
        scene.driver.move(1, 1)
        screen, settled = scene.settled_screen((tree[0].left, tree[0].top, layout.width, layout.height))
        # Every comparison at another scale is made with what is measured here.
        scene.expect("the main window at 96 dpi, the measure of every other scale, painted and still", settled, True)
        _at_96["measured"] = (
            windows_measured(tree),
            text_sizes(screen, tree[0].left, tree[0].top, 96, text_areas(layout)),
        )
        scene.stop_program(scene.tintorel, "Form1")
    return _at_96["measured"]


# --- One start of the program at one scale --------------------------------------------------------


def within(box, bounds):
    """A text's box against bounds (left, top, right, bottom): "within" when there is text and it
    lies inside them, else "outside", or "none" when there is no text at all."""
    if box is None:
        return "none"
    inside = box[0] >= bounds[0] and box[1] >= bounds[1] and box[2] <= bounds[2] and box[3] <= bounds[3]
    return "within" if inside else "outside"


def check_windows(scene, check, layout, tree, what):
    """The window: its 96 dpi size scaled and rounded half away from zero, all of it client area,
    centred with the odd pixel to the right and below; every window in it at its scaled place and
    size, to the pixel."""
    window = tree[0]
    size = (layout.width, layout.height)
    check(f"the main window's size {what}", (window.width, window.height), size)
    check(f"the main window's client area {what}, the whole window", (window.client_width, window.client_height), size)
    check(
        f"the main window's place {what}, centred",
        (window.left, window.top),
        ((scene.width - layout.width) // 2, (scene.height - layout.height) // 2),
    )
    check(
        f"the X window's place and size {what}",
        scene.driver.geometry("Form1"),
        (window.left, window.top, window.width, window.height),
    )
    children = [(r.cls, r.left - window.left, r.top - window.top, r.width, r.height) for r in tree[1:]]
    for name in [name for name, cls in layout.classes.items() if cls == "TPanel"]:
        place = layout.rect(name)
        want = ("TPanel", place.x, place.y, place.width, place.height)
        check(f"TPanel windows at {name}'s place {what} {want[1:]}", children.count(want), 1)
    # Edit1's height is one line of its font plus its frame, whatever the scale, so it is left out.
    edit = layout.rect("Edit1")
    edits = [c for c in children if c[0].lower() == "edit" and c[1:4] == (edit.x, edit.y, edit.width)]
    check(f"Edit windows at Edit1's place and width {what} ({edit.x} {edit.y} {edit.width})", len(edits), 1)
    toolbar = layout.rect("ToolBar1")
    check(
        f"toolbars at ({toolbar.x}, {toolbar.y}), nine buttons of {layout.button_width} × {layout.button_height} {what}",
        children.count(("ToolbarWindow32", toolbar.x, toolbar.y, toolbar.width, toolbar.height)),
        1,
    )
    # The toolbar as the program laid it out, whatever the layout above says: its row of buttons,
    # each rounded toward zero, ends within the window.
    shown = [c for c in children if c[0] == "ToolbarWindow32"][:1]
    right = shown[0][1] + shown[0][3] if shown else None
    check(f"the toolbar's right end {what}, within the main window {layout.width} wide", right, layout.width, "<=")


def check_images(scene, check, layout, screen, left, top, percent, what):
    """The images drawn for this scale: "Copie RVB" fills its whole tile with stripes, so what
    differs from the toolbar in its button is the drawn extent of an image; each of the nine buttons
    shows its own image of the set, pixel for pixel."""
    button = layout.button("copy_rgb")
    box = screen.box(left + button.x, top + button.y, button.width, button.height, PANEL, inside=False)
    check(
        f'the drawn extent of the "Copie RVB" image {what}: the {percent} % set\'s tile',
        (box[2] - box[0] + 1, box[3] - box[1] + 1) if box else None,
        (24 * percent // 100, 16 * percent // 100),
    )
    for index, name in enumerate(BUTTONS):
        button = layout.button(name)
        area = screen.region(left + button.x, top + button.y, button.width, button.height)
        image = oracles.toolbar_image(scene.paths.root, percent, index)
        check(
            f"image {index} of the {percent} % set, shown pixel for pixel in button {index + 1} ({name}) {what}",
            oracles.contains(area, image),
            True,
        )


def check_scaled_from_96(scene, scene_at, check, tree, screen, left, top):
    """Every window one and a half times its place and size as measured at 96 dpi, and each text one
    and a half times as tall and as wide. Glyphs are hinted at each size, so a text's length may be
    off by two pixels or 15 %; an unscaled font stays as it was."""
    windows_96, sizes_96 = look_at_96(scene_at)
    windows = windows_measured(tree)
    check(
        f"the main window and the windows in it at {MEASURED_DPI} dpi, how many, as at 96 dpi",
        len(windows),
        len(windows_96),
    )
    ratio = MEASURED_DPI / 96
    wrong = [fault for before, after in zip(windows_96, windows) for fault in scaled_from_96(before, after, ratio)]
    check(f"the windows at {MEASURED_DPI} dpi not {ratio} times their place and size at 96 dpi", wrong, [])
    sizes = text_sizes(screen, left, top, MEASURED_DPI, text_areas(read_layout(scene.paths.root, 96)))
    for name, (width, height) in sizes_96.items():
        check(f"the {name} text's width at 96 dpi", width, 0, ">")
        check(f"the {name} text's width at {MEASURED_DPI} dpi", sizes[name][0], 0, ">")
        for dimension, before, after in (("width", width, sizes[name][0]), ("height", height, sizes[name][1])):
            # In tenths of a pixel.
            expected = before * 10 * MEASURED_DPI // 96
            tolerance = max(expected * 15 // 100, 20)
            check(
                f"the {name} text's {dimension} at {MEASURED_DPI} dpi in tenths of a pixel, 1.5 times its {before} "
                "at 96 dpi",
                after * 10,
                expected,
                f"±{tolerance}",
            )


def pick_twice(scene, check, layout, x, y, button, what):
    """Two picks: one on the pattern, whose colour tells the exact pixel, one on the white square,
    whose readouts are the widest. Each first checks that the screen shows the snapshot pixel for
    pixel with the 64 x 64 lens on the pointer."""
    for index, (px, py, pbutton) in enumerate(((x, y, button), (*WHITE_PICK, 1))):
        scene.open_picker(layout)
        if index == 0:
            check(
                f"the picker {what}: depth, class, title, rectangle, client size, visibility",
                scene.picker_window(),
                (0, "TForm2", "Form2", 0, 0, scene.width, scene.height, scene.width, scene.height, True),
            )
        colour = tuple(int(c) for c in scene.desktop[py, px])
        if scene.pick(check, px, py, pbutton, scene.desktop):
            check(
                f"the readouts after a pick on ({px}, {py}) {what}",
                scene.readouts(layout),
                oracles.expected_readouts(colour),
            )
        elif scene.picker_shown():
            scene.close_picker(check, f"the picker {what} after Escape")


def check_readouts_whole(scene, check, layout, screen, left, top, what):
    """Every readout of the widest pick whole: white text inside its sunken panel, off the panel's
    left edge (it is right-aligned, so a text too wide would be cut there) and between the top bevel
    and what covers the panel's bottom (the panel below it in the column, or its bevel)."""
    for name in READOUTS:
        place = layout.rect(name)
        below = [layout.rect(other).y for other in READOUTS if layout.rect(other).x == place.x]
        bottom = min([y for y in below if place.y < y <= place.bottom - 1], default=place.bottom - 1)
        box = screen.box(left + place.x + 1, top + place.y + 1, place.width - 2, bottom - place.y - 1, WHITE)
        box = box and (box[0] - left, box[1] - top, box[2] - left, box[3] - top)
        bounds = (place.x + 2, place.y + 2, place.right - 2, bottom - 2)
        check(
            f"{name}'s text {what}, white {box} inside ({bounds[0]}, {bounds[1]}) to ({bounds[2]}, {bounds[3]})",
            within(box, bounds),
            "within",
        )
    # The coordinates of that pick, "1225" and "65", in their fixed boxes: the slash beside the
    # first box is left out, and neither reaches its box's right edge, where a cut text would end.
    slash = layout.rect("Label1").x
    for words, place, right in (
        ("the horizontal coordinate", layout.rect("L"), slash),
        ("the vertical coordinate", layout.rect("L2"), layout.rect("L2").right),
    ):
        box = screen.box(left + place.x, top + place.y, right - place.x, place.height, WHITE)
        box = box and (box[0] - left, box[1] - top, box[2] - left, box[3] - top)
        check(
            f"{words} {what}, white {box} before column {right - 1}",
            within(box, (place.x, place.y, right - 2, place.bottom - 1)),
            "within",
        )


@pytest.mark.deadline(300)
@pytest.mark.parametrize("dpi, percent, x, y, button", SCALES)
def test_at_scale(scene_at, dpi, percent, x, y, button):
    what = f"at {dpi} dpi"
    if dpi == MEASURED_DPI:
        look_at_96(scene_at)
    scene = scene_at(dpi)
    layout = read_layout(scene.paths.root, dpi)
    with during(scene, what):
        scene.start_tintorel()
        with scene.checks() as check:
            tree = scene.main_tree()
            left, top = tree[0].left, tree[0].top
            check_windows(scene, check, layout, tree, what)

            scene.driver.move(1, 1)
            region = (left, top, layout.width, layout.height)
            screen, settled = scene.settled_screen(region)
            check(f"the main window {what}, painted and still", settled, True)
            screen.save(scene.work / f"main-window-{dpi}dpi.png", region)
            if os.environ.get("TINTOREL_SAVE_SCREENSHOTS") == "1" and dpi in (144, 192):
                screen.save(scene.paths.root / "docs" / f"main-window-{dpi}dpi.png", region)
            check_images(scene, check, layout, screen, left, top, percent, what)
            if dpi == 96 and not _at_96:
                _at_96["measured"] = (windows_measured(tree), text_sizes(screen, left, top, 96, text_areas(layout)))
            if dpi == MEASURED_DPI:
                check_scaled_from_96(scene, scene_at, check, tree, screen, left, top)

            pick_twice(scene, check, layout, x, y, button, what)
            scene.driver.move(1, 1)
            swatch = layout.rect("EdCouleur").centre
            screen, settled = scene.settled_screen(
                region, lambda s: s.pixel(left + swatch[0], top + swatch[1]) == WHITE
            )
            check(f"the main window after the picks {what}, painted and still, its swatch white", settled, True)
            check(
                f"the swatch's middle {what} after the last pick",
                screen.pixel(left + swatch[0], top + swatch[1]),
                WHITE,
            )
            check_readouts_whole(scene, check, layout, screen, left, top, what)
            check(f"Tintorel {what}", scene.tintorel.fate(), "its process still running")
        scene.stop_program(scene.tintorel, "Form1")
