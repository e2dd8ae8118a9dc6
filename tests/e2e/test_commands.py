"""The toolbar's other commands, as a person meets them: the copies land on the clipboard as plain
text that any program can paste, the window goes where it is dragged, the help box is followed by
the help page in the browser, and "Quitter" ends the program cleanly."""

import pytest

from harness import oracles
from harness.layout import BUTTONS
from harness.polling import poll, stays

PICKED = (100, 200)
COLOUR = oracles.pattern_colour(*PICKED)
HELP_FIRST_LINE = "Vous pouvez aussi utiliser les touches du clavier."
# How long the scenario watches that no browser starts while the help box is open.
WATCH_SECONDS = 3


@pytest.fixture(scope="module")
def scene(make_scene):
    scene = make_scene()
    session = scene.session
    # The known desktop first: Wine's own services start with the session's first program and
    # keep its output, and a first program whose output is read (winepath) would wait for their end.
    scene.start_pattern()
    # The help page opens in the browser; a stand-in takes its place and records what it is given.
    scene.register_browser_stand_in()
    # The help page is looked for in the working directory the program was started in; one with a
    # space and characters outside any ANSI code page shows that the path reaches the browser whole.
    scene.start_dir = scene.work / "Pipette é ✓"
    scene.start_dir.mkdir()
    scene.start_dir_windows = session.windows_path(scene.start_dir)
    environment = dict(session.environment, TINTOREL_RECORDER_OUTPUT=session.windows_path(scene.record))
    scene.start_tintorel(scene.start_dir, environment)
    scene.snapshot = oracles.pattern_image(scene.width, scene.height)
    return scene


def copies_give(scene, check, when, rows):
    """Each row (button, text): a click on that copy button puts exactly that text on the clipboard.
    Consecutive rows expect different texts, so each shows its own copy and not the one before."""
    for button, text in rows:
        scene.click_button(button)
        check(
            f"{when}, toolbar button {BUTTONS.index(button) + 1}: the clipboard as X programs paste it",
            poll(scene.driver.clipboard, 10, want=text),
            text,
        )


def after_pick(buttons):
    return [(button, oracles.expected_copy(button, COLOUR)) for button in buttons]


# Before any pick each copy takes the readouts' "0".
BEFORE_ANY_PICK = [("copy_rgb", "0 0 0"), ("copy_html", "0"), ("copy_literals", "0 - 0"), ("copy_hexa", "0")]


def test_copies(scene):
    with scene.checks() as check:
        copies_give(scene, check, "before any pick", BEFORE_ANY_PICK)
        scene.open_picker()
        if not scene.pick(check, *PICKED, 1, scene.snapshot):
            return
        copies_give(
            scene,
            check,
            f"after a pick on {PICKED}",
            after_pick(["copy_rgb", "copy_html", "copy_hexa", "copy_literals"]),
        )
        check(
            "the last copy, as Windows programs paste it",
            scene.inspector.clipboard(),
            oracles.expected_copy("copy_literals", COLOUR),
        )


# --- Dragging ---------------------------------------------------------------------------------------
# Pressing on the header line or on "Déplacement" starts the system's move: the window follows the
# pointer while the button is held, by exactly as far as it went, and stays put once released.


def place(scene):
    """Where the main window is now, None if inspect.exe does not find it."""
    tree = scene.inspector.tree("Form1")
    return (tree[0].left, tree[0].top) if tree else None


def drag_start(layout, where):
    """Where a drag starts, relative to the main window."""
    header = layout.rect("Label3")
    return {
        # Well inside the header line, away from both of its ends.
        "header": (200, 6),
        "move": layout.button("move").centre,
        # On the header's bottom row, just right of the coordinates drawn over it.
        "header-right-bottom": (layout.rect("L2").right, header.bottom - 1),
        "header-left-top": (header.x, header.y),
    }[where]


DRAGS = [
    ("header", 60, 40, "the header line"),
    ("move", -150, -80, 'the "Déplacement" button'),
    ("header-right-bottom", 40, -60, "the header line's right end, bottom row"),
    ("header-left-top", -25, 25, "the header line's left end, top row"),
]


