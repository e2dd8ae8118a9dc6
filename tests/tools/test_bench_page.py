"""The page's clipboard rows (bench/tintorel_bench/page.py), written from a run's data alone: data of
a run that timed the copies shows them, and data of an earlier run that did not still renders."""

import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
from tintorel_bench.page import information_lines  # noqa: E402

CLIPBOARD_ROW = "| Clipboard's new text reaches a Linux program, ms after the release |"
SPREAD_ROW = "| Clipboard's new text reaches a Linux program, ms after the release: min / median / max of every copy |"


def wine(series, medians):
    size = {"size": "1280x800", "failure": "", "dropped": [], "counted": 3, "series": series, "medians": medians}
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
    "series, medians, median_cell, spread_cell",
    [
        # A run that timed the copies: each pair's median, and every copy's spread.
        (
            {"clipboard_ms": [4.2, 6.9, 5.1]},
            {"copy_min_ms": 3.6, "copy_ms": 5.2, "copy_max_ms": 5009.4},
            "5 (4 to 7)",
            "4 / 5 / 5009",
        ),
        # An earlier run's data, from before the copies were timed.
        ({"cpu_bare": [1.1, 1.2, 1.15]}, {"answer_ms": 800.0}, "n/a", "n/a / n/a / n/a"),
    ],
)
def test_the_clipboard_rows_come_from_the_data_alone(series, medians, median_cell, spread_cell):
    lines = information_lines([wine(series, medians)])
    for start, want in ((CLIPBOARD_ROW, median_cell), (SPREAD_ROW, spread_cell)):
        got = row(lines, start)
        assert got == want, f"got {got!r} in the row {start!r}, want {want!r}"
