"""The team's goals and the figures kept as information, read on a size's data (data.py): each
row's name with its unit, its limit, and the cell it gives at one size under one Wine."""

import dataclasses
import math
import statistics

GOAL_PAIRS = 10  # the goals are read on the median of at least this many counted pairs


@dataclasses.dataclass
class Cell:
    text: str  # as the table shows it: "1.05× ✓"
    median: float = None  # None where not measured
    low: float = None
    high: float = None
    met: bool = None  # None for information, and where not measured

    @property
    def measured(self):
        return self.median is not None


@dataclasses.dataclass
class Figure:
    key: str  # the series in the size's data, or "picks"
    name: str  # the row's name, with its unit
    limit: float = None  # a goal's: the median must not be above it (for picks: the wrong ones)
    kind: str = "ratio"  # "ratio" (×), "mib" (a signed difference) or "picks"
    digits: int = 2

    @property
    def goal(self):
        return self.limit is not None

    def shown(self, value):
        if self.kind == "mib":
            return f"{value:+.{self.digits}f}"
        return f"{value:.{self.digits}f}" + ("×" if self.kind == "ratio" else "")

    def cell(self, size):
        """The cell at one size's data."""
        if size.get("failure"):
            return Cell("not measured")
        if self.kind == "picks":
            right, picks = size["picks_right"], size["picks"]
            met = picks > 0 and right == picks
            return Cell(f"{right}/{picks} {'✓' if met else '✗'}", right / picks if picks else None, met=met)
        values = [v for v in size.get("series", {}).get(self.key, []) if v is not None and not math.isnan(v)]
        if not values:
            return Cell("n/a")
        # Held to the median as the page shows it, so that a cell never reads 1.10× ✗ against ≤ 1.1.
        median = round(statistics.median(values), self.digits)
        if not self.goal:
            return Cell(self.shown(median), median, min(values), max(values))
        met = median <= self.limit
        return Cell(f"{self.shown(median)} {'✓' if met else '✗'}", median, min(values), max(values), met)

    def limit_words(self):
        if self.kind == "picks":
            return "goal: every one"
        # 1.0, 1.05, +4.0: as many decimals as the limit has, at least one
        digits = f"{self.limit:.2f}".rstrip("0")
        digits += "0" if digits.endswith(".") else ""
        return f"goal ≤ {'+' if self.kind == 'mib' else ''}{digits}"

    @property
    def title(self):
        return f"{self.name} ({self.limit_words()})" if self.goal else self.name


GOALS = (
    Figure("cpu_lens", "CPU per pointer move, × the lens floor's", 1.1),
    Figure("start_same_ui", "Start-up, × the same-UI floor's", 1.1),
    Figure("start_capture", "Start-up, × the capture floor's", 1.2),
    Figure("memory_start", "Memory after start-up, MiB above the full-screen window", 4.0, "mib"),
    Figure("memory_in_use", "Memory after 5 openings, moves and picks, MiB above the full-screen window", 4.0, "mib"),
    Figure("picks", "Picks right after the burst, of all", 0, "picks"),
    Figure("answer_keys", "Answer after the burst, × the keyboard floor's", 1.0),
    Figure("requests_keys", "Server requests in the burst, × the keyboard floor's", 1.05),
)

INFORMATION = (
    Figure("start_minimal", "Start-up, × the minimal window's"),
    Figure("cpu_bare", "CPU per pointer move, × the bare full-screen window's"),
    Figure("answer_bare", "Answer after the burst, × the bare full-screen window's"),
    Figure("requests_bare", "Server requests in the burst, × the bare full-screen window's"),
    Figure("requests_per_move_over_lens", "Server requests per pointer move, above the lens floor's", kind="mib"),
    Figure("lens_latency", "Move to lens on screen, × a square following the pointer"),
    Figure("memory_one", "Memory after 1 opening, moves and a pick, MiB above the full-screen window", kind="mib"),
    Figure("memory_over_same_ui", "Memory after start-up, MiB above the same-UI floor", kind="mib"),
    # Measured only in a run given an earlier commit's program (bench/run --baseline COMMIT).
    Figure("baseline_cpu_lens", "The baseline program: CPU per pointer move, × the lens floor's"),
    Figure("baseline_start_same_ui", "The baseline program: start-up, × the same-UI floor's"),
    Figure("baseline_start_capture", "The baseline program: start-up, × the capture floor's"),
    Figure(
        "baseline_memory_start",
        "The baseline program: memory after start-up, MiB above the full-screen window",
        kind="mib",
    ),
    Figure("baseline_tintorel_start", "Tintorel's start-up, × the baseline program's in the same pair"),
    Figure("baseline_tintorel_cpu", "Tintorel's CPU per pointer move, × the baseline program's in the same pair"),
)


def goal_by_key(key):
    return next(goal for goal in GOALS if goal.key == key)
