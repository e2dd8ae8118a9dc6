"""The page's clipboard rows (bench/tintorel_bench/page.py), written from a run's data alone: data of
a run that timed the copies shows them, and data of an earlier run that did not still renders."""

import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
from tintorel_bench.goals import GOALS  # noqa: E402
from tintorel_bench.page import information_lines, table  # noqa: E402

GOAL_ROW = "| Clipboard's new text reaches a Linux program, ms after the release (goal ≤ 500) |"
SPREAD_ROW = "| Clipboard's new text reaches a Linux program, ms after the release: min / median / max of every copy |"
UNANSWERED_ROW = "| Clipboard requests left unanswered by Wine for 100 ms, in all the copies |"


def wine(series, medians):
    size = {"size": "1280x800", "failure": "", "dropped": [], "counted": 3, "picks": 3, "picks_right": 3}
    size.update(series=series, medians=medians)
    return {
        "wine": "wine-8.0 (Debian 8.0~repack-4)",
        "sizes": [size],
        "information": {"exe_bytes": 300 * 1024, "imports": ["user32.dll"], "not_system": [], "lens_render": "1.5×"},
    }


def row(lines, start):
    found = [line for line in lines if line.startswith(start)]
    assert len(found) == 1, f"got {len(found)} rows starting {start!r} in:\n" + "\n".join(lines)
    return found[0][len(start) :].strip(" |")


@pytest.mark.parametrize(
    "series, medians, goal_cell, spread_cell, unanswered_cell",
    [
        # A run that timed the copies: each pair's median, and every copy's spread.
        (
            {"clipboard_ms": [4.2, 6.9, 5.1]},
            {"copy_min_ms": 3.6, "copy_ms": 5.2, "copy_max_ms": 612.4, "copy_requests_unanswered": 2},
            "5 (4 to 7) ✓",
            "4 / 5 / 612",
            "2",
        ),
        # An earlier run's data, from before the copies were timed.
        ({"cpu_bare": [1.1, 1.2, 1.15]}, {"answer_ms": 800.0}, "n/a", "n/a / n/a / n/a", "n/a"),
    ],
)
def test_the_clipboard_rows_come_from_the_data_alone(series, medians, goal_cell, spread_cell, unanswered_cell):
    wines = [wine(series, medians)]
    lines = table(GOALS, wines, "Goal") + information_lines(wines)
    for start, want in ((GOAL_ROW, goal_cell), (SPREAD_ROW, spread_cell), (UNANSWERED_ROW, unanswered_cell)):
        got = row(lines, start)
        assert got == want, f"got {got!r} in the row {start!r}, want {want!r}"
