"""One scenario's world: its display, Wine prefix, X driver and inspector, the programs it starts,
and the steps every scenario takes on the program (start it, click its buttons, read its readouts,
open the picker and pick)."""

import dataclasses
import os
import shutil
import tempfile
import time
from pathlib import Path

from . import oracles
from .display import Display
from .explain import Checks, Explainer, ScenarioFailure, compare
from .inspector import Inspector
from .layout import READOUTS, read_layout
from .polling import poll, settled
from .window_watch import WindowWatch
from .wine import WineSession
from .xdriver import XDriver


ROOT = Path(__file__).resolve().parents[3]  # the source tree


class ProgramsMissing(RuntimeError):
    pass


@dataclasses.dataclass
class Paths:
    """The source tree and the Windows programs the scenarios run, as Linux paths."""

    root: Path
    build: Path

    def exe(self, name):
        if name == "Tintorel":
            return self.build / "app" / "Tintorel.exe"
        fixture = self.build / "tests" / "e2e" / "fixtures" / f"{name}.exe"
        return fixture if fixture.exists() else self.build / "bench" / f"{name}.exe"

    @staticmethod
    def built(names):
        """The Windows programs of TINTOREL_BUILD (build/windows unless set); raises ProgramsMissing,
        naming them, when any of `names` is not built there."""
        paths = Paths(ROOT, Path(os.environ.get("TINTOREL_BUILD", ROOT / "build" / "windows")))
        missing = [name for name in names if not paths.exe(name).is_file()]
        if missing:
            raise ProgramsMissing(
                f"programs not built in {paths.build}: got none of {', '.join(missing)}, want them "
                "(scripts/build windows)"
            )
        return paths


# Wine's errors, and only those, go to each program's log, so that a program that ends on its own
# or fails a call says why; the rest keeps Wine quiet.
WINE_DEBUG = "-all,err+all"
# Where the shell looks up an installed browser by its program name.
APP_PATHS = r"HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\iexplore.exe"


