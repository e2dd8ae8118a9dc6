"""Careless input: the pointer thrown anywhere, every mouse button clicked on the main window and
in the open picker, double clicks, drags of the window, buttons held while a key closes the picker,
and keys of every kind (Alt and Ctrl combinations, function keys, the Windows and menu keys, Tab,
Enter, Escape, letters). Left out are the inputs that end or leave the program by design:
"Quitter" and Alt+F4 end it, "Aide" and "Site Internet" start other programs.

Two storms share the steps and what the scenario knows the program must show: a step on the main
window never changes the readouts; a closing of the picker changes them only if a button came up
on the lens, and then to the colour under the pointer. The program must still run, show no window
it should not, and keep the keyboard; at the end it must still answer and pick right.

- The rule storm (test_rule_storm) is a state machine: each step is one of the rules below with
  its arguments drawn, and after every closing of the picker, whatever was held or pressed, it
  makes a clean pick at a point of its own and checks the colour, the coordinates and that the
  keyboard is back in the main window. A failing sequence is shrunk to the shortest that still
  fails and printed as the steps that replay it (--hostile-replay=FILE). CI replays the fixed
  sequences of RULE_CASES; `scripts/stress` runs random ones (--hostile-examples=N
  --hostile-seed=S makes the same sequences again).
- The seeded storm (test_storm) replays, round by round, the seeds that once failed: a seed gives
  the same input every time (the timing may differ); --hostile-seeds=N,M runs others."""

import ast
import random
import sys
import time
from pathlib import Path

import pytest
import hypothesis
from hypothesis import HealthCheck, Phase, reject, settings
from hypothesis import strategies as st
from hypothesis.errors import HypothesisException
from hypothesis.stateful import RuleBasedStateMachine, precondition, rule, run_state_machine_as_test

from harness import oracles
from harness.layout import BUTTONS, read_layout
from harness.polling import poll
from harness.scene import ROOT

# Every seed that ever failed, with what it showed, then a few more. A failing sequence of the rule
# storm goes into RULE_CASES together with its fix.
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
    if "rule_run" in metafunc.fixturenames:
        runs = RuleRun.from_options(metafunc.config)
        metafunc.parametrize(
            "rule_run", [pytest.param(run, id=run.name, marks=pytest.mark.deadline(run.deadline())) for run in runs]
        )


@pytest.fixture(scope="module")
def scene(pattern_scene):
    return pattern_scene


