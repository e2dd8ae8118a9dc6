"""A long working session: 300 times over, the picker is opened, the pointer wanders, a colour is
picked with one mouse button or another and copied in one notation or another. Every copy must be
the colour of the pixel that was under the pointer, the program must still run at the end, and
neither its memory nor its GDI objects nor its windows may keep growing from cycle to cycle. Each
step waits for what it caused (the picker shown or gone, the clipboard changed), never for a fixed
time, so the session goes as fast as the program answers.
SOAK_SEED chooses other pointer paths (the one used is printed); SOAK_CYCLES, a shorter session."""

import dataclasses
import os
import random
import statistics
import time
from pathlib import Path

import pytest

from harness import oracles
from harness.oracles import X_OFFER_BOUND_S
from harness.explain import during
from harness.layout import BUTTONS
from harness.polling import poll, settled
from harness.xdriver import PASTE_PATIENCE_S

CYCLES = int(os.environ.get("SOAK_CYCLES", "300"))
SEED = int(os.environ.get("SOAK_SEED", "20240611"))
# What the program takes once and keeps is not a leak: the first picker takes GDI objects and a
# window for the life of the process, the toolbar's tooltip the first time it shows, the heap grows
# to its working size over the first openings. Measuring starts once all that is done, after
# kWarmUpCycles; the rest of the session is cut into kStretches stretches, with the program
# measured at each end of each. A leak grows in every stretch, a late one-time allocation in one
# stretch only: a count fails when its growth over the median stretch is above its limit.
kWarmUpCycles = 50
kStretches = 5
kMemoryLimitKiB = 16  # four pages: a leak of some 330 bytes a cycle over 50-cycle stretches
kObjectsLimit = 0  # the median stretch ends with as many GDI objects and windows as it began
COPY_BUTTONS = ("copy_rgb", "copy_html", "copy_hexa", "copy_literals")
X_LOOK_S = 5  # how long a copy is looked for on the X side, so that a late one says how late


@dataclasses.dataclass
class Sample:
    """The program at rest at the end of a cycle (gui_resources.cpp says what each count is)."""

    cycle: int
    resident_kib: int
    gdi_handles: int
    windows: int


@pytest.fixture(scope="module")
def scene(tintorel_scene):
    return tintorel_scene


def resident_kib(pid):
    """Every page of the process in memory (Rss). Not only its private pages: Linux counts a clean
    page of a DLL or a font as private only while no other process maps it, and every other Wine
    program on the machine that loads the same DLLs (another Tintorel most of all) turns some 1.6 MB
    of them shared for as long as it runs, and back; the program's private memory then jumps by that
    much either way with no change in the program. Rss does not change when a page is shared, and
    every private page is in it, so whatever private memory would grow grows it too."""
    rollup = Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()
    return next(int(line.split()[1]) for line in rollup if line.startswith("Rss:"))


def gui_objects(scene):
    """(gdi-handles, windows) once two readings in a row agree, so that a repaint still under way is
    not taken for a leak; and whether they did."""

    def reading():
        status, output = scene.session.run(["wine", str(scene.paths.exe("gui_resources")), "Form1"])
        if status != 0:
            return None
        counts = dict(line.split("\t") for line in output.splitlines())
        return (int(counts["gdi-handles"]), int(counts["windows"]))

    # The readings are spaced so that a repaint under way shows in the second.
    return settled(reading, 0.2, 6, lambda earlier, now: now is not None and earlier == now, interval=0.2)


def tooltip_shown(scene):
    return any(w.cls == "tooltips_class32" and w.visible for w in scene.inspector.windows())


def show_tooltip(scene, where):
    """The tooltip shows once the pointer has rested on a button for a moment, which in a session
    paced by the program's answers may first happen at any cycle; so it is brought up on purpose
    during the warm-up, and kept away while the program is measured."""
    scene.driver.move(*where)
    if not poll(lambda: tooltip_shown(scene), 10, interval=0.05):
        print("soak: NOTE no tooltip showed over the toolbar")


