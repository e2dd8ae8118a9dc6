"""The scenarios trust what they see through the test pattern, the screenshots, inspect.exe and the
clipboard bridge between Wine and X. This one checks those instruments against one another and
against Wine's own notepad, so that a failing scenario points at Tintorel and not at them."""

import numpy
import pytest

from harness import oracles
from harness.polling import poll


@pytest.fixture(scope="module")
def scene(pattern_scene):
    return pattern_scene


def screen_differences(screen, want):
    """How many bytes of the screen differ from the image wanted (0 when none does) and, if any, the
    first pixel that does, with its colour and the one wanted."""
    wrong = screen.pixels != want
    count = int(wrong.sum())
    if count == 0:
        return 0
    y, x = (int(i) for i in numpy.argwhere(wrong.any(axis=2))[0])
    return f"{count}, the first at ({x}, {y}): {screen.pixel(x, y)} for {tuple(int(c) for c in want[y, x])}"


def check_screen(scene, check, what, want):
    """Every pixel of a new screenshot as wanted."""
    check(f"{what}: bytes that differ", screen_differences(scene.driver.screen(), want), 0)


def visible_pattern_windows(scene):
    return len([w for w in scene.inspector.windows() if w.text == "TestPattern" and w.visible])


def flat_colour(solid):
    return tuple(bytes.fromhex(solid))


# Written out by hand, in case the pattern's painter and its oracle share a mistake: corners, both
# sides of each 256 boundary, and points where the high bits of x and y both show in blue.
PATTERN_POINTS = [
    (0, 0, (0, 0, 0)),
    (1, 0, (1, 0, 0)),
    (0, 1, (0, 1, 0)),
    (1279, 0, (255, 0, 4)),
    (0, 799, (0, 31, 48)),
    (1279, 799, (255, 31, 52)),
    (300, 600, (44, 88, 33)),
    (255, 255, (255, 255, 0)),
    (256, 256, (0, 0, 17)),
    (767, 256, (255, 0, 18)),
    (1024, 512, (0, 0, 36)),
    (640, 400, (128, 144, 18)),
]


def test_the_pattern_pixel_for_pixel(scene):
    screen = scene.driver.screen()
    with scene.checks() as check:
        check(
            "the whole test pattern: bytes that differ",
            screen_differences(screen, oracles.pattern_image(scene.display.width, scene.display.height)),
            0,
        )
        for x, y, colour in PATTERN_POINTS:
            check(f"pattern pixel ({x}, {y})", screen.pixel(x, y), colour)


def test_what_the_inspector_reports_about_a_window(scene):
    tree = scene.inspector.tree("TestPattern") or []
    width, height = scene.display.width, scene.display.height
    with scene.checks() as check:
        check(
            "the test pattern window: depth, class, title, rectangle, client size, visibility",
            [
                (r.depth, r.cls, r.text, r.left, r.top, r.width, r.height, r.client_width, r.client_height, r.visible)
                for r in tree[:1]
            ],
            [(0, "TintorelTestPattern", "TestPattern", 0, 0, width, height, width, height, True)],
        )
        check("windows listed under the test pattern", len(tree), 1)
        check("visible top-level windows titled TestPattern", visible_pattern_windows(scene), 1)
        check("inspect.exe's status for a missing window", scene.inspector.ask("tree No such window")[0], 1)


def test_a_flat_desktop_over_the_pattern_then_the_pattern_again(scene):
    width, height = scene.display.width, scene.display.height
    pattern = oracles.pattern_image(width, height)
    flat = scene.start_pattern(solid="123456")
    with scene.checks() as check:
        check_screen(scene, check, "the flat desktop", oracles.solid_image(width, height, flat_colour("123456")))
        scene.stop_program(flat)
        corners = (oracles.pattern_colour(0, 0), oracles.pattern_colour(width - 1, height - 1))
        check("the corners once the flat desktop has gone", poll(scene.screen_corners, 20, want=corners), corners)
        check_screen(scene, check, "the whole test pattern, uncovered", pattern)
        # The same window turned flat where it stands, as the picker scenario changes the desktop.
        scene.repaint_pattern("654321")
        check_screen(
            scene, check, "the pattern window repainted flat", oracles.solid_image(width, height, flat_colour("654321"))
        )
        check("visible top-level windows titled TestPattern after the repaint", visible_pattern_windows(scene), 1)


# XTest types ASCII reliably but may lose a character it has to map to a spare key first, so the
# other characters travel through the clipboard.
TEXT = "Couleur trouvée ✓ #1A2B3C"
TYPED = " ok"


def notepad_title(scene):
    """The title of notepad's visible window, None while there is none."""
    return next((w.text for w in scene.inspector.windows() if w.cls == "Notepad" and w.visible), None)


def edit_of(tree):
    """The edit child of a window's tree, None if it has none."""
    return next((r for r in tree[1:] if r.depth == 1 and r.cls == "Edit"), None)


def test_texts_and_the_clipboard_both_ways(scene):
    session, driver, inspector = scene.session, scene.driver, scene.inspector
    # From X into Wine: what a person copied elsewhere, read by inspect.exe.
    (scene.work / "clip-in.txt").write_bytes(TEXT.encode())
    xclip = session.spawn(
        "xclip", ["xclip", "-quiet", "-selection", "clipboard", "-i", str(scene.work / "clip-in.txt")]
    )
    with scene.checks() as check:
        check("the X clipboard as inspect.exe reads it", poll(inspector.clipboard, 10, want=TEXT), TEXT)
        # Into a real Wine edit, whose text inspect.exe must read back, and from Wine back to X.
        notepad = session.spawn("notepad", ["wine", "notepad"])
        title = poll(lambda: notepad_title(scene), 30)
        if not title:
            scene.fail(f"notepad's window: got none in 30 s ({notepad.fate()}), want it shown")
        check(
            "the window with the keyboard, as inspect.exe names it", poll(scene.foreground_title, 10, want=title), title
        )
        tree = inspector.tree(title)
        if not tree:
            scene.fail(f'the window "{title}": inspect.exe finds none so titled')
        edit = edit_of(tree)
        if edit is None:
            scene.fail(f"no edit window under notepad: {[r.describe() for r in tree]}")
        window = tree[0]
        inside = (
            edit.left >= window.left
            and edit.top >= window.top
            and edit.left + edit.width <= window.left + window.width
            and edit.top + edit.height <= window.top + window.height
        )
        check(
            "notepad's edit child, in its tree",
            "inside the window" if inside else "not inside the window",
            "inside the window",
        )

        def edit_text():
            found = inspector.tree(title)
            edit = edit_of(found) if found else None
            return edit.text if edit else None

        driver.click_at(*edit.centre)
        driver.key("ctrl+v")
        check("the pasted text, as inspect.exe reads it from notepad's edit", poll(edit_text, 10, want=TEXT), TEXT)
        scene.stop_program(xclip)
        driver.type_text(TYPED)
        check("the text with what was typed after it", poll(edit_text, 10, want=TEXT + TYPED), TEXT + TYPED)
        driver.keys("ctrl+a", "ctrl+c")
        check("text copied in Wine, as X reads it", poll(driver.clipboard, 10, want=TEXT + TYPED), TEXT + TYPED)
        check("text copied in Wine, as inspect.exe reads it", inspector.clipboard(), TEXT + TYPED)
