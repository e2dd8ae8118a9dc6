"""The team's goals and the figures kept as information, read on a size's data (data.py): each
row's name with its unit, its limit, and the cell it gives at one size under one Wine.

A cell is the median of the pairs with the interval that holds it at 95 %: a percentile bootstrap of
the median over the pairs (scipy's), with a fixed seed so that the same data always reads the same.
A goal is met (✓) when the whole interval lies within it, missed (✗) when the whole interval lies
beyond it, and undecided (≈) when the interval holds the goal: the pairs then cannot tell the two
apart. Two programs measured in the same pairs (Tintorel and the baseline program) are compared pair
by pair with Wilcoxon's signed-rank test on the logarithms of their ratios."""

import dataclasses
import math
import statistics
import warnings

import numpy
from harness.oracles import X_OFFER_BOUND_S
from scipy import stats

GOAL_PAIRS = 10  # the goals are read on the median of at least this many counted pairs
CONFIDENCE = 0.95
RESAMPLES = 9999
SEED = 20270104  # the bootstrap's, fixed: the page is written again from its data alone
SIGNIFICANCE = 0.05  # of the paired test
MET, MISSED, UNDECIDED = "✓", "✗", "≈"


def median_interval(values):
    """The interval of the median of `values` at CONFIDENCE: (low, high)."""
    if len(values) < 2 or min(values) == max(values):
        return min(values), max(values)
    result = stats.bootstrap(
        (numpy.asarray(values, dtype=float),),
        numpy.median,
        confidence_level=CONFIDENCE,
        n_resamples=RESAMPLES,
        method="percentile",
        random_state=numpy.random.default_rng(SEED),
    )
    return float(result.confidence_interval.low), float(result.confidence_interval.high)


def verdict(low, high, limit):
    """✓, ✗ or ≈ for an interval against a goal's limit (the figure must not be above it)."""
    if high <= limit:
        return MET
    if low > limit:
        return MISSED
    return UNDECIDED


def paired_difference(ratios):
    """Whether the ratios of one program's figure to another's, pair by pair, tell them apart: the
    signed-rank test's p-value on their logarithms (1.0 where every pair reads the same)."""
    logs = numpy.log(numpy.asarray(ratios, dtype=float))
    if len(logs) < 2 or not numpy.any(logs != 0):
        return 1.0
    with warnings.catch_warnings():
        # Pairs that read exactly alike make the test leave its exact p-value for the normal
        # approximation, and say so.
        warnings.simplefilter("ignore", UserWarning)
        return float(stats.wilcoxon(logs).pvalue)


@dataclasses.dataclass
class Cell:
    text: str  # as the table shows it: "1.05× ✓"
    median: float = None  # None where not measured
    low: float = None  # the interval of the median
    high: float = None
    verdict: str = None  # ✓, ✗ or ≈ for a goal; None for information, and where not measured

    @property
    def met(self):
        return None if self.verdict is None else self.verdict == MET

    @property
    def measured(self):
        return self.median is not None


@dataclasses.dataclass
class Figure:
    key: str  # the series in the size's data, or "picks"
    name: str  # the row's name, with its unit
    limit: float = None  # a goal's: the median must not be above it (for picks: the wrong ones)
    # "ratio" (×), "mib" (a signed difference), "ms" (a time of Tintorel's own, in milliseconds),
    # "picks", or "paired" (Tintorel's figure over the baseline program's in the same pair, with the
    # paired test's answer)
    kind: str = "ratio"
    digits: int = 2

    @property
    def goal(self):
        return self.limit is not None

    def shown(self, value, unit=True):
        if self.kind == "mib":
            return f"{value:+.{self.digits}f}"
        return f"{value:.{self.digits}f}" + ("×" if unit and self.kind in ("ratio", "paired") else "")

    def cell(self, size):
        """The cell at one size's data."""
        if size.get("failure"):
            return Cell("not measured")
        if self.kind == "picks":
            right, picks = size["picks_right"], size["picks"]
            # Counted, not sampled: one wrong pick is a miss.
            mark = MET if picks > 0 and right == picks else MISSED
            return Cell(f"{right}/{picks} {mark}", right / picks if picks else None, verdict=mark)
        values = [v for v in size.get("series", {}).get(self.key, []) if v is not None and not math.isnan(v)]
        if not values:
            return Cell("n/a")
        median = statistics.median(values)
        low, high = median_interval(values)
        shown = f"{self.shown(median)} ({self.shown(low, False)} to {self.shown(high, False)})"
        if self.kind == "paired":
            p = paired_difference(values)
            words = "no difference" if p >= SIGNIFICANCE else ("higher" if median > 1 else "lower")
            return Cell(f"{shown}, {words} (p {p:.2f})", median, low, high)
        if not self.goal:
            return Cell(shown, median, low, high)
        mark = verdict(low, high, self.limit)
        return Cell(f"{shown} {mark}", median, low, high, mark)

    def limit_words(self):
        if self.kind == "picks":
            return "goal: every one"
        if self.kind == "ms":
            return f"goal ≤ {self.limit:.{self.digits}f}"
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
    Figure(
        "clipboard_ms",
        "Clipboard's new text reaches a Linux program, ms after the release",
        X_OFFER_BOUND_S * 1000,
        "ms",
        digits=0,
    ),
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
    Figure("baseline_tintorel_start", "Tintorel's start-up, × the baseline program's in the same pair", kind="paired"),
    Figure(
        "baseline_tintorel_cpu",
        "Tintorel's CPU per pointer move, × the baseline program's in the same pair",
        kind="paired",
    ),
)


def goal_by_key(key):
    return next(goal for goal in GOALS if goal.key == key)
