"""The table's rows: each size's figures against their floors and goals, the requests' rows beside
the CPU and the burst, the lens render, and the executable."""

import dataclasses
import re
import subprocess

from .figures import Capture
from .server_requests import BARE_WINDOW, LENS_FLOOR, TINTOREL
from .settings import (
    ANSWER_GOAL,
    BURST_REQUESTS_GOAL,
    CAPTURE_START_UP_GOAL,
    CPU_GOAL,
    FLOOD_KEYS,
    FLOOD_MOVES,
    INFORMATION,
    LATENCY_JUMPS,
    MEMORY_GOAL,
    MIB,
    MOVE_INTERVAL_S,
    NATIVE_BUILD,
    REQUESTS_PER_MOVE_GOAL,
    SAME_UI_MEMORY_GOAL,
    SAME_UI_START_UP_GOAL,
    SWEEP_MOVES,
    Goal,
)
from .text import median_of, median_or_none, plural, spread


@dataclasses.dataclass
class Row:
    figure: str
    measured: str
    ratio: str
    goal: Goal
    median: float = None  # what the goal is held to

    @property
    def missed(self):
        return self.goal.missed(self.median)

    def goal_words(self):
        return f"{self.goal.words}: missed" if self.missed else self.goal.words

    def line(self):
        return f"| {self.figure} | {self.measured} | {self.ratio} | {self.goal_words()} |"

    def print(self):
        print(f"{self.figure:<58} {self.measured:<52} {self.ratio:<30} {self.goal_words()}", flush=True)


def ratio_row(figure, measured, values, unit, goal, fmt=".2f"):
    """A row of min / median / max, its goal held to the median as the page shows it."""
    median = median_or_none(values)
    shown = None if median is None else float(format(median, fmt))
    return Row(figure, measured, f"{spread(values, fmt)}{unit}", goal, shown)


def size_rows(result):
    if result.failure:
        return [Row(f"Every figure, {result.name}", f"not measured: {result.failure}", "n/a", Goal("measured"))]
    size, pairs = result.name, result.pairs
    confined = [p for p in pairs if not p.unconfined]  # the pairs whose answers compare like with like
    alike = [p for p in pairs if p.swept_alike]  # and whose sweeps do
    confined_sweeps = sum(p.swept_confined for p in alike)

    def own(field):
        return [getattr(p, field) for p in pairs]

    def floor(field):
        return own(f"floor_{field}")

    def memory(field, floor_field):
        return [result.memory_mib(getattr(p, field), getattr(p, floor_field)) for p in pairs]

    def start_up(floor, words, goal):
        return ratio_row(
            f"Start-up to main window visible, {size}, against the {words}",
            f"{median_of(own('start_up_ms'), '.1f')} ms vs {words} {median_of(own(f'{floor}_start_up_ms'), '.1f')} ms"
            " (medians)",
            [p.start_up_ratio(floor) for p in pairs],
            " x",
            goal,
        )

    snapshot = f"{result.snapshot_bytes / MIB:.2f} MiB"
    rows = [
        start_up("same_ui", "same-UI floor", SAME_UI_START_UP_GOAL),
        start_up("capture", "capture floor", CAPTURE_START_UP_GOAL),
        start_up("minimal", "minimal window", INFORMATION),
        ratio_row(
            f"Memory after start-up, {size}",
            f"above the full-screen window, less the snapshot ({snapshot})",
            memory("start_kib", "floor_start_kib"),
            " MiB",
            MEMORY_GOAL,
            "+.2f",
        ),
        ratio_row(
            f"Memory after start-up, {size}, the same-UI floor",
            "the same window in plain Win32 with its snapshot, above the full-screen window, less the snapshot",
            memory("same_ui_kib", "floor_start_kib"),
            " MiB",
            INFORMATION,
            "+.2f",
        ),
        ratio_row(
            f"Memory after start-up, {size}, against the same-UI floor",
            "Tintorel less the same-UI floor: what the framework and the picker's window hold",
            [(p.start_kib - p.same_ui_kib) / 1024 for p in pairs],
            " MiB",
            SAME_UI_MEMORY_GOAL,
            "+.2f",
        ),
        ratio_row(
            f"Memory after 1 opening, moves and a pick, {size}",
            "the same, the floor after the same moves",
            memory("one_opening_kib", "floor_in_use_kib"),
            " MiB",
            MEMORY_GOAL,
            "+.2f",
        ),
        ratio_row(
            f"Memory after 5 openings, {size}",
            "the same",
            memory("five_openings_kib", "floor_in_use_kib"),
            " MiB",
            MEMORY_GOAL,
            "+.2f",
        ),
        ratio_row(
            f"CPU per pointer move (XTest, {SWEEP_MOVES} moves {MOVE_INTERVAL_S * 1000:.0f} ms apart), {size}",
            f"{median_of([p.cpu_per_move_ns for p in alike], '.0f')} ns vs lens floor "
            f"{median_of([p.lens_floor_cpu_per_move_ns for p in alike], '.0f')} ns (medians of the {len(alike)} of "
            f"{plural(len(pairs), 'pair')} in which Wine confined the pointer in both sweeps or in neither: in "
            f"{confined_sweeps} in both)",
            [p.ratio("cpu_per_move_ns", "lens_floor_cpu_per_move_ns") for p in alike],
            " x",
            CPU_GOAL,
        ),
        ratio_row(
            f"CPU per pointer move, {size}, against the bare full-screen window",
            f"the same moves, the full-screen window {median_of(floor('cpu_per_move_ns'), '.0f')} ns (median)",
            [p.ratio("cpu_per_move_ns", "floor_cpu_per_move_ns") for p in pairs],
            " x",
            INFORMATION,
        ),
        ratio_row(
            f"Move to lens complete on screen, {size}",
            f"{median_of(own('lens_us'), '.0f')} us vs a square following the pointer "
            f"{median_of(floor('lens_us'), '.0f')} us (medians of {LATENCY_JUMPS} jumps)",
            [p.ratio("lens_us", "floor_lens_us") for p in pairs],
            " x",
            INFORMATION,
        ),
        ratio_row(
            f"Answer after {FLOOD_MOVES} moves + {FLOOD_KEYS} arrow keys, {size}",
            f"{median_of([p.answer_ms for p in confined], '.1f')} ms vs full-screen window "
            f"{median_of([p.floor_answer_ms for p in confined], '.1f')} ms (medians, click to window gone; the "
            f"{len(confined)} of {plural(len(pairs), 'pair')} in which Wine confined the pointer in both)",
            [p.ratio("answer_ms", "floor_answer_ms") for p in confined],
            " x",
            ANSWER_GOAL,
        ),
        Row(
            f"Pick right after the burst, {size}",
            "the picker closed and the colour picked is the click point's (every pair, the first included)",
            f"{result.picks_right} / {result.picks}",
            Goal("every run", 0),
            result.picks - result.picks_right,
        ),
    ]
    rows.append(capture_row(result))
    if result.dropped:
        rows.append(
            Row(
                f"Pairs dropped, {size}",
                "a step did not happen: " + "; ".join(result.dropped),
                str(len(result.dropped)),
                Goal("none", 0),
                len(result.dropped),
            )
        )
    return rows


