"""Careless input: the pointer thrown anywhere, every mouse button clicked on the main window and
in the open picker, double clicks, drags of the window, and keys of every kind (Alt and Ctrl
combinations, function keys, the Windows and menu keys, Tab, Enter, Escape, letters). Left out are
the inputs that end or leave the program by design: "Quitter" and Alt+F4 end it, "Aide" and "Site
Internet" start other programs.

The input comes in rounds, each random within itself, after which the scenario knows what the
program must show: a round on the main window never changes the readouts; a round in the picker
changes them only if it ends with a button coming up on the lens, and then to the colour under the
pointer. After every round the program must still run, show no window it should not, and keep the
keyboard; after the storm it must still answer and pick right.

CI runs a fixed list of seeds; `scripts/stress` runs fresh ones. A seed gives the same input every
time (the timing may differ): pytest tests/e2e/test_hostile.py --hostile-seeds=N repeats one."""

import random

import pytest

from harness import oracles
from harness.layout import BUTTONS
from harness.polling import poll

# Every seed that ever failed, with what it showed, then a few more. A seed that fails goes here
# together with its fix.
KNOWN_SEEDS = [
    44141767,  # "inspect.exe lost the main window" after a right-button release closed the picker
    283943288,  # a click after a menu closed went to the control that kept the mouse
    290878726,  # the same: a left click on "Chercher" did not open the picker
    2045315828,  # a press on a toolbar tip's border activated the tip; once it hid, no window was active
    723281314,  # a press on "Déplacement" just after a drag there came as a double click, and was ignored
    20261216,
    5,
]
ROUNDS = 40

MOVING_KEYS = [
    "Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next", "ctrl+Left", "ctrl+Right", "ctrl+Up",
    "ctrl+Down", "ctrl+Home", "ctrl+End", "ctrl+Prior", "ctrl+Next", "shift+Left", "alt+Down",
]  # fmt: skip
OTHER_KEYS = [
    "a", "z", "q", "x", "1", "space", "BackSpace", "Delete", "Insert", "Tab", "shift+Tab", "ctrl+Tab", "Alt_L",
    "Control_R", "F1", "F2", "F3", "F5", "F6", "F10", "F11", "F12", "shift+F10", "Menu", "super", "super+e",
    "super+r", "alt+a", "alt+x", "alt+space", "alt+Tab", "alt+F", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+z",
]  # fmt: skip
# With any modifier, Enter and Escape are still Enter and Escape: they close the picker, so rounds
# in the picker take them only last.
CLOSING_KEYS = ["Return", "Escape", "KP_Enter", "ctrl+Escape", "shift+Escape", "alt+Return"]
OURS = ("Form1", "TestPattern")


def pytest_generate_tests(metafunc):
    if "seed" in metafunc.fixturenames:
        given = metafunc.config.getoption("hostile_seeds")
        seeds = [int(seed) for seed in given.split(",")] if given else KNOWN_SEEDS
        metafunc.parametrize("seed", seeds)


@pytest.fixture(scope="module")
def scene(pattern_scene):
    return pattern_scene


