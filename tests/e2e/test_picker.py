"""Picking a colour as a person does: "Chercher" covers the screen with the still image taken when
the program started, a lens follows the pointer, keys nudge the pointer, and a release on the lens
puts the colour and its coordinates into the main window. Over the test pattern each pixel has its
own colour, so every readout says exactly which pixel was picked."""

import os

import numpy
from PIL import Image

import pytest

from harness import oracles
from harness.polling import poll


@pytest.fixture(scope="module")
def scene(tintorel_scene):
    scene = tintorel_scene
    scene.snapshot = oracles.pattern_image(scene.width, scene.height)
    # What the coordinate boxes showed, per text, over all the picks (see test_coordinates_look_alike).
    scene.label_looks = []
    return scene


@pytest.fixture(autouse=True)
def picker_closed(scene):
    yield
    if scene.picker_shown():
        scene.close_picker()


def main_window_settles(scene, condition=None):
    left, top = scene.main_place()
    return scene.settled_screen((left, top, scene.layout.width, scene.layout.height), condition)


def remember_labels(scene, screen, texts, when):
    """The coordinates are drawn straight onto the main panel, so no window holds their text. Both
    boxes are taken as wide, short of the slash between them, over the same panel, so a text looks
    the same in either."""
    left, top = scene.main_place()
    for area, text in zip(("x", "y"), texts):
        place = scene.layout.text_area(area)
        look = screen.region(left + place.x, top + place.y, place.width, place.height).tobytes()
        scene.label_looks.append((text, look, f"the {area} coordinate after {when}"))


def test_start_up(scene):
    screen, settled = main_window_settles(scene)
    remember_labels(scene, screen, ("0", "0"), "start-up")
    with scene.checks() as check:
        check("the main window at start-up, painted and still", settled, True)
        check("the window with the keyboard at start-up", scene.foreground_title(), "Form1")


# Corners, where most of the lens is off screen, both sides of the pattern's 256 boundaries, and
# the middle of the screen, where the main window stands under the picker.
LENS_POINTS = [(0, 0), (1279, 799), (1279, 0), (0, 799), (100, 200), (255, 255), (256, 256), (640, 400)]


def test_the_lens_across_the_screen(scene):
    scene.open_picker()
    with scene.checks() as check:
        check(
            "the picker window: depth, class, title, rectangle, client size, visibility",
            scene.picker_window(),
            (0, "TForm2", "Form2", 0, 0, 1280, 800, 1280, 800, True),
        )
        for x, y in LENS_POINTS:
            scene.driver.move(x, y)
            scene.check_picker_shows(check, scene.snapshot, x, y)
            if (x, y) == (256, 256) and os.environ.get("TINTOREL_SAVE_SCREENSHOTS") == "1":
                # Where four tiles of the pattern meet, so the lens shows its enlarged pixels.
                scene.driver.screen().save(scene.paths.root / "docs" / "picker.png", (106, 156, 300, 200))


def keys_move(scene, check, where, table):
    """Each row (x, y, key, dx, dy) puts the pointer on (x, y), presses the key in the open picker
    and expects the pointer to move by (dx, dy). Page Up after each key moves the pointer 8 up, so
    that even a key that must not move it shows it was handled."""
    for x, y, key, dx, dy in table:
        scene.driver.move(x, y)
        if poll(scene.driver.pointer, 5, want=(x, y)) != (x, y):
            scene.fail(f"the pointer: got {scene.driver.pointer()}, want ({x}, {y}) after a move there")
        scene.driver.keys(key, "Prior")
        want = (x + dx, y + dy - 8)
        got = poll(scene.driver.pointer, 5, want=want)
        check(
            f"{key} in the picker {where} from ({x}, {y}), a move by ({dx}, {dy}), then Page Up: the pointer", got, want
        )


