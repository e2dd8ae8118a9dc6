"""Private bytes by mapping (--memory): Tintorel's, the same-UI floor's and the full-screen
window's, in the use states the memory rows measure, at each size, so that the memory causes rest
on where the bytes are."""

import dataclasses
import statistics

from .linux_process import settle, snapshot_bytes
from .mappings import FILE_PAGES, SNAPSHOT, private_by_group
from .text import plural

WINDOW = "full-screen window, after the moves"
SAME_UI = "same-UI floor, after start-up"
STARTED = "Tintorel, after start-up"
IN_USE = "Tintorel, after 5 openings"
COLUMNS = (WINDOW, SAME_UI, STARTED, IN_USE)
SMALL_KIB = 16  # a group under this in every column is summed with the others like it


@dataclasses.dataclass
class MemoryResult:
    width: int
    height: int
    columns: dict = dataclasses.field(default_factory=lambda: {column: [] for column in COLUMNS})
    failure: str = ""

    @property
    def name(self):
        return f"{self.width}x{self.height}"

    def medians(self, column):
        """{group: median KiB over the rounds}, a group a round lacks counted as 0 there."""
        rounds = self.columns[column]
        names = {name for groups in rounds for name in groups}
        return {name: statistics.median(groups.get(name, 0) for groups in rounds) for name in names}


class MemoryMap:
    """The programs on one stage, over its test pattern, each brought to the state its row measures."""

    def __init__(self, stage):
        self.stage = stage
        self.snapshot = snapshot_bytes(stage.width, stage.height)
        self.result = MemoryResult(stage.width, stage.height)

    def window(self):
        program, _ = self.stage.launch_floor("fullscreen_window", "FloorWindow")
        try:
            self.stage.cpu_per_move_ns(program.pid)
            settle(program.pid)
            self.result.columns[WINDOW].append(private_by_group(program.pid))
        finally:
            self.stage.stop(program)

    def same_ui(self):
        program, _ = self.stage.launch_floor("same_ui_floor", "SameUiFloor")
        try:
            settle(program.pid)
            self.result.columns[SAME_UI].append(private_by_group(program.pid, self.snapshot))
        finally:
            self.stage.stop(program, "SameUiFloor")

    def tintorel(self):
        """After start-up; then after the openings, moves and picks of a pair's Tintorel half."""
        stage = self.stage
        program, _ = stage.launch_tintorel()
        try:
            settle(program.pid)
            self.result.columns[STARTED].append(private_by_group(program.pid, self.snapshot))
            stage.open_picker()
            stage.cpu_per_move_ns(program.pid)
            stage.pick_at(*stage.pick_point(0))
            stage.openings(1, 5)
            settle(program.pid)
            self.result.columns[IN_USE].append(private_by_group(program.pid, self.snapshot))
        finally:
            stage.stop(program)

    def measure(self, rounds):
        self.stage.scene.start_pattern()
        steps = [self.window, self.same_ui, self.tintorel]
        for number in range(rounds):
            for step in steps if number % 2 == 0 else reversed(steps):
                step()
            totals = ", ".join(f"{column} {held(self.result.columns[column][-1])}" for column in COLUMNS)
            print(f"  round {number}: private KiB: {totals}", flush=True)
        return self.result


def held(groups):
    """The KiB the process holds: every group but the file pages shown apart."""
    return sum(kib for name, kib in groups.items() if name != FILE_PAGES)


def memory_lines(result):
    """One size's private bytes by mapping as text: KiB, medians over the rounds, the largest in
    Tintorel's use first."""
    if result.failure:
        return [f"Private memory by mapping at {result.name}: not measured: {result.failure}"]
    medians = {column: result.medians(column) for column in COLUMNS}
    names = sorted({name for groups in medians.values() for name in groups} - {FILE_PAGES})
    shown = [name for name in names if any(groups.get(name, 0) >= SMALL_KIB for groups in medians.values())]
    rest = [name for name in names if name not in shown]
    shown.sort(key=lambda name: (-medians[IN_USE].get(name, 0), name))
    width = max([len(name) for name in shown] + [48])
    rounds = len(result.columns[IN_USE])
    lines = [
        f"Private memory by mapping at {result.name} (of /proc/PID/smaps: Private_Dirty, and Private_Clean of "
        "anonymous memory), KiB, "
        f"{plural(rounds, 'round')}{', medians' if rounds > 1 else ''}; the snapshot is "
        f"{snapshot_bytes(result.width, result.height) // 1024} KiB",
        f"    {'':<{width}}  " + " | ".join(COLUMNS),
    ]

    def line(label, values):
        cells = [f"{value:>{len(column)}.0f}" for value, column in zip(values, COLUMNS)]
        return f"    {label:<{width}}  " + " | ".join(cells)

    for name in shown:
        lines.append(line(name, [medians[column].get(name, 0) for column in COLUMNS]))
    rest_words = f"the rest: {plural(len(rest), 'group')} under {SMALL_KIB} KiB in every column"
    lines.append(line(rest_words, [sum(medians[column].get(name, 0) for name in rest) for column in COLUMNS]))
    totals = [held(medians[column]) for column in COLUMNS]
    lines.append(line("total", totals))
    snapshot_kib = snapshot_bytes(result.width, result.height) / 1024
    lines.append(
        line(
            "total less the snapshot's bytes",
            [t - min(medians[c].get(SNAPSHOT, 0), snapshot_kib) for t, c in zip(totals, COLUMNS)],
        )
    )
    lines.append(line(FILE_PAGES, [medians[column].get(FILE_PAGES, 0) for column in COLUMNS]))
    return lines