def target_at(layout, x, y):
    """What a click at that window-relative point hits: "find", "handle" (a press there starts the
    window's move loop), "forbidden" (Aide, Site Internet, Quitter), "edge" (too near a boundary to
    say), or "other"."""
    toolbar, width, header = layout.rect("ToolBar1"), layout.button_width, layout.rect("Label3")
    # The coordinate labels overlap the header line's last rows.
    header_handle_bottom = min(layout.rect("L").y, layout.rect("L2").y) - 2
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
    if y <= header_handle_bottom and header.x + 1 <= x <= header.right - 2:
        return "handle"
    if y <= header.bottom + 1:
        return "edge"
    return "other"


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
        self.layout = scene.layout
        self.toolbar = self.layout.rect("ToolBar1")
        # The looks of the coordinates' texts seen so far, each way round (see check_coordinates).
        self.look_of_text, self.text_of_look = {}, {}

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
        for that: under Wine a press on the tip's border leaves no window active once the tip hides
        (docs/WINE.md, "A press on a toolbar's tip")."""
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
        return target_at(self.layout, x, y)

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
        """The seeded storm's drag: its moves and whether it ends with Escape drawn as always."""
        path, escape = [], False
        if button != 1:
            for _ in range(self.random.randrange(3)):
                px = self.random.randrange(self.scene.width - self.layout.width + 1) + x
                py = self.random.randrange(self.scene.height - self.layout.height + 1) + y
                path.append((px, py))
            escape = self.random.randrange(2) == 1
        self.drag_at(x, y, button, path, escape)

    def drag_at(self, x, y, button, path, escape):
        """A click where a press starts the window's move loop. With the left button the loop is
        seen while the button is down, and its release ends it with the window where it was.

        What the loop does once another button that began it comes up is the system's, and the two
        Wines differ (docs/WINE.md, "The move loop begun by another button than the left"). So after
        another button the person presses Escape: either way the window is where it began, in the
        order the program takes its input, with nothing to wait for. Then the person takes the
        window with the left button on the same spot: a press held begins the loop on both, and the
        window follows the pointer along `path` (points on the screen for the spot pressed) until
        it is dropped (release) or, with `escape`, put back. Where a burst of moves leaves it is the
        move loop's affair, so only this is checked: the loop ends, the window is whole on the
        screen and the program still answers. The pointer goes once the loop has begun, as a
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
        for px, py in path:
            self.driver.move(px, py)
            self.alive()
            aimed = (px - x, py - y)
        if escape:
            self.driver.key("Escape")
            aimed = (self.main_left, self.main_top)
        self.driver.release(1)
        self.alive()
        still = poll(lambda: self.scene.inspector.move_loop("Form1"), 5, want="still")
        self.check("the main window's thread after the drop", still, "still")
        if not path:
            place = poll(self.scene.main_place, 2, want=(self.main_left, self.main_top))
            self.check(f"the main window after a press and release on a handle at ({x}, {y})", place, aimed)
        placement = poll(self.main_window_placement, 2, want="whole on the screen")
        self.check(
            f"the main window, dragged after button {button} and last aimed at {aimed}",
            placement,
            "whole on the screen",
        )
        self.read_main_place()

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

    # --- After a closing of the picker ----------------------------------------------------------

    def after_closing(self, expected, what, pick_at):
        """The picker closed by `what`: it has gone, the readouts show `expected`, and the next
        opening behaves as the first: a clean pick on `pick_at` picks that point."""
        self.scene.close_picker(self.check, f"the picker after {what}", key=None)
        self.picker_open = False
        shown = self.scene.readouts()
        self.check(f"the readouts after {what}", shown, expected)
        self.readouts = shown
        self.clean_pick(*pick_at, after=what)

    def clean_pick(self, x, y, after):
        """A left click on the middle of "Chercher", the pointer put on (x, y) in the picker and a
        left click there: the readouts and the coordinates show that point, and the keyboard is
        back in the main window."""
        self.read_main_place()
        self.point_at(*self.layout.button("find").centre)
        self.driver.click(1)
        self.alive()
        state = poll(self.scene.picker_state, 5, want="shown")
        if not self.check(f'the picker after a click on "Chercher", after {after}', state, "shown"):
            return
        self.picker_open = True
        if not self.settle_pointer(x, y):
            self.check(f"the pointer, moved by a key in the picker, after {after}", self.driver.pointer(), (x, y))
            self.scene.close_picker(self.check, f"the picker after Escape, after {after}")
            self.picker_open = False
            return
        self.driver.click(1)
        self.alive()
        what = f"a clean pick on ({x}, {y}) after {after}"
        self.scene.close_picker(self.check, f"the picker after {what}", key=None)
        self.picker_open = False
        shown = self.scene.readouts()
        self.check(f"the readouts after {what}", shown, oracles.expected_readouts(oracles.pattern_colour(x, y)))
        self.readouts = shown
        self.check_coordinates(str(x + 5), str(y + 5), what)
        self.check(
            f"the window with the keyboard after {what}", poll(self.scene.foreground_title, 2, want="Form1"), "Form1"
        )

    def check_coordinates(self, x_text, y_text, what):
        """The coordinates are drawn straight onto the main panel, so no window holds their text:
        each box is read by its look. Both boxes are taken as wide, over the same panel, so a text
        looks the same in either and at every pick, and two texts look different: a box that looks
        as another text did shows that text."""
        if self.main_window_placement() != "whole on the screen":
            self.driver.note(f"the coordinates after {what} not read: the main window is partly off the screen")
            return
        places = [self.layout.text_area(area) for area in ("x", "y")]
        low, high = min(p.y for p in places), max(p.bottom for p in places)
        region = (self.main_left + places[0].x, self.main_top + low, places[-1].right - places[0].x, high - low)
        screen, still = self.scene.settled_screen(region, seconds=5)
        self.check(f"the coordinates after {what}, drawn and still", still, True)
        for name, place, text in zip(("horizontal", "vertical"), places, (x_text, y_text)):
            look = screen.region(self.main_left + place.x, self.main_top + place.y, place.width, place.height).tobytes()
            self.check(
                f"the {name} coordinate after {what}: the text it looks like", self.text_of_look.get(look, text), text
            )
            known = self.look_of_text.setdefault(text, look)
            self.check(
                f'the {name} coordinate after {what}: "{text}" looks as at its first showing', known == look, True
            )
            self.text_of_look.setdefault(look, text)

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
        restart(scene)
        with scene.checks() as check:
            Storm(scene, seed, check).run(rounds)
    finally:
        scene.context = before


def restart(scene):
    if scene.tintorel is not None:
        scene.stop_program(scene.tintorel, "Form1")
    scene.start_tintorel()


# --- The rule storm ------------------------------------------------------------------------------

SCREEN = (1280, 800)  # the scene's, as the strategies must know it before it exists
LAYOUT = read_layout(ROOT)
FIND = LAYOUT.button("find")


def screen_points():
    return st.tuples(st.integers(0, SCREEN[0] - 1), st.integers(0, SCREEN[1] - 1))


def window_points(*targets):
    """Points relative to the main window where a click hits one of `targets` (see target_at)."""
    points = st.tuples(st.integers(0, LAYOUT.width - 1), st.integers(0, LAYOUT.height - 1))
    return points.filter(lambda point: target_at(LAYOUT, *point) in targets)


# A drag's button, the places the window is taken to (its top-left corner, whole on the screen) and
# whether Escape puts it back: with the left button the drop is checked where it began.
DRAGS = st.one_of(
    st.tuples(st.just(1), st.just(()), st.just(False)),
    st.tuples(
        st.sampled_from([2, 3]),
        st.lists(
            st.tuples(st.integers(0, SCREEN[0] - LAYOUT.width), st.integers(0, SCREEN[1] - LAYOUT.height)), max_size=2
        ).map(tuple),
        st.booleans(),
    ),
)
BUTTON_SETS = st.lists(st.integers(1, 3), unique=True, max_size=3).map(tuple)


class StormMachine(RuleBasedStateMachine):
    """The storm as rules: each step one input or a few that go together, on a freshly started
    program. Every failed check stops the sequence at once, so that the shortest one is the input
    up to the first thing wrong."""

    def __init__(self, scene, name, run=None):
        super().__init__()
        self.scene = scene
        self.name = name
        self.run = run
        self.steps = self.closings = 0
        scene.context = f"rule storm {name}, before its first step"
        restart(scene)
        if SCREEN != (scene.width, scene.height):
            scene.fail(f"the screen of the rule storm: got {scene.width} x {scene.height}, want {SCREEN}")
        self.storm = Storm(scene, name, self.check)
        self.storm.read_main_place()
        self.check("the readouts at start-up", scene.readouts(), self.storm.readouts)

    def check(self, what, got, want, op="=="):
        self.scene.expect(what, got, want, op)
        return True

    def begin(self, what):
        """Each step begins with a look at what the one before left on the screen."""
        self.storm.expect_only_known_windows()
        self.steps += 1
        self.scene.context = f"rule storm {self.name}, step {self.steps}, {what}"
        self.scene.driver.note(f"--- {self.scene.context}")
        self.storm.round = self.steps

    # --- The main window -------------------------------------------------------------------------

    @precondition(lambda self: not self.storm.picker_open)
    @rule(point=screen_points())
    def wander(self, point):
        self.begin(f"the pointer to {point}")
        self.storm.driver.move(*point)
        self.storm.alive()

    @precondition(lambda self: not self.storm.picker_open)
    @rule(key=st.sampled_from(MOVING_KEYS + OTHER_KEYS + CLOSING_KEYS))
    def key(self, key):
        self.begin(f"the key {key} on the main window")
        self.storm.driver.key(key)
        self.storm.alive()
        self.storm.menu_may_be_open = True

    @precondition(lambda self: not self.storm.picker_open)
    @rule(point=window_points("other", "find"), button=st.integers(1, 3), double=st.booleans())
    def click(self, point, button, double):
        """A click anywhere on the main window but its drag handles; a left click on "Chercher"
        opens the picker."""
        self.begin(f"a {'double ' if double else ''}click with button {button} on the main window at {point}")
        self.storm.read_main_place()
        if target_at(LAYOUT, *point) == "find" and button == 1:
            self.storm.open_picker(*point)
        else:
            self.storm.click_main_window_at(*point, button, 2 if double else 1)

    @precondition(lambda self: not self.storm.picker_open)
    @rule(point=window_points("handle"), drag=DRAGS)
    def drag(self, point, drag):
        button, places, escape = drag
        self.begin(f"a drag with button {button} from {point} to {places}{', put back' if escape else ''}")
        self.storm.read_main_place()
        self.storm.drag_at(*point, button, [(x + point[0], y + point[1]) for x, y in places], escape)

    @precondition(lambda self: not self.storm.picker_open)
    @rule()
    def look(self):
        """The picker closed all along: nothing picked, and the keyboard with the main window."""
        self.begin("a look at the main window")
        self.storm.check_after_main_round()

    @precondition(lambda self: not self.storm.picker_open)
    @rule(point=st.tuples(st.integers(FIND.x + 2, FIND.right - 3), st.integers(FIND.y + 2, FIND.bottom - 3)))
    def open_picker(self, point):
        self.begin(f'a left click on "Chercher" at {point}')
        self.storm.read_main_place()
        self.storm.open_picker(*point)

    # --- The open picker -------------------------------------------------------------------------

    @precondition(lambda self: self.storm.picker_open)
    @rule(point=screen_points())
    def wander_in_picker(self, point):
        self.begin(f"the pointer to {point} in the picker")
        self.storm.driver.move(*point)
        self.storm.alive()

    @precondition(lambda self: self.storm.picker_open)
    @rule(key=st.sampled_from(MOVING_KEYS + OTHER_KEYS))
    def key_in_picker(self, key):
        self.begin(f"the key {key} in the picker")
        self.storm.driver.key(key)
        self.storm.alive()

    @precondition(lambda self: self.storm.picker_open)
    @rule(
        key=st.sampled_from(CLOSING_KEYS),
        held=BUTTON_SETS,
        path=st.lists(screen_points(), max_size=2).map(tuple),
        release_at=screen_points(),
        pick_at=screen_points(),
    )
    def close_by_key(self, key, held, path, release_at, pick_at):
        """The buttons `held` pressed over the lens, the pointer along `path`, then `key` closes
        the picker with them still down; they come up at `release_at`, after it has gone. Nothing
        is picked."""
        what = f"{key} with button(s) {list(held)} held" if held else key
        self.begin(f"the picker closed by {what}")
        driver = self.storm.driver
        for button in held:
            driver.press(button)
        for point in path:
            driver.move(*point)
        driver.key(key)
        self.storm.alive()
        self.scene.close_picker(self.check, f"the picker after {what}", key=None)
        driver.move(*release_at)
        for button in held:
            driver.release(button)
        self.storm.alive()
        after = what + (f", released at {release_at}" if held else "")
        self.closings += 1
        self.storm.after_closing(self.storm.readouts, after, pick_at)

    @precondition(lambda self: self.storm.picker_open)
    @rule(point=screen_points(), button=st.integers(1, 3), pick_at=screen_points())
    def pick_by_click(self, point, button, pick_at):
        self.begin(f"a pick by a click with button {button} on {point}")
        if not self.storm.settle_pointer(*point):
            self.check("the pointer, moved by a key in the open picker", self.storm.driver.pointer(), point)
        self.storm.driver.click(button)
        self.storm.alive()
        expected = oracles.expected_readouts(oracles.pattern_colour(*point))
        self.closings += 1
        self.storm.after_closing(expected, f"a click with button {button} on {point}", pick_at)

    @precondition(lambda self: self.storm.picker_open)
    @rule(
        buttons=BUTTON_SETS.filter(bool),
        path=st.lists(screen_points(), min_size=1, max_size=3).map(tuple),
        pick_at=screen_points(),
    )
    def pick_by_drag(self, buttons, path, pick_at):
        """The `buttons` pressed, the pointer along `path`, and the buttons released there one
        after the other: the first release picks; the others come after the picker has gone and
        pick nothing."""
        self.begin(f"a pick by a drag with button(s) {list(buttons)} along {list(path)}")
        driver = self.storm.driver
        for button in buttons:
            driver.press(button)
        for point in path:
            driver.move(*point)
        for button in buttons:
            driver.release(button)
        self.storm.alive()
        expected = oracles.expected_readouts(oracles.pattern_colour(*path[-1]))
        self.closings += 1
        self.storm.after_closing(expected, f"a drag with button(s) {list(buttons)} released on {path[-1]}", pick_at)

    def note_failure(self):
        if self.run is not None and self.run.failed is None:
            self.run.failed = time.monotonic() - self.run.started
            print(f"hostile: rule storm {self.name}, first failed at step {self.steps}, {self.run.failed:.0f} s in")

    def teardown(self):
        ending = sys.exc_info()[0]
        if ending is not None:
            # The library ends a sequence with an exception of its own too (the data used up).
            failed = issubclass(ending, Exception) and not issubclass(ending, HypothesisException)
            if failed:
                self.note_failure()
            return  # a step failed: its report says all, and the next example starts the program anew
        if self.run is not None and self.run.failed is None and self.steps < SHORTEST_SEQUENCE:
            # The library begins with the shortest sequences it can make, a step each: as many
            # program starts for nothing. It stops making them once five in a row are refused.
            # Once a sequence has failed none is refused: a failure that comes only now and then
            # would make the library take a refusal for a changed test.
            reject()
        self.scene.context = f"rule storm {self.name}, after {self.steps} steps"
        try:
            if self.storm.picker_open:
                self.scene.close_picker(self.check, "the picker after Escape, after the storm")
                self.storm.picker_open = False
            self.storm.after_the_storm()
        except Exception:
            self.note_failure()
            raise
        print(f"hostile: rule storm {self.name}, {self.steps} steps, {self.closings} closings of the picker")


# CI's fixed set: sequences of the rule storm, each replayed as written on every run, as the storm
# prints them. A random run's first sequences are the shortest the library can make (a step or
# two each), so CI runs these instead: the same input on every version of the library. A sequence
# that once failed goes here with its fix.
RULE_CASES = {
    # Buttons held while a key closes the picker, each released after it has gone, anywhere. The
    # hidden picker kept the mouse: a quick release still picked where it came up, a later one
    # left the next click on "Chercher" to pick at once, at the button's own place. The storm's
    # shortest: state.open_picker(point=(97, 72)), then state.close_by_key(held=(1,),
    # key='Return', path=(), pick_at=(0, 0), release_at=(0, 0)).
    "held-across-closing-keys": """
        state.open_picker(point=(110, 80))
        state.close_by_key(held=(1,), key='Escape', path=(), release_at=(640, 400), pick_at=(100, 200))
        state.open_picker(point=(100, 75))
        state.close_by_key(held=(3,), key='Return', path=(), release_at=(700, 420), pick_at=(1279, 799))
        state.open_picker(point=(120, 88))
        state.close_by_key(held=(2,), key='KP_Enter', path=((300, 300),), release_at=(0, 0), pick_at=(255, 256))
        state.open_picker(point=(110, 80))
        state.close_by_key(held=(1, 3), key='shift+Escape', path=((700, 500),), release_at=(1000, 100), pick_at=(640, 400))
        state.open_picker(point=(110, 80))
        state.close_by_key(held=(3, 2), key='alt+Return', path=(), release_at=(5, 5), pick_at=(256, 0))
        state.open_picker(point=(110, 80))
        state.pick_by_drag(buttons=(3, 1), path=((500, 300), (420, 610)), pick_at=(5, 790))
        state.look()
    """,
    # Menus, double clicks, drags by either handle with every button, then picks with the other
    # buttons and a closing with nothing held.
    "main-window-then-picks": """
        state.key(key='Menu')
        state.click(point=(300, 60), button=1, double=True)
        state.key(key='shift+F10')
        state.click(point=(150, 80), button=3, double=False)
        state.drag(point=(296, 80), drag=(3, ((10, 20), (800, 600)), False))
        state.drag(point=(60, 3), drag=(1, (), False))
        state.drag(point=(296, 80), drag=(2, ((400, 300),), True))
        state.click(point=(100, 80), button=2, double=False)
        state.look()
        state.click(point=(110, 85), button=1, double=False)
        state.key_in_picker(key='ctrl+Right')
        state.wander_in_picker(point=(1279, 0))
        state.pick_by_click(point=(0, 799), button=2, pick_at=(256, 255))
        state.open_picker(point=(100, 75))
        state.close_by_key(held=(), key='ctrl+Escape', path=(), release_at=(0, 0), pick_at=(333, 222))
        state.look()
    """,
}

RANDOM_STEPS = 30  # the most steps of a random sequence
SHORTEST_SEQUENCE = 2  # steps: a random sequence with fewer passes for none
SECONDS_A_STEP = 8  # the most a step's checks wait for, for the run's deadline
SHRINK_SECONDS = 300  # the library stops shrinking after five minutes


class RuleRun:
    """A run of the rule storm: the steps of one sequence replayed (`name`, `steps`), or `examples`
    random sequences from `seed`, then the shortest failing one found, if any."""

    def __init__(self, name, steps=None, examples=0, seed_value=None):
        self.name, self.steps, self.examples, self.seed = name, steps, examples, seed_value
        self.started = self.failed = None

    @staticmethod
    def from_options(config):
        """CI's fixed set unless the command line asks for a replay or for random sequences."""
        if config.getoption("hostile_replay"):
            path = Path(config.getoption("hostile_replay"))
            return [RuleRun(f"replay-{path.name}", read_steps(path))]
        examples = config.getoption("hostile_examples")
        if examples:
            given = config.getoption("hostile_seed")
            chosen = given if given is not None else random.SystemRandom().randrange(2**32)
            return [RuleRun(f"seed{chosen}-examples{examples}", examples=examples, seed_value=chosen)]
        return [RuleRun(name, parse_steps(text)) for name, text in RULE_CASES.items()]

    def deadline(self):
        if self.steps is not None:
            return 60 + SECONDS_A_STEP * len(self.steps)
        return 60 + (self.examples + 1) * (10 + RANDOM_STEPS * SECONDS_A_STEP) + SHRINK_SECONDS

    def run(self, scene):
        if self.steps is not None:
            replay(scene, self.name, self.steps)
            return
        self.started = time.monotonic()
        print(
            f"hostile: rule storm, seed {self.seed}: pytest test_hostile.py -k test_rule_storm "
            f"--hostile-examples={self.examples} --hostile-seed={self.seed} repeats its input"
        )
        # The number of sequences bounds the run: the library takes a sequence's input from its
        # seed alone, and a run cut short by the clock would not be the same run again.
        run_state_machine_as_test(
            hypothesis.seed(self.seed)(lambda: StormMachine(scene, self.name, self)),
            settings=settings(
                max_examples=self.examples,
                stateful_step_count=RANDOM_STEPS,
                database=None,
                deadline=None,
                suppress_health_check=list(HealthCheck),
                report_multiple_bugs=False,
                phases=[Phase.generate, Phase.shrink],
            ),
        )


def read_steps(path):
    return parse_steps(Path(path).read_text())


def parse_steps(text):
    """The steps of a sequence as the rule storm prints it ("state.close_by_key(held=(1,), ...)"),
    one a line, each as (rule, arguments); other lines, the pytest margin and the first and last
    ("state = StormMachine()", "state.teardown()") are passed over."""
    steps = []
    for line in text.splitlines():
        text = line.strip()
        if text.startswith("E "):
            text = text[1:].strip()
        if not text.startswith("state.") or text == "state.teardown()":
            continue
        call = ast.parse(text, mode="eval").body
        steps.append((call.func.attr, {word.arg: ast.literal_eval(word.value) for word in call.keywords}))
    return steps


def replay(scene, name, steps):
    """Runs the steps as written, each rule as the storm would, on a freshly started program."""
    machine = StormMachine(scene, name)
    try:
        for rule_name, arguments in steps:
            getattr(machine, rule_name)(**arguments)
    finally:
        machine.teardown()


def test_rule_storm(scene, rule_run):
    before = scene.context
    try:
        rule_run.run(scene)
    finally:
        scene.context = before