class Scene:
    def __init__(
        self,
        paths,
        template,
        width=1280,
        height=800,
        extra_arguments=(),
        request_trace=None,
        work_parent=None,
        name="scene",
        user_values=None,
    ):
        self.paths = paths
        self.context = ""
        self.open_checks = []
        self.interrupted_failures = []  # failed checks of blocks that something else then ended
        self.work = Path(tempfile.mkdtemp(prefix=f"{name}.", dir=work_parent))
        self.display = self.session = self.driver = self.watch = self.inspector = self.explainer = None
        try:
            self.display = Display(width, height, extra_arguments, log=self.work / "xvfb.log").start()
            self.session = WineSession(template, self.display, self.work, request_trace, WINE_DEBUG, user_values)
            self.driver = XDriver(self.display.name)
            self.watch = WindowWatch(self.driver)
            self.inspector = Inspector(self.session, paths.exe("inspect"))
        except BaseException as failure:
            # What the display and Wine said is kept: it is all there is to explain this.
            self.close(keep_work=True)
            failure.add_note(f"the scene's logs are kept in {self.work}")
            raise
        self.explainer = Explainer(self)
        self.layout = read_layout(paths.root)
        self.tintorel = None
        # The pointer starts in the middle of the screen, over wherever a centred window lands;
        # it waits in a corner so that nothing shows a hover state the scenario did not ask for.
        self.driver.move(1, 1)

    @property
    def width(self):
        return self.driver.root.get_geometry().width

    @property
    def height(self):
        return self.driver.root.get_geometry().height

    def close(self, keep_work):
        """Closes every part, each whatever happened to the one before; an interruption (Ctrl-C, a
        deadline) that came on the way is raised again once all are closed."""
        interruption = None
        parts = (self.inspector, "close"), (self.driver, "close"), (self.session, "stop"), (self.display, "stop")
        for part, ending in parts:
            if part is None:
                continue
            try:
                getattr(part, ending)()
            except Exception:
                pass  # the others are still closed; what failed here shows in the logs kept
            except BaseException as stopped:
                interruption = interruption or stopped
        if not keep_work:
            shutil.rmtree(self.work, ignore_errors=True)
        if interruption is not None:
            raise interruption

    # --- Checks ----------------------------------------------------------------------------------

    def checks(self):
        return Checks(self)

    def explain(self):
        return self.explainer.explain()

    def explain_interruption(self, what):
        """The report of something other than a check that ended the test: what it was, the checks
        that had failed before it, and what the scene shows now."""
        earlier = [failure for checks in self.open_checks for failure in checks.failures] + self.interrupted_failures
        self.interrupted_failures = []
        lines = [what] + [f"  failed before: {failure}" for failure in earlier]
        return "\n".join(lines) + "\n" + self.explain()

    def fail(self, what):
        """Stops the scenario: nothing after this point could mean anything. What failed before it
        in the open blocks of checks still does, and is said too."""
        earlier = "".join(f"\n  failed before: {failure}" for checks in self.open_checks for failure in checks.failures)
        raise ScenarioFailure(f"{what}{earlier}\n{self.explain()}")

    def expect(self, what, got, want, op="=="):
        passed, wanted = compare(got, op, want)
        if not passed:
            self.fail(f"{what}: got {got!r}, want {wanted}")

    # --- Programs --------------------------------------------------------------------------------

    def wine(self, name, arguments, cwd=None, environment=None):
        return self.session.spawn(name, ["wine", str(self.paths.exe(name))] + list(arguments), cwd, environment)

    def screen_corners(self, size=None):
        """The colours of the top-left and bottom-right pixels of the screen, or of the area of
        `size` at its origin (the primary monitor)."""
        width, height = size or (self.width, self.height)
        return (
            self.driver.screen((0, 0, 1, 1)).pixel(0, 0),
            self.driver.screen((width - 1, height - 1, 1, 1)).pixel(width - 1, height - 1),
        )

    def wait_window(self, program, title, seconds):
        """Waits until the program shows a window so titled; fails at once if the program ends first."""
        if not self.driver.shown(title):
            self.wait_mapped(program, title, seconds, time.monotonic())

    def wait_mapped(self, program, title, seconds, start):
        """The milliseconds from `start` (time.monotonic()) until the X server told of a window so
        titled, mapped and still shown; fails at once if the program ends first."""
        while True:
            milliseconds = self.watch.wait_mapped(title, start, seconds, program)
            if milliseconds is None:
                waited = time.monotonic() - start
                self.fail(
                    f'the window "{title}" of {program.name}: got none after {waited:.1f} s of {seconds} '
                    f"({program.fate()}), want it shown"
                )
            if self.driver.shown(title):
                return milliseconds
            # The notice of an earlier window so titled, shown and gone since: the wait goes on.

    def launch(self, name, title, seconds, arguments=(), cwd=None, environment=None):
        """Starts a program and waits until it shows a window so titled: (program, milliseconds from
        the launch until the X server told of the window). Fails at once if the program ends first."""
        self.watch.forget()
        start = time.monotonic()
        program = self.wine(name, arguments, cwd, environment)
        return program, self.wait_mapped(program, title, seconds, start)

    def register_browser_stand_in(self):
        """The recording stand-in takes the browser's place as an installed browser does, through App
        Paths, so no browser runs and what the program gave it is kept in `self.record`. Wine's own
        iexplore.exe sits in system32, where the shell's search for a bare name looks before App
        Paths: it goes, from this scene's prefix only (the prefix links to the template's files, and
        unlinking one here leaves the template's as it was)."""
        session = self.session
        (session.prefix / "drive_c" / "windows" / "system32" / "iexplore.exe").unlink(missing_ok=True)
        recorder = session.windows_path(self.paths.exe("recorder"))
        if not recorder or not session.registry_add(APP_PATHS, None, recorder):
            self.fail(f"the browser's stand-in {recorder!r}: not registered under {APP_PATHS}")
        self.record = self.work / "browser.txt"

    def start_pattern(self, solid=None, size=None):
        """Shows the known desktop (the test pattern, or a flat colour "RRGGBB") over the primary
        screen, `size` (the whole X screen unless given), and waits until it is painted; fails at
        once if the program ends first."""
        program, _ = self.launch("test_pattern", "TestPattern", 30, ["--solid", solid] if solid else [])
        self.wait_corners(solid, size)
        return program

    def wait_corners(self, solid, size=None):
        width, height = size or (self.width, self.height)
        if solid:
            colour = tuple(int(solid[i : i + 2], 16) for i in (0, 2, 4))
            want = (colour, colour)
        else:
            want = (oracles.pattern_colour(0, 0), oracles.pattern_colour(width - 1, height - 1))
        got = poll(lambda: self.screen_corners(size), 20, want=want)
        self.expect("the desktop's corners once painted", got, want)

    def repaint_pattern(self, solid):
        """The desktop shown turns that flat colour where it stands, behind whatever is in front."""
        status, _ = self.session.run(["wine", str(self.paths.exe("test_pattern")), "--repaint", solid])
        self.expect(f"test_pattern.exe --repaint {solid}: its exit status", status, 0)
        self.wait_corners(solid)

    def start_tintorel(self, cwd=None, environment=None):
        """Starts the program in that working directory (the scenario's own unless given), with that
        environment (the session's unless given), and waits until its main window is mapped on X
        and shown as Windows sees it."""
        self.tintorel, _ = self.launch("Tintorel", "Form1", 60, cwd=cwd, environment=environment)
        self.wait_main_window_known(self.tintorel)
        return self.tintorel

    def wait_main_window_known(self, program):
        """Once the main window is mapped on X, waits until Windows shows it too (the inspector finds
        it visible); fails at once if the program ends first."""
        if not poll(lambda: self.inspector.tree("Form1") or not program.running(), 20):
            self.fail('the main window "Form1": mapped on X, but inspect.exe finds no visible window so titled')
        if not program.running():
            self.fail(f'the main window "Form1": shown, then its program ended ({program.fate()})')

    def stop_program(self, program, title=None):
        program.stop()
        if title and not poll(lambda: not self.driver.shown(title), 10):
            self.fail(f'the window "{title}" of {program.name}: got still shown once it was ended, want it gone')

    def quit(self, seconds=20):
        """Clicks "Quitter": the program's exit status, or "still running after N s"."""
        self.click_button("quit")
        status = self.tintorel.wait(seconds)
        return f"still running after {seconds} s" if status is None else status

    @staticmethod
    def launches(record):
        """The lines a launcher's stand-in (a browser, xdg-open) wrote to its record, one a start,
        as written; none before its first start."""
        return record.read_bytes().split(b"\n")[:-1] if record.exists() else []

    def display_info(self):
        """What display_info.exe says of the display, as {name: [values of each line so named]}."""
        status, output = self.session.run(["wine", str(self.paths.exe("display_info"))])
        self.expect("display_info.exe's exit status", status, 0)
        lines = {}
        for line in output.splitlines():
            name, *values = line.split("\t")
            lines.setdefault(name, []).append(values)
        return lines

    # --- The main window -------------------------------------------------------------------------

    def main_tree(self):
        tree = self.inspector.tree("Form1")
        if not tree:
            self.fail('the main window: inspect.exe finds no visible window titled "Form1"')
        return tree

    def main_place(self):
        top = self.main_tree()[0]
        return (top.left, top.top)

    def button_centre(self, what, layout=None):
        left, top = self.main_place()
        x, y = (layout or self.layout).button(what).centre
        return (left + x, top + y)

    def click_button(self, what, layout=None):
        self.driver.click_at(*self.button_centre(what, layout))

    def readouts(self, layout=None, tree=None):
        """The eight readouts, PR to PC2, each found by its exact place in the main window."""
        layout = layout or self.layout
        tree = tree or self.main_tree()
        left, top = tree[0].left, tree[0].top
        texts = []
        for name in READOUTS:
            place = layout.rect(name)
            texts.append(
                next(
                    (
                        record.text
                        for record in tree[1:]
                        if (record.left - left, record.top - top, record.width, record.height)
                        == (place.x, place.y, place.width, place.height)
                    ),
                    None,
                )
            )
        return texts

    def visible_windows(self):
        return self.inspector.visible_titles()

    def foreground_title(self):
        record = self.inspector.foreground()
        return record.text if record else None

    def open_help_box(self, seconds):
        """Clicks "Aide" and waits for its box: the box's window tree and its OK button."""
        self.click_button("help")
        if not (
            poll(lambda: self.driver.shown("Tintorel"), seconds)
            and poll(lambda: self.inspector.tree("Tintorel"), seconds)
        ):
            self.fail(f'no help box after a click on "Aide": got visible windows {self.visible_windows()}')
        box = self.inspector.tree("Tintorel") or []
        ok = next((r for r in box if r.cls == "Button" and r.text == "OK"), None)
        if ok is None:
            self.fail(f"no OK button in the help box: {[r.describe() for r in box]}")
        return box, ok

    # --- The picker ------------------------------------------------------------------------------

    def picker_shown(self):
        return self.driver.shown("Form2")

    def window_state(self, title):
        """ "shown" while a window so titled is mapped on X, else "hidden"."""
        return "shown" if self.driver.shown(title) else "hidden"

    def picker_state(self):
        """ "hidden" once the picker's window is unmapped and Wine no longer confines the pointer to
        it: a click that reaches X before then may be lost (docs/WINE.md, "A click just after the
        picker has gone")."""
        if self.window_state("Form2") == "shown":
            return "shown"
        return "shown" if self.driver.wine_confines_pointer() else "hidden"

    def open_picker(self, layout=None):
        """Clicks "Chercher" and waits for the picker; fails, saying what was shown, if it does not open."""
        self.click_button("find", layout)
        if not poll(self.picker_shown, 10):
            self.fail('the picker after a click on "Chercher": got none shown in 10 s, want it shown')

    def picker_window(self):
        """The picker's top-level window as the system sees it (depth, class, title, rectangle,
        client size, visibility), or None if there is none."""
        tree = self.inspector.tree("Form2")
        return dataclasses.astuple(tree[0]) if tree else None

    def close_picker(self, check=None, what="the picker after Escape", key="Escape"):
        """Presses `key` (none if None) and checks that the picker goes: with `check`, as one of its
        block, without, as a stop. If it stays, Escape closes it so the next steps can go on. True if
        it went."""
        if key:
            self.driver.key(key)
        state = poll(self.picker_state, 10, want="hidden")
        passed = check(what, state, "hidden") if check else state == "hidden"
        if state != "hidden":
            self.driver.key("Escape")
            again = poll(self.picker_state, 10, want="hidden")
            if check is None or again != "hidden":
                self.fail(f"{what}: got {state}, want hidden; after a further Escape {again}")
        return passed

    def picker_differences(self, snapshot, x, y):
        """What differs between the screen now and the picker open over `snapshot` with the pointer on (x, y)."""
        screen = self.driver.screen()
        want = oracles.picker_screen(snapshot, x, y)
        width, height = want.shape[1], want.shape[0]
        got = screen.pixels[:height, :width]

        def place(px, py):
            i, j = px - (x - oracles.LENS_OFFSET), py - (y - oracles.LENS_OFFSET)
            return f"lens pixel ({i}, {j})" if 0 <= i < oracles.LENS and 0 <= j < oracles.LENS else "beside the lens"

        return oracles.differences(got, want, describe_place=place)

    def check_picker_shows(self, check, snapshot, x, y):
        """A check that the screen comes to show the picker with the lens on (x, y) over the snapshot."""
        got = poll(lambda: self.picker_differences(snapshot, x, y), 10, want=[], interval=0.05)
        return check(f"the screen with the picker open and the pointer on ({x}, {y}), what differs", got, [])

    def pick(self, check, x, y, button, snapshot):
        """In the open picker: the pointer to (x, y), the lens drawn there, a click with `button`,
        and the picker gone; each a check. True if all passed."""
        self.driver.move(x, y)
        if not self.check_picker_shows(check, snapshot, x, y):
            return False
        self.driver.click(button)
        state = poll(self.picker_state, 10, want="hidden")
        return check(f"the picker after a click with button {button} on the lens at ({x}, {y})", state, "hidden")

    def settled_screen(self, region, condition=None, seconds=15):
        """Screenshots until `region` is the same in two taken 0.3 s apart (and `condition` holds on
        the last): the program has finished painting. (screen, whether it settled)."""
        last = [None]  # the last screenshot alone: at the largest sizes each is a hundred megabytes

        def shot():
            last[0] = self.driver.screen()
            return last[0].region(*region).tobytes()

        def still(earlier, now):
            return earlier == now and (condition is None or condition(last[0]))

        _, done = settled(shot, 0.3, seconds, still, interval=0.3)
        return last[0], done