# Every pixel of the pattern differs from its neighbours, so the arrows take their small step.
# Shift and Alt change nothing; other keys do not move the pointer.
PATTERN_KEYS = [
    ("Next", 0, 8),
    ("Prior", 0, -8),
    ("End", 8, 0),
    ("Home", -8, 0),
    ("Right", 1, 0),
    ("Left", -1, 0),
    ("Down", 0, 1),
    ("Up", 0, -1),
    ("ctrl+Next", 0, 32),
    ("ctrl+Prior", 0, -32),
    ("ctrl+End", 32, 0),
    ("ctrl+Home", -32, 0),
    ("ctrl+Right", 4, 0),
    ("ctrl+Left", -4, 0),
    ("ctrl+Down", 0, 4),
    ("ctrl+Up", 0, -4),
    ("shift+Home", -8, 0),
    ("shift+Down", 0, 1),
    ("alt+End", 8, 0),
    ("a", 0, 0),
    ("F5", 0, 0),
    ("space", 0, 0),
]


def test_keys_over_the_pattern(scene):
    scene.open_picker()
    with scene.checks() as check:
        keys_move(scene, check, "over the pattern", [(640, 400, key, dx, dy) for key, dx, dy in PATTERN_KEYS])
        check("the picker after keys moved the pointer", scene.picker_state(), "shown")
        scene.close_picker(check)
        check("the readouts after Escape, before any pick", scene.readouts(), ["0"] * 8)


# The colour under the pointer and the release point plus 5. Any mouse button picks. (640, 400)
# is where the main window stands: the snapshot was taken without it.
PICKS = [
    (100, 200, 1),
    (200, 100, 3),
    (0, 0, 2),
    (1279, 799, 1),
    (640, 400, 1),
    (100, 600, 1),
]


def pick_and_check(scene, x, y, button):
    scene.open_picker()
    with scene.checks() as check:
        check_pick(scene, check, x, y, button)


def check_pick(scene, check, x, y, button):
    """In the open picker, a pick on (x, y) with `button` and what it shows in the main window."""
    colour = oracles.pattern_colour(x, y)
    swatch = scene.layout.rect("EdCouleur").centre
    if not scene.pick(check, x, y, button, scene.snapshot):
        return
    check(
        f"the readouts after a pick on ({x}, {y}) with button {button}",
        scene.readouts(),
        oracles.expected_readouts(colour),
    )
    left, top = scene.main_place()
    screen, settled = main_window_settles(scene, lambda s: s.pixel(left + swatch[0], top + swatch[1]) == colour)
    check(f"the main window after a pick on ({x}, {y}), painted and still, its swatch {colour}", settled, True)
    check(f"the swatch's middle after a pick on ({x}, {y})", screen.pixel(left + swatch[0], top + swatch[1]), colour)
    check(f"the swatch's outer edge after a pick on ({x}, {y})", screen.pixel(left, top + swatch[1]), colour)
    remember_labels(scene, screen, (str(x + 5), str(y + 5)), f"the pick on ({x}, {y})")
    # Back to the main window, not to whatever other program was behind the picker: that one
    # would take the keys, and may come up in front of the main window.
    check(f"the window with the keyboard after a pick on ({x}, {y})", scene.foreground_title(), "Form1")
    check(
        f"the visible windows, from the top, after a pick on ({x}, {y})",
        scene.visible_windows(),
        ["Form1", "TestPattern"],
    )


@pytest.mark.parametrize("x, y, button", PICKS)
def test_pick(scene, x, y, button):
    pick_and_check(scene, x, y, button)


# Screenshots of "Chercher" taken one after another once the picker is gone: about half a second.
FRAMES_AFTER_CLOSING = 40


def first_drawn_frame(scene, place, seconds=10):
    """The first screenshot of `place` that is not all black: what the picker uncovers shows black
    under Wine 10 until the program has read the exposure and Wine has put the window's picture
    back (docs/WINE.md, "Black where the picker was"). None if it is still all black after `seconds`."""

    def drawn():
        pixels = scene.driver.screen(place).region(*place)
        return [pixels] if pixels.any() else []

    found = poll(drawn, seconds, interval=0.005)
    return found[0] if found else None