class Storm:
    """One seed's storm on a freshly started program, with the state the scenario keeps."""

    def __init__(self, scene, seed, check):
        self.scene = scene
        self.driver = scene.driver
        self.check = check
        self.seed = seed
        self.random = random.Random(seed)
        self.round = 0
        self.picker_open = False
        # Keys (the menu key, Shift+F10) and right clicks may open the edit's context menu. Under
        # Wine a button event that reaches X while a popup menu's window is going away goes to that
        # window, which Wine has already forgotten, and is dropped: a lost release leaves the
        # control that got the press holding the mouse, a lost press is a click that never
        # happened. So the storm never clicks while a menu may be open or closing: such a menu is
        # closed with Escape first, and the click waits until it has gone.
        self.menu_may_be_open = False
        self.readouts = ["0"] * 8
        self.main_left = self.main_top = 0
        layout = scene.layout
        self.layout = layout
        self.toolbar = layout.rect("ToolBar1")
        self.header = layout.rect("Label3")
        # The coordinate labels overlap the header line's last rows.
        self.header_handle_bottom = min(layout.rect("L").y, layout.rect("L2").y) - 2

    # --- Record and look -------------------------------------------------------------------------

    def alive(self):
        if not self.scene.tintorel.running():
            self.scene.fail(f"Tintorel ended ({self.scene.tintorel.fate()}); round {self.round}")

    def read_main_place(self):
        self.main_left, self.main_top = self.scene.main_place()

    def main_window_placement(self):
        left, top = self.scene.main_place()
        if 0 <= left and 0 <= top and left + self.layout.width <= self.scene.width:
            if top + self.layout.height <= self.scene.height:
                return "whole on the screen"
        return f"at ({left}, {top}), partly off the screen"

    def visible_menus(self):
        return len([w for w in self.scene.inspector.windows() if w.visible and w.cls == "#32768"])

    def close_menus(self):
        if not self.menu_may_be_open:
            return
        self.driver.key("Escape")
        self.check("the menus shown after Escape", poll(self.visible_menus, 2, want=0), 0)
        self.menu_may_be_open = False

    def expect_only_known_windows(self):
        """Every visible top-level window must be one of ours or the desktop: the main window, the
        picker when it is open, a tooltip of the toolbar, a menu. Any other (a message box for an
        exception that got out) is a fault; it is answered with Enter so the storm goes on."""
        unknown = [
            f'{w.cls} "{w.text}"'
            for w in self.scene.inspector.windows()
            if w.visible
            and w.text not in OURS
            and not (self.picker_open and w.text == "Form2")
            and w.cls not in ("tooltips_class32", "#32768")
        ]
        if unknown:
            box = self.scene.inspector.tree("Tintorel") or []
            said = " ".join(r.text for r in box[1:] if r.text)
            unknown.append(f'saying "{said}"' if said else "")
        if not self.check("visible windows beside ours", [u for u in unknown if u], []):
            self.driver.key("Return")

    # --- Clicks on the main window ---------------------------------------------------------------

    def tooltip_at(self, x, y):
        """The rectangle of a visible tooltip over the screen point (x, y), else None."""
        for w in self.scene.inspector.windows():
            if w.visible and w.cls == "tooltips_class32":
                if w.left <= x < w.left + w.width and w.top <= y < w.top + w.height:
                    return (w.left, w.top, w.width, w.height)
        return None

    def point_at(self, x, y):
        """Moves the pointer to a point relative to the main window, ready for a press there. A
        toolbar's tip shows below the pointer, over the button's lower rows, so a point lower on the
        same button may lie under it; a person sees it go as the pointer reaches it. The press waits
        for that: Wine gives a press on the tip's one-pixel border, where its window procedure does
        not hide it (dlls/comctl32/tooltips.c:2237-2244 in Wine 8), to the default handling, which
        activates the tip (dlls/win32u/defwnd.c:2546-2556); the tip hides a moment later, as the
        pointer is over no tool (tooltips.c:2026-2034), and with it gone Wine 8 makes the desktop
        the foreground window (dlls/winex11.drv/event.c:856-862): the press that was to take the
        window finds it inactive, and the keyboard is nowhere."""
        self.driver.move(self.main_left + x, self.main_top + y)
        tooltip = self.tooltip_at(self.main_left + x, self.main_top + y)
        if tooltip is None:
            return
        self.driver.note(f"a tooltip at {tooltip} under the pointer: waited for it to go")
        covered = poll(lambda: self.tooltip_at(self.main_left + x, self.main_top + y), 2, want=None)
        self.check(f"a tooltip over ({x}, {y}) on the main window, the pointer there", covered, None)

    def click_main_window_at(self, x, y, button, repeat=1):
        """A click at a point relative to the main window, with no menu open or closing; a right
        click may open one."""
        self.close_menus()
        self.point_at(x, y)
        self.driver.click(button, repeat)
        self.alive()
        if button == 3:
            self.menu_may_be_open = True

    def classify(self, x, y):
        """What a click at that window-relative point hits: "find", "handle" (a press there starts
        the window's move loop), "forbidden" (Aide, Site Internet, Quitter), "edge" (too near a
        boundary to say), or "other"."""
        toolbar, width = self.toolbar, self.layout.button_width
        if toolbar.y <= y < toolbar.bottom and toolbar.x <= x < toolbar.right:
            index = (x - toolbar.x) // width
            left = toolbar.x + width * index
            if x <= left + 1 or x >= left + width - 2:
                return "edge"
            what = BUTTONS[index]
            return {"find": "find", "move": "handle", "help": "forbidden", "web_site": "forbidden"}.get(
                what, "forbidden" if what == "quit" else "other"
            )
        if toolbar.y - 2 <= y <= toolbar.bottom + 1 and x >= toolbar.x - 2:
            return "edge"
        if y <= self.header_handle_bottom and self.header.x + 1 <= x <= self.header.right - 2:
            return "handle"
        if y <= self.header.bottom + 1:
            return "edge"
        return "other"

    def choose_click_point(self):
        """Half the points are on the toolbar, where most of what can happen is; none is on a
        button that ends or leaves the program, nor too near a boundary to say."""
        on_toolbar = self.random.randrange(2)
        while True:
            if on_toolbar:
                x = self.toolbar.x + self.random.randrange(self.toolbar.width)
                y = self.toolbar.y + self.random.randrange(self.toolbar.height)
            else:
                x, y = self.random.randrange(self.layout.width), self.random.randrange(self.layout.height)
            target = self.classify(x, y)
            if target not in ("forbidden", "edge"):
                return x, y, target

    def random_point(self):
        return self.random.randrange(self.scene.width), self.random.randrange(self.scene.height)

    # --- A round on the main window --------------------------------------------------------------

    def wander(self):
        self.driver.move(*self.random_point())
        self.alive()

    def press_any_key(self):
        self.driver.key(self.random.choice(MOVING_KEYS + OTHER_KEYS + CLOSING_KEYS))
        self.alive()
        self.menu_may_be_open = True

    def drag_by_handle(self, x, y, button):
        """A click where a press starts the window's move loop. With the left button the loop is
        seen while the button is down, and its release ends it with the window where it was.

        What the loop does once another button that began it comes up is the system's, and the two
        Wines differ. Wine 8 ends it only on a left button's release, Return or Escape
        (dlls/win32u/defwnd.c:783-791): the window follows the pointer until it is dropped. Wine 10
        also ends it at the first message it hands on (a timer, a paint, that release) once the
        left button is up (dlls/win32u/defwnd.c:782-797, its check that a window procedure ate the
        WM_LBUTTONUP), so there the loop is over within a fraction of a second, and whether it
        began cannot be seen from outside. So after another button the person presses Escape, which ends Wine 8's loop
        with the window put back and, under Wine 10, reaches the main window, which ignores it:
        either way the window is where it began, in the order the program takes its input, with
        nothing to wait for. (A left press while Wine 8's loop still runs would reach the program,
        whose own move loop inside the other one clears the thread's move flag as it ends while
        the outer loop goes on: no state to check.) Then the person takes the window with the left
        button on the same spot: a press held begins the loop on both, and the window follows the
        pointer until it is dropped (release) or put back (Escape). Where a burst of moves leaves it
        is the move loop's affair, so only this is checked: the loop ends, the window is whole on
        the screen and the program still answers. The pointer goes once the loop has begun, as a
        person's does: before, a drop would be a click on the desktop behind, which would come in
        front."""
        self.close_menus()
        self.point_at(x, y)
        if button != 1:
            self.driver.click(button)
            self.driver.key("Escape")
            self.alive()
        self.driver.press(1)
        self.alive()
        moving = poll(lambda: self.scene.inspector.move_loop("Form1"), 5, want="moving")
        held = "the left button held" + ("" if button == 1 else f" after a click with button {button} and Escape")
        if not self.check(f"the main window's thread with {held} on a handle at ({x}, {y})", moving, "moving"):
            self.driver.release(1)
            return
        aimed = (self.main_left, self.main_top)
        moves = 0 if button == 1 else self.random.randrange(3)
        for _ in range(moves):
            px = self.random.randrange(self.scene.width - self.layout.width + 1) + x
            py = self.random.randrange(self.scene.height - self.layout.height + 1) + y
            self.driver.move(px, py)
            self.alive()
            aimed = (px - x, py - y)
        if button != 1 and self.random.randrange(2) == 1:
            self.driver.key("Escape")
            aimed = (self.main_left, self.main_top)
        self.driver.release(1)
        self.alive()
        still = poll(lambda: self.scene.inspector.move_loop("Form1"), 5, want="still")
        self.check("the main window's thread after the drop", still, "still")
        if moves == 0:
            place = poll(self.scene.main_place, 2, want=(self.main_left, self.main_top))
            self.check(f"the main window after a press and release on a handle at ({x}, {y})", place, aimed)
        placement = poll(self.main_window_placement, 2, want="whole on the screen")
        self.check(
            f"the main window, dragged after button {button} and last aimed at {aimed}",
            placement,
            "whole on the screen",
        )

    def open_picker(self, x, y):
        """A left click on "Chercher" at that window-relative point opens the picker."""
        self.click_main_window_at(x, y, 1)
        state = poll(self.scene.picker_state, 5, want="shown")
        self.picker_open = self.check('the picker after a left click on "Chercher"', state, "shown")

    def click_main_window(self):
        """A click of any button on the main window; False when it ended the round, having opened
        the picker or started a drag."""
        x, y, target = self.choose_click_point()
        button = self.random.randrange(3) + 1
        if target == "find" and button == 1:
            self.open_picker(x, y)
            return False
        if target == "handle":
            self.drag_by_handle(x, y, button)
            return False
        if target == "find":
            self.click_main_window_at(x, y, button)
        else:
            # Now and then a double click.
            self.click_main_window_at(x, y, button, 2 if self.random.randrange(4) == 0 else 1)
        return True

    def main_round(self):
        """A few steps at random. Clicks stay on the main window: one on the desktop behind would
        bring that window in front of the program, which is right but ends the scenario's reach.
        The round ends early when a click opens the picker or starts a drag; half of the others
        end by opening the picker."""
        self.read_main_place()
        for _ in range(self.random.randrange(8) + 2):
            step = self.random.randrange(10)
            if step < 3:
                self.wander()
            elif step < 6:
                self.press_any_key()
            elif not self.click_main_window():
                return
        if self.random.randrange(2) == 0:
            find = self.layout.button("find")
            x = find.x + 2 + self.random.randrange(find.width - 4)
            self.open_picker(x, find.y + 2 + self.random.randrange(find.height - 4))

    def check_after_main_round(self):
        """With the picker still closed, nothing picked, and the main window has the keyboard once
        the last input (an activation, a menu closing) is done. A menu may be open: closed first."""
        self.close_menus()
        shown = self.scene.readouts()
        self.check("the readouts, the picker closed all along", shown, self.readouts)
        self.readouts = shown
        self.check("the window with the keyboard", poll(self.scene.foreground_title, 2, want="Form1"), "Form1")

    # --- A round in the picker -------------------------------------------------------------------

    def settle_pointer(self, x, y):
        """Puts the pointer on (x, y) through a key: it is there only once the picker has handled
        every key before it, so a key still queued cannot move it away from the point clicked."""
        for _ in range(5):
            if x <= self.scene.width - 9:
                self.driver.move(x + 8, y)
                self.driver.key("Home")
            else:
                self.driver.move(x - 8, y)
                self.driver.key("End")
            self.alive()
            if poll(self.driver.pointer, 1, want=(x, y), interval=0.01) == (x, y):
                return True
        return False

    def picker_round(self):
        """The pointer wanders and keys are pressed, none that closes the picker; then it ends with
        a closing key, a click on the lens or a drag across the picker released on the lens. Then
        the picker must have gone and the readouts show what was picked, if anything."""
        expected = self.readouts
        for _ in range(self.random.randrange(8) + 2):
            if self.random.randrange(2) == 0:
                self.wander()
            else:
                self.driver.key(self.random.choice(MOVING_KEYS + OTHER_KEYS))
                self.alive()
        ending = self.random.randrange(3)
        button = self.random.randrange(3) + 1
        x, y = self.random_point()
        if ending != 0 and not self.settle_pointer(x, y):
            self.check("the pointer, moved by a key in the open picker", self.driver.pointer(), (x, y))
            ending = 0
        if ending == 0:
            self.driver.key(self.random.choice(CLOSING_KEYS))
        elif ending == 1:
            self.driver.click(button)
            expected = oracles.expected_readouts(oracles.pattern_colour(x, y))
        else:
            self.driver.press(button)
            for _ in range(self.random.randrange(3) + 1):
                x, y = self.random_point()
                self.driver.move(x, y)
            self.driver.release(button)
            expected = oracles.expected_readouts(oracles.pattern_colour(x, y))
        self.alive()
        self.scene.close_picker(self.check, "the picker at the end of the round", key=None)
        self.picker_open = False
        shown = self.scene.readouts()
        self.check("the readouts", shown, expected)
        self.readouts = shown
        return ending != 0

    # --- The storm -------------------------------------------------------------------------------

    def run(self, rounds):
        self.check("the readouts at start-up", self.scene.readouts(), self.readouts)
        picks = picker_rounds = 0
        for self.round in range(1, rounds + 1):
            self.scene.context = (
                f"seed {self.seed}, round {self.round}, picker {'open' if self.picker_open else 'closed'}"
            )
            self.driver.note(f"--- {self.scene.context}")
            if self.picker_open:
                picks += self.picker_round()
                picker_rounds += 1
            else:
                self.main_round()
                if not self.picker_open:
                    self.check_after_main_round()
            self.expect_only_known_windows()
        self.scene.context = f"seed {self.seed}, after {rounds} rounds"
        print(f"hostile: seed {self.seed}, {rounds} rounds, {picker_rounds} in the picker, {picks} of them picks")
        if self.picker_open:
            self.scene.close_picker(self.check, "the picker after Escape, after the storm")
        self.after_the_storm()

    def after_the_storm(self):
        """Still answering (within the inspector's bounded wait) and still picking right."""
        self.check("Tintorel after the storm", self.scene.tintorel.fate(), "its process still running")
        self.check("the main window's readouts after the storm", self.scene.readouts(), self.readouts)
        self.close_menus()
        self.driver.click_at(*self.scene.button_centre("find"))
        if not poll(self.scene.picker_shown, 5):
            self.scene.fail('the picker after the storm: got none shown after a click on "Chercher", want it shown')
        self.settle_pointer(333, 222)
        self.check("the pointer, moved by a key in the picker after the storm", self.driver.pointer(), (333, 222))
        self.driver.click(1)
        self.check(
            "the picker after a click on the lens after the storm",
            poll(self.scene.picker_state, 5, want="hidden"),
            "hidden",
        )
        want = oracles.expected_readouts(oracles.pattern_colour(333, 222))
        self.check("the readouts after a pick on (333, 222) after the storm", self.scene.readouts(), want)
        self.check("the visible windows after the storm", self.scene.visible_windows(), list(OURS))
        self.check("Tintorel at the end", self.scene.tintorel.fate(), "its process still running")


@pytest.mark.deadline(240)
def test_storm(scene, seed, request):
    rounds = request.config.getoption("hostile_rounds") or ROUNDS
    # Each seed's failures say that seed, also those of its start, and leave no label to the next.
    before = scene.context
    scene.context = f"seed {seed}, before its first round"
    try:
        if scene.tintorel is not None:
            scene.stop_program(scene.tintorel, "Form1")
        scene.start_tintorel()
        with scene.checks() as check:
            Storm(scene, seed, check).run(rounds)
    finally:
        scene.context = before
