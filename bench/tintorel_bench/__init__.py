"""Tintorel's whole-program benchmark (bench/run), one job a module; the display, the Wine prefix,
the input and the oracles are the end-to-end harness's, which this puts on the import path."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
