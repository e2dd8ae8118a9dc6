"""The Wine server's requests per move and in a burst (--requests), from the server's own trace of
its clients' requests (wineserver -d1), at each size."""

import collections
import dataclasses
import re
import statistics

from .linux_process import settle
from .settings import (
    FLOOD_KEYS,
    FLOOD_MOVES,
    FLOOD_PAUSE_MS,
    MOVE_INTERVAL_S,
    REQUEST_MOVES,
)
from .text import median_or_none, plural, spread

LENS_FLOOR, BARE_WINDOW, KEYBOARD_FLOOR, TINTOREL, TINTOREL_AGAIN = (
    "lens floor",
    "full-screen window",
    "keyboard floor",
    "Tintorel",
    "Tintorel, opened again at once",
)
MOVE_PROGRAMS = (LENS_FLOOR, BARE_WINDOW, TINTOREL)
BURST_PROGRAMS = (BARE_WINDOW, KEYBOARD_FLOOR, TINTOREL, TINTOREL_AGAIN)


def requests_by_thread(trace, start, end):
    """The requests the server traced between two offsets of its trace: {thread: Counter(name)}.
    A request is a line "tid: name( ... )"; the server's replies ("tid: name() = ...") are not."""
    with open(trace, "rb") as log:
        log.seek(start)
        text = log.read(end - start).decode("latin-1")
    threads = {}
    # A reply names its request with empty brackets and its status: "name() = ...".
    for found in re.finditer(r"^([0-9a-f]{4,8}): (\w+)\((?!\) = )", text, re.MULTILINE):
        threads.setdefault(found.group(1), collections.Counter())[found.group(2)] += 1
    return threads


@dataclasses.dataclass
class Requests:
    """One program's requests to the Wine server over one round of input (per move, or for the whole
    burst): the thread that handled the input (the one that made the most requests), by request, and
    every other thread."""

    by_name: dict
    others: float
    confined: bool = None  # for moves: whether Wine confined the pointer while they came

    @property
    def total(self):
        return sum(self.by_name.values())


@dataclasses.dataclass
class RequestResult:
    """One size's counts: {program: [Requests of each round]} for the moves and for the bursts."""

    width: int
    height: int
    moves: dict = dataclasses.field(default_factory=lambda: {name: [] for name in MOVE_PROGRAMS})
    bursts: dict = dataclasses.field(default_factory=lambda: {name: [] for name in BURST_PROGRAMS})
    failure: str = ""

    @property
    def name(self):
        return f"{self.width}x{self.height}"

    def median_total(self, table, program):
        return median_or_none([r.total for r in table[program]])