@pytest.mark.parametrize("key", ["Return", "Escape"])
def test_enter_and_escape_change_nothing(scene, key):
    left, top = scene.main_place()
    region = (left, top, scene.layout.width, scene.layout.height)
    before_screen, settled = scene.settled_screen(region)
    scene.expect(f"the main window before {key}, what it is compared with, painted and still", settled, True)
    before = scene.readouts()
    scene.open_picker()
    with scene.checks() as check:
        scene.driver.move(700, 500)
        scene.check_picker_shows(check, scene.snapshot, 700, 500)
        scene.close_picker(check, f"the picker after {key}", key)
        # As the main window comes back, "Chercher" is drawn as it was, never lit as if the pointer
        # were still on it. Until the window is drawn again the screen still shows the picker's
        # image there, the snapshot, or black under Wine 10: the frames begin with the first that
        # is not black, and black may not come back after it.
        find = scene.layout.button("find")
        place = (left + find.x, top + find.y, find.width, find.height)
        shown_before = before_screen.region(*place)
        under_picker = scene.snapshot[place[1] : place[1] + find.height, place[0] : place[0] + find.width]
        first = first_drawn_frame(scene, place)
        check(f'"Chercher" after {key}, drawn again within 10 s rather than left black', first is not None, True)
        frames = [first] if first is not None else []
        frames += [scene.driver.screen(place).region(*place) for _ in range(FRAMES_AFTER_CLOSING - 1)]
        odd = [
            i
            for i, f in enumerate(frames)
            if not (numpy.array_equal(f, shown_before) or numpy.array_equal(f, under_picker))
        ]
        if not check(
            f'the frames after {key} in which "Chercher" looks neither as before nor as the picker left it', odd, []
        ):
            scene.driver.screen(place).save(scene.work / f"find-button-{key}.png")
            Image.fromarray(numpy.ascontiguousarray(frames[odd[0]])).save(scene.work / f"find-button-odd-{key}.png")
        check(f"the readouts after {key}", scene.readouts(), before)
        after_screen, settled = scene.settled_screen(region)
        check(f"the main window after {key}, painted and still", settled, True)
        # Where the pixels changed, in window coordinates, with both pictures kept for the failure.
        where = oracles.differences(after_screen.region(*region), before_screen.region(*region))
        if not check(
            f"pixels of the main window that changed with {key} (before-{key}.png, after-{key}.png)", where, []
        ):
            before_screen.save(scene.work / f"before-{key}.png", region)
            after_screen.save(scene.work / f"after-{key}.png", region)
        check(f"the window with the keyboard after {key}", scene.foreground_title(), "Form1")


def mouse_capture(scene):
    """The class of the program's window that holds the mouse, "none" if none does."""
    state = scene.inspector.input_state("Form1")
    return next((part.split("=", 1)[1] for part in state.split() if part.startswith("capture=")), state)


# A button pressed on the lens, still held when a key closes the picker, then let go: where it was
# pressed (over the desktop, once the picker has gone) or on "Chercher". Then the next pick.
HELD_ACROSS_A_KEY = [
    (1, "Return", (900, 150), "find", (20, 30)),
    (1, "Escape", (300, 250), (300, 250), (1000, 700)),
    (3, "Escape", (200, 600), "find", (700, 100)),
    (3, "Return", (1200, 700), (1200, 700), (333, 444)),
]