def measure(scene, cycle):
    """The program at rest, the pointer away from the toolbar and no tooltip shown."""
    scene.driver.move(1, 1)
    if not poll(lambda: not tooltip_shown(scene), 10, interval=0.05):
        print(f"soak: NOTE the tooltip stayed up at cycle {cycle}")
    objects, settled = gui_objects(scene)
    if not settled:
        scene.fail(f"cycle {cycle}: the GUI object counts did not settle: got {objects or 'unreadable'}")
    if objects[0] == -1:
        scene.fail(
            f"cycle {cycle}: gui_resources.exe could not read the program's GDI handle table (got -1 GDI handles),"
            " want the count of its live GDI objects"
        )
    return Sample(cycle, resident_kib(scene.tintorel.pid), *objects)


def growth(check, samples, name, field, limit, unit, stretch):
    """A check that the median growth of one count over a stretch is at most `limit`; every sample
    is printed with it."""
    values = [(sample.cycle, getattr(sample, field)) for sample in samples]
    listed = ", ".join(f"{value} at {cycle}" for cycle, value in values)
    median = statistics.median(later - earlier for (_, earlier), (_, later) in zip(values, values[1:]))
    print(f"soak: {name} ({unit}) by cycle: {listed}")
    check(
        f"{name}: the median growth over {kStretches} stretches of {stretch} cycles, in {unit} ({listed})",
        median,
        limit,
        "<=",
    )


@dataclasses.dataclass
class Session:
    """What the long session left: the copies that went wrong, the samples, and how it ended."""

    samples: list
    wrong: list  # (what, got, want) of each copy that was not the colour picked
    x_waits: list  # seconds from each copy's release until X programs were offered it
    unanswered: int  # requests for the clipboard that Wine left unanswered for PASTE_PATIENCE_S
    copies: int
    last_pick: tuple
    readouts: list
    running: bool