def drag(scene, check, where, dx, dy, what):
    """Drags the main window from `where` by (dx, dy), checking it follows step by step and stays
    where it was dropped."""
    driver, layout = scene.driver, scene.layout
    from_x, from_y = scene.main_place()
    x, y = drag_start(layout, where)
    start_x, start_y = from_x + x, from_y + y
    driver.move(start_x, start_y)
    driver.press(1)
    try:
        # As a person does, the pointer goes once the move has begun: the loop starts from where
        # the pointer is then. The window follows it step by step.
        check(
            f"the main window's thread after a press on {what}",
            poll(lambda: scene.inspector.move_loop("Form1"), 10, want="moving"),
            "moving",
        )
        for step in range(1, 6):
            # Every distance is a multiple of 5, so every step is a whole number of pixels.
            step_x, step_y = dx * step // 5, dy * step // 5
            driver.move(start_x + step_x, start_y + step_y)
            want = (from_x + step_x, from_y + step_y)
            check(
                f"the window, dragged from {what} by step {step} of 5 on the way to ({dx}, {dy})",
                poll(lambda: place(scene), 5, want=want),
                want,
            )
    finally:
        driver.release(1)
    check(
        "the main window's thread after the button came up",
        poll(lambda: scene.inspector.move_loop("Form1"), 5, want="still"),
        "still",
    )
    # Released: the pointer goes on without it.
    driver.move(start_x + dx + 40, start_y + dy + 30)
    check(
        f"the window once the drag from {what} is over and the pointer went on",
        place(scene),
        (from_x + dx, from_y + dy),
    )
    check(
        f"the X window after the drag from {what}",
        driver.geometry("Form1"),
        (from_x + dx, from_y + dy, layout.width, layout.height),
    )


@pytest.mark.parametrize("where, dx, dy, what", DRAGS, ids=[row[0] for row in DRAGS])
def test_drag(scene, where, dx, dy, what):
    with scene.checks() as check:
        drag(scene, check, where, dx, dy, what)


def test_still_working_after_a_drag(scene):
    """A pick, a drag, and a copy where the window was left gives the colour picked before it."""
    picked = (300, 500)
    with scene.checks() as check:
        scene.open_picker()
        if not scene.pick(check, *picked, 1, scene.snapshot):
            return
        drag(scene, check, "move", 45, 35, 'the "Déplacement" button')
        colour = oracles.pattern_colour(*picked)
        copies_give(
            scene,
            check,
            f"after a pick on {picked} and a drag",
            [("copy_html", oracles.expected_copy("copy_html", colour))],
        )


# --- Help -------------------------------------------------------------------------------------------


def browsers(scene):
    """How many times the browser's stand-in was started."""
    return len(scene.launches(scene.record))


def paragraphs(text):
    """Paragraphs are separated by a blank line."""
    return len([part for part in text.split("\n\n") if part.split()])


def test_help(scene):
    before = browsers(scene)
    box, ok = scene.open_help_box(10)
    help_text = next((r.text for r in box if r.depth == 1 and r.cls == "Static" and r.text), "")
    with scene.checks() as check:
        check("the help box's class", box[0].cls, "#32770")
        check("the help text's first line", help_text[: len(HELP_FIRST_LINE)], HELP_FIRST_LINE)
        check("paragraphs in the help text", paragraphs(help_text), 5)
        check(
            f"browsers started over {WATCH_SECONDS} s with the help box open",
            stays(lambda: browsers(scene), before, WATCH_SECONDS),
            before,
        )
        scene.driver.click_at(*ok.centre)
        check("the help box after OK", poll(lambda: scene.window_state("Tintorel"), 10, want="hidden"), "hidden")
        check(
            "browsers started once the help box is closed",
            poll(lambda: browsers(scene), 20, want=before + 1),
            before + 1,
        )
        given = scene.launches(scene.record)[before:]
        check(
            "what the browser was given: the help page in the starting directory, quoted",
            given[0].decode("utf-8") if given else None,
            f'"{scene.start_dir_windows}\\Tintorel.html"',
        )
        # No failure box, and nothing else of the program's opened.
        check("the visible windows after the help, from the top", scene.visible_windows(), ["Form1", "TestPattern"])


def test_quit(scene):
    status = scene.quit()
    with scene.checks() as check:
        check('Tintorel\'s exit status after "Quitter"', status, 0)
        check('the visible windows after "Quitter"', scene.visible_windows(), ["TestPattern"])