@pytest.mark.parametrize("button, key, press, release, then", HELD_ACROSS_A_KEY)
def test_a_button_held_as_a_key_closes_the_picker_picks_nothing(scene, button, key, press, release, then):
    """The release that comes once the picker has gone picks nothing, wherever it comes, and the
    program holds the mouse no longer; the next opening picks as the first one does."""
    held = f"button {button} held on the lens at {press} as {key} closed the picker"
    before = scene.readouts()
    scene.open_picker()
    with scene.checks() as check:
        scene.driver.move(*press)
        if not scene.check_picker_shows(check, scene.snapshot, *press):
            return
        scene.driver.press(button)
        scene.close_picker(check, f"the picker after {held}", key)
        check(f"the window holding the mouse after {held}", mouse_capture(scene), "none")
        at = scene.button_centre("find") if release == "find" else release
        scene.driver.move(*at)
        scene.driver.release(button)
        # The click on "Chercher" comes after the release: once the picker shows again, the program
        # has handled both.
        scene.click_button("find")
        shown = poll(scene.picker_shown, 10)
        check(f'the readouts after {held}, let go at {at}, and a click on "Chercher"', scene.readouts(), before)
        check(f"the window holding the mouse after {held} and let go at {at}", mouse_capture(scene), "none")
        if not check(f'the picker after {held}, let go at {at}, and a click on "Chercher"', shown, True):
            return
        check_pick(scene, check, *then, 1)
        check(f"the window holding the mouse after {held}, then a pick on {then}", mouse_capture(scene), "none")


def test_the_picker_keeps_the_desktop_it_started_with(scene):
    scene.repaint_pattern("336699")
    pick_and_check(scene, 900, 700, 1)
    want = ((51, 102, 153), (51, 102, 153))
    scene.expect("the desktop's corners once the picker has gone", poll(scene.screen_corners, 10, want=want), want)


# Picks whose coordinates (the point plus 5) hold the same text in either box and in both, and texts
# that differ by a digit, by its place, or by their length.
LOOKALIKE_PICKS = [(2, 65), (65, 2), (2, 2), (118, 451), (451, 118), (1274, 794), (1, 0)]


def test_coordinates_look_alike(scene):
    """Over the picks of this scenario, its own among them, each coordinate box must look like every
    other that should hold the same text, and unlike every box that should not."""
    for x, y in LOOKALIKE_PICKS:
        pick_and_check(scene, x, y, 1)
    looks = scene.label_looks
    own = [look for look in looks if any(f"({x}, {y})" in look[2] for x, y in LOOKALIKE_PICKS)]
    scene.expect("coordinate boxes seen in this test's own picks", len(own), 2 * len(LOOKALIKE_PICKS))
    wrong = []
    for i, (text, look, where) in enumerate(looks):
        for other_text, other_look, other_where in looks[:i]:
            if (text == other_text) != (look == other_look):
                relation = "differently" if text == other_text else "the same"
                wrong.append(f'"{text}" in {where} and "{other_text}" in {other_where} look {relation}')
    scene.expect(f"coordinate boxes that look wrong beside the others, over {len(looks)} boxes", wrong, [])


# A step is 3 when the 12 snapshot pixels beyond the pointer have its colour, so it is 1 where the
# 12th would be off the screen. The main window is not in the snapshot, so it changes nothing.
FLAT_KEYS = [
    (640, 400, "Right", 3, 0),
    (640, 400, "Left", -3, 0),
    (640, 400, "Down", 0, 3),
    (640, 400, "Up", 0, -3),
    (640, 400, "ctrl+Right", 12, 0),
    (640, 400, "ctrl+Up", 0, -12),
    (640, 400, "End", 8, 0),
    (1267, 400, "Right", 3, 0),
    (1268, 400, "Right", 1, 0),
    (12, 400, "Left", -3, 0),
    (11, 400, "Left", -1, 0),
    (640, 787, "Down", 0, 3),
    (640, 788, "Down", 0, 1),
]


def test_over_a_flat_desktop_the_arrows_take_long_steps(scene):
    """The desktop turned flat, and the program started again over it."""
    scene.repaint_pattern("336699")
    scene.stop_program(scene.tintorel, "Form1")
    scene.start_tintorel()
    flat = oracles.solid_image(scene.width, scene.height, (51, 102, 153))
    scene.open_picker()
    with scene.checks() as check:
        scene.driver.move(640, 400)
        scene.check_picker_shows(check, flat, 640, 400)
        keys_move(scene, check, "over the flat desktop", FLAT_KEYS)
        scene.close_picker(check, "the picker over the flat desktop after Escape")
        check("Tintorel", scene.tintorel.fate(), "its process still running")