def capture_row(result):
    goal = Goal("near the X read")
    capture = result.capture
    if not capture:
        return Row(f"Screen capture, {result.name} (information)", result.capture_failure, "n/a", goal)

    def rate(ms):
        return Capture.rate(capture.bytes, ms)

    return Row(
        f"Screen capture, {result.name} (information)",
        f"{rate(capture.start_up_ms):.0f} MB/s at start-up ({capture.start_up_ms:.1f} ms, picker creation "
        f"included), {rate(capture.again_ms):.0f} MB/s again",
        f"memcpy {rate(capture.copy_ms):.0f} MB/s ({rate(capture.first_copy_ms):.0f} first); "
        f"X read {result.x_read_mb_per_s:.0f} MB/s".replace("nan MB/s", "n/a"),
        goal,
    )


def request_rows(counted):
    """The requests per move against the lens floor's, and in the burst against the bare window's,
    round by round, from one size's RequestResult."""
    size = counted.name
    if counted.failure:
        return [Row(f"Server requests, {size}", f"not counted: {counted.failure}", "n/a", Goal("counted"))]
    moves, bursts = counted.moves, counted.bursts
    return [
        ratio_row(
            f"Server requests per pointer move, {size} (`bench/run --requests`)",
            f"{counted.median_total(moves, TINTOREL):.2f} vs lens floor {counted.median_total(moves, LENS_FLOOR):.2f} "
            f"(medians of {plural(len(moves[TINTOREL]), 'round')}, the thread that handled the moves)",
            [t.total - f.total for t, f in zip(moves[TINTOREL], moves[LENS_FLOOR])],
            " above",
            REQUESTS_PER_MOVE_GOAL,
            "+.2f",
        ),
        ratio_row(
            f"Server requests in the burst, {size} (`bench/run --requests`)",
            f"{counted.median_total(bursts, TINTOREL):.0f} vs full-screen window "
            f"{counted.median_total(bursts, BARE_WINDOW):.0f} (medians, both confined)",
            [t.total / f.total for t, f in zip(bursts[TINTOREL], bursts[BARE_WINDOW])],
            " x",
            BURST_REQUESTS_GOAL,
        ),
    ]


def lens_render_row(min_time):
    """The core lens render against a plain copy, from Google Benchmark, as information."""
    done = subprocess.run(
        [str(NATIVE_BUILD / "bench" / "lens_bench"), f"--benchmark_min_time={min_time}"],
        capture_output=True,
        text=True,
    )
    goal = Goal("<= 3 x", 3.0)
    found = re.search(r"lens render[^:]*: ([0-9.]+) x\s+\((.*?); goal", done.stdout)
    if not found:
        return Row("Lens render (core, information)", f"lens_bench printed {done.stdout.strip()!r}", "n/a", goal)
    return Row("Lens render (core, information)", found.group(2), f"{found.group(1)} x", goal, float(found.group(1)))


def executable_rows(exe, system32):
    size = exe.stat().st_size
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(exe)], capture_output=True, text=True).stdout
    imports = sorted(set(re.findall(r"DLL Name: (\S+)", dump)))
    # Wine puts a file in the prefix's system32 for each DLL of the system it provides.
    present = {path.name.lower() for path in system32.iterdir()}
    others = [name for name in imports if name.lower() not in present]
    return [
        Row("Tintorel.exe size", f"{size} bytes", f"{size / MIB:.2f} MiB", Goal("<= 1 MiB", 1.0), size / MIB),
        Row(
            "Imported DLLs",
            " ".join(imports),
            "system only" if not others else "not the system's: " + " ".join(others),
            Goal("system DLLs only", 0),
            len(others),
        ),
    ]
