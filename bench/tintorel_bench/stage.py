"""One screen size's stage: the harness's scene (display, Wine prefix and server, X driver,
inspector), the window watch and the fast input, and the steps every measurement takes on it:
launching a program and timing its window, sweeping the pointer, opening the picker and picking,
copying."""

import math
import re
import statistics
import time

import numpy
from harness import oracles
from harness.polling import poll
from harness.scene import Scene
from harness.xdriver import BUTTON_HOLD, PASTE_PATIENCE_S

from .fast_input import AREA, FastInput, FastInputError
from .linux_process import cpu_ns, settle
from .settings import (
    CLICK_TIMERS_S,
    CLIPBOARD_COPIES,
    CONFINE_WAIT_S,
    COPY_WAIT_S,
    FLOOD_KEYS,
    JUMP_OFFSETS,
    LATENCY_JUMPS,
    MOVE_INTERVAL_S,
    PICK_SWEEP_MOVES,
    SWEEP_MOVES,
)

LAUNCH_SECONDS = 60
COPY_BUTTONS = tuple(oracles.COPY_FORMATS)  # "copy_rgb", "copy_html", "copy_hexa", "copy_literals"
KEYS_HANDLED = re.compile(r"arrow keys handled: (\d+), moves: (\d+)")


class Stage:
    """One size: its display, prefix and Wine server, kept for the whole series. Closing it always
    ends what it started: the programs, the Wine server, the display."""

    def __init__(self, paths, template, fast_tool, width, height, request_trace=None):
        self.paths = paths
        self.width, self.height = width, height
        self.scene = Scene(
            paths, template, width, height, request_trace=request_trace, name=f"tintorel-bench-{width}x{height}"
        )
        self.watch = self.scene.watch
        try:
            self.fast = FastInput(fast_tool, self.scene.display.name)
        except BaseException:
            self.scene.close(keep_work=True)
            raise
        self.driver = self.scene.driver
        self.cx, self.cy = width // 2, height // 2
        self.flood_point = (self.cx - 300, self.cy - 100)
        self.picker_shown_at = None  # time.monotonic() when open_picker last saw the picker
        self.jumps = []
        for i in range(LATENCY_JUMPS):
            dx, dy = JUMP_OFFSETS[i % len(JUMP_OFFSETS)]
            self.jumps.append((self.cx + dx + i % 5, self.cy + dy + i % 3))

    @property
    def name(self):
        return f"{self.width}x{self.height}"

    def close(self, keep_work):
        self.scene.close(keep_work)

    def fail(self, what):
        self.scene.fail(what)

    # --- Programs ---------------------------------------------------------------------------------

    def launch(self, name, title, arguments=(), cwd=None):
        """Starts a program and times it until its window is mapped on X: (program, milliseconds).
        A program that ends before its window comes fails at once."""
        return self.scene.launch(name, title, LAUNCH_SECONDS, arguments, cwd)

    def launch_floor(self, name, title, arguments=()):
        return self.launch(name, title, arguments, cwd=self.paths.build / "bench")

    def launch_tintorel(self, name="Tintorel"):
        """Tintorel (or the baseline program, by its name) launched and timed until its main window
        is mapped, then waited for until Windows shows it too, as the scenarios start it:
        (program, milliseconds)."""
        program, milliseconds = self.launch(name, "Form1", cwd=self.paths.exe(name).parent)
        self.scene.tintorel = program
        self.scene.wait_main_window_known(program)
        return program, milliseconds

    def stop(self, program, title=None):
        self.scene.stop_program(program, title)

    @staticmethod
    def keys_said(program):
        """What the keyboard floor said so far: the (arrow keys, moves) it handled before each click."""
        return [(int(k), int(m)) for k, m in KEYS_HANDLED.findall(program.log.read_text(errors="replace"))]

    def keys_handled_moves(self, program, said_before):
        """The moves the keyboard floor handled in the burst; fails unless it says, once hidden by the
        burst's click, that it handled every arrow key of the burst (`said_before`: what it had said
        before the burst): a floor that lost keys would ask less of the picker than it must do."""
        said = poll(lambda: self.keys_said(program)[said_before:], 5)
        if [keys for keys, _ in said] != [FLOOD_KEYS]:
            self.fail(
                f"the keyboard floor's arrow keys handled in the burst: got {said or 'none said'}, want {FLOOD_KEYS}"
            )
        return said[0][1]

    def confined(self):
        """Whether Wine confines the pointer to the full-screen window just shown; its input-only
        window comes as the window becomes active, so it is looked for a while."""
        return bool(poll(self.driver.wine_confines_pointer, CONFINE_WAIT_S))

    # --- Input ------------------------------------------------------------------------------------

    @staticmethod
    def sweep_point(i, cx, cy):
        """The i-th point of a sweep: a loop of 2 to 4 pixel steps around (cx, cy)."""
        radius = 40 + 25 * math.sin(i * 0.013)
        angle = i * 0.075
        return cx + round(radius * math.cos(angle)), cy + round(radius * math.sin(angle))

    def sweep(self, count, cx, cy):
        """`count` moves 2 ms apart around (cx, cy), as a hand sweeping slowly over a small area,
        around and across the lens. The XDriver keeps this pace (fast_input.py says what was
        measured); the faster parts go through FastInput."""
        for i in range(count):
            self.driver.move(*self.sweep_point(i, cx, cy))
            time.sleep(MOVE_INTERVAL_S)

    def settled_before_sweep(self, pid, cx, cy):
        """The pointer put where the sweep starts and the program `pid` left until it is quiet, so
        that no first full-screen paint, no snapshot's conversion and no answer to the jump falls
        inside the moves that are counted: the same for every program a sweep meets. In the picker,
        the sweep also waits for the toolbar's timers the opening click began (CLICK_TIMERS_S)."""
        if self.picker_shown_at is not None:
            time.sleep(max(0.0, self.picker_shown_at + CLICK_TIMERS_S - time.monotonic()))
            self.picker_shown_at = None
        self.driver.move(*self.sweep_point(0, cx, cy))
        settle(pid)

    def cpu_per_move_ns(self, pid):
        """The CPU the program `pid` spends on a move of a sweep, and whether Wine confined the
        pointer while it was swept (a confined window gets each move twice, from X's raw motion)."""
        cx, cy = self.cx - 200, self.cy
        self.settled_before_sweep(pid, cx, cy)
        confined = self.driver.wine_confines_pointer()
        before = cpu_ns(pid)
        self.sweep(SWEEP_MOVES, cx, cy)
        return (cpu_ns(pid) - before) / SWEEP_MOVES, confined

    def latency_us(self, area):
        """The median microseconds from a jump of the pointer to `area(x, y)` complete around it."""
        try:
            times = self.fast.latency([(x, y, area(x, y)) for x, y in self.jumps])
        except FastInputError as failure:
            self.fail(f"the drawing around the pointer after a jump: {failure}")
        return statistics.median(times)

    @staticmethod
    def lens_area(x, y):
        """The lens over the test pattern for the pointer on (x, y), from the harness's oracles."""
        margin = AREA
        ys, xs = numpy.mgrid[y - margin : y + margin, x - margin : x + margin]
        pattern = numpy.stack(oracles.pattern_colour(xs, ys), axis=2).astype(numpy.uint8)
        return oracles.lens_image(pattern, margin, margin)

    # --- The picker -------------------------------------------------------------------------------

    def open_picker(self):
        """Clicks "Chercher" once the main window is shown again as Windows sees it (after a pick),
        and waits for the picker."""
        self.scene.wait_main_window_known(self.scene.tintorel)
        self.scene.open_picker()
        self.picker_shown_at = time.monotonic()

    def pick_point(self, k):
        """Where the k-th pick of a series goes: each elsewhere, none on the sweep's loop."""
        return (self.cx + 77, self.cy - 55) if k == 0 else (self.cx - 40 * k, self.cy + 30 * k)

    def pick_at(self, x, y):
        """A pick on (x, y): the pointer sweeps to it, the lens follows, a click, the picker gone."""
        self.sweep(PICK_SWEEP_MOVES, x, y)
        self.driver.click_at(x, y)
        if not poll(lambda: not self.scene.picker_shown(), 10):
            self.fail(f"the picker after a click at ({x}, {y}): got still shown after 10 s, want it gone")

    def openings(self, first, last):
        """The picker opened and a pick made, for the picks `first` to `last` - 1 of a series."""
        for k in range(first, last):
            self.open_picker()
            self.pick_at(*self.pick_point(k))

    # --- The clipboard ----------------------------------------------------------------------------

    def copy_point(self, k):
        """Where the pick before the k-th copy goes: off the sweep's loop and the picks' line."""
        return (self.cx + 30 + 45 * k, self.cy + 60 + 10 * k)

    def copies(self):
        """CLIPBOARD_COPIES copies, each a pick then the next copy button released: (the milliseconds
        from each release to a Linux program given the copy's text, the requests for the clipboard
        that Wine left unanswered for PASTE_PATIENCE_S meanwhile)."""
        unanswered = self.driver.paste_requests_unanswered
        times = [self.copy_reaches_x_ms(k) for k in range(CLIPBOARD_COPIES)]
        return times, self.driver.paste_requests_unanswered - unanswered

    def copy_reaches_x_ms(self, k):
        """The k-th copy: a pick at copy_point(k), then the button COPY_BUTTONS[k % 4] pressed and
        released on the main window; the milliseconds from the release's XTest event until a Linux
        program asking for the clipboard (the X driver's requests, one after the other) is given
        the text that button puts there for that colour. Fails if X programs were already offered
        that text (the answer could not tell the copy from what was there), or are not offered it
        within COPY_WAIT_S, saying what they and Windows programs were offered."""
        scene, driver = self.scene, self.driver
        x, y = self.copy_point(k)
        self.open_picker()
        self.pick_at(x, y)
        # A click that reaches X while Wine still confines the pointer to the picker gone may be
        # lost: the button is pressed once the confinement is let go.
        if poll(scene.picker_state, 10, want="hidden", interval=0.01) != "hidden":
            self.fail(f"the picker after a pick at ({x}, {y}): got still confining the pointer after 10 s, want gone")
        button = COPY_BUTTONS[k % len(COPY_BUTTONS)]
        expected = oracles.expected_copy(button, oracles.pattern_colour(x, y))
        before = driver.clipboard(PASTE_PATIENCE_S)
        if before == expected:
            self.fail(f"X's clipboard before copy {k}: got {before!r} already, want any other text")
        scene.wait_main_window_known(scene.tintorel)
        driver.move(*scene.button_centre(button))
        driver.press()
        time.sleep(BUTTON_HOLD)
        released = time.monotonic()
        driver.release()
        offered, seconds = driver.offered(expected, released, COPY_WAIT_S)
        if offered != expected:
            self.fail(
                f"X's clipboard {COPY_WAIT_S} s after {button} was released, the pick on ({x}, {y}) before: "
                f"got {offered!r}, want {expected!r} (Windows programs are offered "
                f"{scene.inspector.clipboard()!r}; before the copy X programs were offered {before!r})"
            )
        return seconds * 1000