class RequestCount:
    """The server's trace, on a stage of its own whose server writes it (the trace slows every
    request, so it never runs beside the timed figures), while the same moves reach the lens floor,
    the bare full-screen window and the open picker; then the same burst in the bare full-screen
    window, in the keyboard floor and in the picker, confined as the timed burst meets it, and in the
    picker opened again at once (which Wine 8 does not confine to, and Wine 10 does)."""

    def __init__(self, stage, trace):
        self.stage = stage
        self.trace = trace  # the file the stage's Wine server writes its trace to
        self.result = RequestResult(stage.width, stage.height)

    def counted(self, start, what, per):
        """The requests traced since `start`, divided by `per`: the thread that made the most of them
        (the one that handled the input), by request, and every other thread."""
        threads = requests_by_thread(self.trace, start, self.trace.stat().st_size)
        if not threads:
            self.stage.fail(f"the server's trace over {what}: got no request, want the input's")
        busiest = max(threads, key=lambda thread: sum(threads[thread].values()))
        others = sum(sum(names.values()) for thread, names in threads.items() if thread != busiest)
        return Requests({name: n / per for name, n in threads[busiest].items()}, others / per)

    def per_move(self, pid):
        """The requests of one round of moves over the program `pid`, settled before and after."""
        cx, cy = self.stage.cx - 200, self.stage.cy
        self.stage.settled_before_sweep(pid, cx, cy)
        confined = self.stage.driver.wine_confines_pointer()
        start = self.trace.stat().st_size
        self.stage.sweep(REQUEST_MOVES, cx, cy)
        settle(pid)
        return dataclasses.replace(self.counted(start, f"{REQUEST_MOVES} moves", REQUEST_MOVES), confined=confined)

    def burst(self, pid, title, confined=True):
        """The requests of one burst and its click over the window `title` of the program `pid`,
        once Wine is seen to confine the pointer to it (`confined` True), or whether it does or not
        (None: then said in the count)."""
        seen = self.stage.confined()
        if confined and not seen:
            self.stage.fail(f'the pointer confined to "{title}" for the burst: got no, want yes')
        settle(pid)
        start = self.trace.stat().st_size
        if self.stage.fast.flood(title, FLOOD_MOVES, FLOOD_KEYS, *self.stage.flood_point, FLOOD_PAUSE_MS) is None:
            self.stage.fail(f'the window "{title}" after the burst and a click: got still shown, want it gone')
        # Counted at once: the window is gone, so the click and every input before it was handled.
        return dataclasses.replace(self.counted(start, "a burst", 1), confined=None if confined else seen)

    def floor(self, title, arguments, measure, name="fullscreen_window"):
        program, _ = self.stage.launch_floor(name, title, arguments)
        try:
            return measure(program.pid)
        finally:
            self.stage.stop(program, title)

    def tintorel_moves(self):
        program, _ = self.stage.launch_tintorel()
        try:
            self.stage.open_picker()
            return self.per_move(program.pid)
        finally:
            self.stage.stop(program)

    def tintorel_bursts(self):
        """The burst in the picker opened long after the program's last confinement, then in the
        picker opened again as soon as the first burst's click has closed it."""
        program, _ = self.stage.launch_tintorel()
        try:
            self.stage.open_picker()
            confined = self.burst(program.pid, "Form2")
            self.stage.open_picker()
            return confined, self.burst(program.pid, "Form2", confined=None)
        finally:
            self.stage.stop(program)

    def measure(self, rounds):
        """The counts of `rounds` rounds, the programs interleaved round by round, the one that goes
        first alternating."""
        moves, bursts = self.result.moves, self.result.bursts
        self.stage.scene.start_pattern()
        for number in range(rounds):
            move_steps = [
                (LENS_FLOOR, lambda: self.floor("LensFloor", ["--lens"], self.per_move)),
                (BARE_WINDOW, lambda: self.floor("FloorWindow", [], self.per_move)),
                (TINTOREL, self.tintorel_moves),
            ]
            for name, step in move_steps if number % 2 == 0 else reversed(move_steps):
                moves[name].append(step())
            totals = ", ".join(f"{name} {moves[name][-1].total:.1f}" for name in MOVE_PROGRAMS)
            print(f"  round {number}: requests per move: {totals}", flush=True)

            def picker():
                confined, again = self.tintorel_bursts()
                bursts[TINTOREL].append(confined)
                bursts[TINTOREL_AGAIN].append(again)

            def window():
                bursts[BARE_WINDOW].append(self.floor("FloorWindow", [], lambda pid: self.burst(pid, "FloorWindow")))

            def keys():
                bursts[KEYBOARD_FLOOR].append(
                    self.floor("KeyboardFloor", [], lambda pid: self.burst(pid, "KeyboardFloor"), "keyboard_floor")
                )

            for step in (window, keys, picker) if number % 2 == 0 else (picker, keys, window):
                step()
            totals = ", ".join(f"{name} {bursts[name][-1].total:.0f}" for name in BURST_PROGRAMS)
            print(f"  round {number}: requests in a burst: {totals}", flush=True)
        return self.result


def request_table(counted, what, fmt):
    """Each program's requests (min / median / max over the rounds), then each request's median,
    beside each other, sorted by Tintorel's."""
    lines = [f"  The thread that handled {what}, all its requests (min / median / max over the rounds):"]
    width = max(len(name) for name in counted)
    for name, results in counted.items():
        seen = [r.confined for r in results if r.confined is not None]
        confined = f"  (Wine confined the pointer in {sum(seen)} of {plural(len(seen), 'round')})" if seen else ""
        lines.append(f"    {name:<{width}}  {spread([r.total for r in results], fmt)}{confined}")
    if not all(counted.values()):
        return lines
    lines.append("  By request, medians (" + " | ".join(counted) + "):")
    names = sorted({request for results in counted.values() for r in results for request in r.by_name})
    names.sort(key=lambda request: -statistics.median(r.by_name.get(request, 0) for r in counted[TINTOREL]))
    request_width = max(len(request) for request in names)
    numbers = max(len(format(r.total, fmt)) for results in counted.values() for r in results)
    for request in names:
        medians = [statistics.median(r.by_name.get(request, 0) for r in results) for results in counted.values()]
        lines.append(f"    {request:<{request_width}}  " + " | ".join(f"{m:{numbers}{fmt}}" for m in medians))
    others = [statistics.median(r.others for r in results) for results in counted.values()]
    lines.append(f"  Every other thread of every process, medians: {' | '.join(format(m, fmt) for m in others)}")
    return lines


def request_lines(result):
    """One size's requests per move, then in one burst, as text."""
    if result.failure:
        return [f"Wine server requests at {result.name}: not measured: {result.failure}"]
    rounds = len(result.moves[TINTOREL])
    rounds_words = f"{plural(rounds, 'round')}, the programs interleaved, the first of each round alternating"
    return (
        [
            f"Wine server requests per pointer move at {result.name}: {REQUEST_MOVES} moves "
            f"{MOVE_INTERVAL_S * 1000:.0f} ms apart, {rounds_words}"
        ]
        + request_table(result.moves, "the moves", ".2f")
        + [
            "",
            f"Wine server requests in one burst at {result.name}: {FLOOD_MOVES} moves and {FLOOD_KEYS} arrow keys, "
            f"then a click, {rounds_words}; send_hardware_message is a move, a key or a click that the program's X "
            "driver passes on to the server",
        ]
        + request_table(result.bursts, "the burst", ".0f")
    )
