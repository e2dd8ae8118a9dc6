"""The page's verdicts (bench/tintorel_bench/goals.py) on pair series whose answer is known: a goal
is met or missed only when the interval of the median lies wholly on one side of it, and the paired
test tells two programs apart only when the pairs do."""

import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
from tintorel_bench.goals import Figure  # noqa: E402

CPU = Figure("cpu_lens", "CPU per pointer move, × the lens floor's", 1.1)
MEMORY = Figure("memory_start", "Memory after start-up, MiB above the full-screen window", 4.0, "mib")
CLIPBOARD = Figure("clipboard_ms", "Clipboard's new text reaches a Linux program, ms", 50, "ms", digits=0)
PAIRED = Figure("baseline_tintorel_start", "Tintorel's start-up, × the baseline program's", kind="paired")


def size(key, values):
    return {"size": "1280x800", "failure": "", "series": {key: values}}


@pytest.mark.parametrize(
    "figure, values, verdict",
    [
        # Every pair well within the goal, and every pair well beyond it.
        (CPU, [1.00, 1.02, 0.98, 1.01, 0.99, 1.03, 1.00, 0.97, 1.02, 1.01], "✓"),
        (CPU, [1.20, 1.25, 1.18, 1.22, 1.30, 1.19, 1.21, 1.24, 1.23, 1.20], "✗"),
        # A median just within the goal from pairs spread across it: the pairs cannot tell.
        (CPU, [0.90, 1.30, 0.95, 1.25, 1.05, 1.15, 0.92, 1.28, 1.08, 1.12], "≈"),
        # A median just beyond it, the same way.
        (CPU, [0.95, 1.35, 0.98, 1.30, 1.11, 1.13, 0.96, 1.32, 1.12, 1.14], "≈"),
        (MEMORY, [3.1, 3.2, 3.1, 3.15, 3.12, 3.1, 3.2, 3.1, 3.11, 3.13], "✓"),
        (MEMORY, [4.6, 4.62, 4.61, 4.63, 4.6, 4.62, 4.61, 4.6, 4.64, 4.62], "✗"),
        # Milliseconds against a bound in milliseconds: a copy now and then far beyond the bound
        # leaves a median well within it met, and pairs on both sides of it undecided.
        (CLIPBOARD, [4.1, 5.0, 6.2, 4.8, 5009.3, 5.5, 4.4, 7.0, 5.1, 4.9], "✓"),
        (CLIPBOARD, [61.0, 75.2, 58.3, 66.1, 70.4, 59.9, 63.2, 68.8, 72.0, 64.5], "✗"),
        (CLIPBOARD, [20.0, 80.0, 30.0, 70.0, 45.0, 55.0, 25.0, 75.0, 48.0, 52.0], "≈"),
    ],
)
def test_a_verdict_is_given_only_where_the_interval_lies_on_one_side(figure, values, verdict):
    cell = figure.cell(size(figure.key, values))
    assert cell.low <= cell.median <= cell.high, f"got the interval {cell.low} to {cell.high} around {cell.median}"
    assert cell.verdict == verdict, f"got {cell.text!r} for {values}, want {verdict}"
    assert cell.text.endswith(verdict), f"got {cell.text!r}, want the verdict {verdict} shown"


def test_the_same_data_reads_the_same_every_time():
    values = [0.90, 1.30, 0.95, 1.25, 1.05, 1.15, 0.92, 1.28, 1.08, 1.12]
    texts = {CPU.cell(size(CPU.key, values)).text for _ in range(3)}
    assert len(texts) == 1, f"got {texts} from one series, want one text"


@pytest.mark.parametrize(
    "values, words",
    [
        ([1.01, 0.99, 1.02, 0.98, 1.00, 1.03, 0.97, 1.01, 0.99, 1.00], "no difference"),
        ([1.10, 1.12, 1.08, 1.15, 1.09, 1.11, 1.13, 1.07, 1.10, 1.12], "higher"),
        ([0.90, 0.88, 0.92, 0.91, 0.89, 0.93, 0.90, 0.87, 0.92, 0.91], "lower"),
        # A median above 1 that the pairs do not bear out.
        ([1.30, 0.80, 1.25, 0.85, 1.05, 0.95, 1.20, 0.90, 1.06, 0.96], "no difference"),
    ],
)
def test_the_paired_test_tells_two_programs_apart_only_where_the_pairs_do(values, words):
    cell = PAIRED.cell(size(PAIRED.key, values))
    assert f", {words} (p " in cell.text, f"got {cell.text!r} for {values}, want {words!r}"
    assert cell.verdict is None, f"got the verdict {cell.verdict}, want none for information"


@pytest.mark.parametrize(
    "figure, value, shown, title",
    [
        (CPU, 1.054, "1.05×", "CPU per pointer move, × the lens floor's (goal ≤ 1.1)"),
        (MEMORY, 3.0, "+3.00", "Memory after start-up, MiB above the full-screen window (goal ≤ +4.0)"),
        (CLIPBOARD, 5.4, "5", "Clipboard's new text reaches a Linux program, ms (goal ≤ 50)"),
    ],
)
def test_each_kind_shows_its_own_unit(figure, value, shown, title):
    assert figure.shown(value) == shown, f"got {figure.shown(value)!r} for {value}, want {shown!r}"
    assert figure.title == title, f"got the title {figure.title!r}, want {title!r}"