@pytest.fixture(scope="module")
def session(scene):
    """The long session, run once for this module's tests. A step that cannot go on (the picker does
    not open or close, the program ends) stops it with the scene's explanation."""
    if CYCLES < kWarmUpCycles + kStretches:
        pytest.fail(f"SOAK_CYCLES: got {CYCLES}, want at least {kWarmUpCycles + kStretches}")
    print(f"soak: {CYCLES} cycles, seed {SEED} (SOAK_SEED={SEED} repeats this run)")
    tintorel = scene.tintorel
    # The loader that "wine" starts becomes the program's own process, so its memory is the program's.
    command = Path(f"/proc/{tintorel.pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
    if scene.paths.exe("Tintorel").name not in command:
        scene.fail(f"process {tintorel.pid}: got {command}, want Tintorel")
    # The main window is not moved in this scenario, so its buttons are looked up once.
    centres = {what: scene.button_centre(what) for what in ("find",) + COPY_BUTTONS}

    random_source = random.Random(SEED)
    width, height = scene.width, scene.height

    def random_point():
        return (random_source.randrange(width), random_source.randrange(height))

    stretch = (CYCLES - kWarmUpCycles) // kStretches
    samples, wrong = [], []
    x_waits = []  # seconds from each copy's release until X programs were offered it
    unanswered_before = scene.driver.paste_requests_unanswered
    started = time.monotonic()
    for cycle in range(1, CYCLES + 1):
        with during(scene, f"seed {SEED}, cycle {cycle}"):
            if not tintorel.running():
                scene.fail(f"Tintorel ended during cycle {cycle}")

            scene.driver.click_at(*centres["find"])
            if not poll(scene.picker_shown, 10, interval=0.01):
                scene.fail(
                    f"cycle {cycle}: the picker did not open: got windows {scene.visible_windows()}, "
                    "want Form2 among them",
                )

            # A few moves for the lens to follow, then the pick itself: the X server delivers the
            # last move before the press, so the lens is under the pointer when the button comes
            # up. Each cycle uses the next button, so every one of them picks.
            for _ in range(3):
                scene.driver.move(*random_point())
            x, y = random_point()
            button = cycle % 3 + 1
            scene.driver.move(x, y)
            scene.driver.click(button)
            if poll(scene.picker_state, 10, want="hidden", interval=0.01) != "hidden":
                scene.fail(f"cycle {cycle}: the picker stayed open after button {button} came up on the lens")

            # Consecutive cycles copy different notations, which never read alike, so the text
            # waited for cannot be the one the cycle before left.
            copy = COPY_BUTTONS[cycle % 4]
            expected = oracles.expected_copy(copy, oracles.pattern_colour(x, y))
            scene.driver.click_at(*centres[copy])
            copied, wait = scene.driver.offered(expected, time.monotonic(), X_LOOK_S)
            x_waits.append(wait)
            if copied != expected or wait > X_OFFER_BOUND_S:
                bound_ms = X_OFFER_BOUND_S * 1000
                what = (
                    f"cycle {cycle}: the copy of toolbar button {BUTTONS.index(copy) + 1} after a pick on ({x}, {y})"
                    f" with button {button}, as X programs paste it within {bound_ms:.0f} ms of the release"
                    f" (Windows programs paste {scene.inspector.clipboard()!r}; windows from the top:"
                    f" {scene.visible_windows()}; the keyboard with {scene.foreground_title()})"
                )
                got = f"{copied!r} after {wait * 1000:.0f} ms" if copied == expected else f"{copied!r} for {X_LOOK_S} s"
                wrong.append((what, got, f"{expected!r} within {bound_ms:.0f} ms", scene.explain()))
                if len(wrong) >= 5:
                    listed = "".join(f"\n  {what}: got {got}, want {want}" for what, got, want, _ in wrong)
                    scene.fail(f"five wrong copies, the rest would say no more:{listed}")

            if cycle == kWarmUpCycles // 2:
                show_tooltip(scene, centres["copy_rgb"])
            if (
                cycle >= kWarmUpCycles
                and (cycle - kWarmUpCycles) % stretch == 0
                and cycle <= kWarmUpCycles + kStretches * stretch
            ):
                samples.append(measure(scene, cycle))
    seconds = time.monotonic() - started
    print(
        f"soak: {CYCLES} cycles in {seconds:.0f} s, {seconds * 1000 / CYCLES:.0f} ms a cycle; "
        f"{len(samples)} samples"
    )
    unanswered = scene.driver.paste_requests_unanswered - unanswered_before
    print(
        f"soak: X programs offered each copy {min(x_waits) * 1000:.1f} / {statistics.median(x_waits) * 1000:.1f} / "
        f"{max(x_waits) * 1000:.1f} ms (min / median / max of {len(x_waits)}) after the button's release, "
        f"the bound {X_OFFER_BOUND_S * 1000:.0f} ms; {unanswered} requests of theirs left unanswered by Wine for "
        f'{PASTE_PATIENCE_S * 1000:.0f} ms (docs/WINE.md, "A paste request left waiting")'
    )
    return Session(samples, wrong, x_waits, unanswered, CYCLES, (x, y), scene.readouts(), tintorel.running())


@pytest.mark.deadline(330)
def test_every_copy_is_the_colour_picked(scene, session):
    with scene.checks() as check:
        for what, got, want, explanation in session.wrong:
            check(what, got, want)
            print(f"soak: at that wrong copy:\n{explanation}")
        waits = sorted(wait * 1000 for wait in session.x_waits)
        check(
            f"copies that X programs were not offered as picked within {X_OFFER_BOUND_S * 1000:.0f} ms, of "
            f"{session.copies} (offered after {waits[0]:.1f} / {statistics.median(waits):.1f} / {waits[-1]:.1f} ms, "
            f"min / median / max; {session.unanswered} requests left unanswered for {PASTE_PATIENCE_S * 1000:.0f} ms)",
            len(session.wrong),
            0,
        )
        check(f"Tintorel after {session.copies} cycles", "running" if session.running else "ended", "running")
        # The last pick, as the main window shows it in every readout.
        x, y = session.last_pick
        check(
            f"the readouts after the last pick, on ({x}, {y})",
            session.readouts,
            oracles.expected_readouts(oracles.pattern_colour(x, y)),
        )


# Each count the session samples: its name, its field, its limit and its unit.
COUNTS = [
    ("resident memory", "resident_kib", kMemoryLimitKiB, "KiB"),
    ("live GDI handles", "gdi_handles", kObjectsLimit, "handles"),
    ("the program's windows", "windows", kObjectsLimit, "windows"),
]


@pytest.mark.deadline(330)
@pytest.mark.parametrize("name, field, limit, unit", COUNTS, ids=[row[1] for row in COUNTS])
def test_no_growth(scene, session, name, field, limit, unit):
    with scene.checks() as check:
        growth(check, session.samples, name, field, limit, unit, (session.copies - kWarmUpCycles) // kStretches)
