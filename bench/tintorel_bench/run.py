"""bench/run's command line and the course of a run: build, boot one Wine prefix, then at each size
the pairs (or the trace, the requests or the memory by mapping), and the page."""

import argparse
import math
import os
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from harness.display import sweep_stale_displays
from harness.interrupts import stop_on_termination
from harness.scene import Paths
from harness.template import booted_template

from .figures import SizeResult
from .memory_map import MemoryMap, MemoryResult, memory_lines
from .page import page
from .pairs import PairSeries
from .rows import executable_rows, lens_render_row, request_rows, size_rows
from .server_requests import RequestCount, RequestResult, request_lines
from .settings import (
    DEFAULT_PAIRS,
    DEFAULT_SIZES,
    DISPLAY_TRIES,
    GOAL_PAIRS,
    MEMORY_ROUNDS,
    MEMORY_TARGETS,
    NATIVE_BUILD,
    QUICK_PAIRS,
    QUICK_SIZES,
    REQUEST_ROUNDS,
    REQUEST_TARGETS,
    ROOT,
    TEMPLATE_BOOT_SECONDS,
    TRACE_RUNS,
    TRACE_TARGETS,
    WINDOWS_TARGETS,
)
from .stage import Stage
from .startup_trace import trace_stage
from .text import counted_words, first_line


def build(windows):
    subprocess.run([str(ROOT / "scripts" / "deps")], check=True)
    subprocess.run([str(ROOT / "scripts" / "build"), "native", "lens_bench", "x_driver"], check=True)
    if windows:
        subprocess.run([str(ROOT / "scripts" / "build"), "windows", *WINDOWS_TARGETS], check=True)


def parse_sizes(text):
    sizes = []
    for word in text.split():
        found = re.fullmatch(r"(\d+)x(\d+)", word)
        if not found:
            raise SystemExit(f"bench/run: a size: got {word!r}, want WIDTHxHEIGHT")
        sizes.append((int(found.group(1)), int(found.group(2))))
    return sizes


class Run:
    """What every mode shares: the programs, the Wine prefix booted once, the fast X tool."""

    def __init__(self, paths, template, fast_tool):
        self.paths = paths
        self.template = template
        self.fast_tool = fast_tool

    def open_stage(self, width, height, request_trace=None):
        """(the size's Stage, None), or (None, why not) after DISPLAY_TRIES tries."""
        print(f"== {width}x{height}: a private display, a copy of the Wine prefix and its own Wine server", flush=True)
        why = ""
        for attempt in range(1, DISPLAY_TRIES + 1):
            try:
                return Stage(self.paths, self.template, self.fast_tool, width, height, request_trace), None
            except Exception as failure:
                why = first_line(failure)
                print(f"  try {attempt} of {DISPLAY_TRIES}: {failure}", flush=True)
        return None, why

    def on_stage(self, width, height, measure, failed, request_trace=None):
        """measure(stage) on a stage of that size, always closed after; failed(why) where it could
        not be had or measure raised. The stage's screenshots and logs are kept when `measure`
        returns something with a non-empty `dropped` or raises."""
        stage, why = self.open_stage(width, height, request_trace)
        if stage is None:
            return failed(why)
        keep = True
        try:
            result = measure(stage)
            keep = bool(getattr(result, "dropped", None))
            return result
        except Exception as failure:
            print(f"  not measured: {failure}", flush=True)
            return failed(first_line(failure))
        except KeyboardInterrupt:
            keep = False  # stopped from outside: nothing to explain
            raise
        finally:
            stage.close(keep_work=keep)
            if keep:
                print(f"  screenshots and logs kept in {stage.scene.work}", flush=True)

    def pairs(self, width, height, pairs):
        result = self.on_stage(
            width,
            height,
            lambda stage: PairSeries(stage).measure(pairs),
            lambda why: SizeResult(width, height, failure=why),
        )
        if not result.failure:
            print(f"  ({counted_words(len(result.pairs))} at {result.name}, {len(result.dropped)} dropped)", flush=True)
        return result

    def trace(self, width, height, runs):
        return self.on_stage(
            width,
            height,
            lambda stage: trace_stage(stage, runs),
            lambda why: [f"Start-up phases at {width}x{height}: not measured: {why}"],
        )

    def requests(self, width, height):
        """The Wine server's requests at that size, on a stage whose server traces them."""
        print(f"== requests per move and in a burst at {width}x{height}: the Wine server's own trace", flush=True)
        folder = Path(tempfile.mkdtemp(prefix="tintorel-requests."))
        try:
            trace = folder / "server.log"
            return self.on_stage(
                width,
                height,
                lambda stage: RequestCount(stage, trace).measure(REQUEST_ROUNDS),
                lambda why: RequestResult(width, height, failure=why),
                request_trace=trace,
            )
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def memory(self, width, height):
        """Private bytes by mapping at that size."""
        print(f"== private memory by mapping at {width}x{height}", flush=True)
        return self.on_stage(
            width,
            height,
            lambda stage: MemoryMap(stage).measure(MEMORY_ROUNDS),
            lambda why: MemoryResult(width, height, failure=why),
        )


def each_size(sizes, measure, lines):
    """measure(width, height) at each size, its lines printed as they come: all the lines."""
    every = []
    for width, height in sizes:
        size_lines = lines(measure(width, height))
        print("\n".join(size_lines), flush=True)
        every += size_lines + [""]
    return every[:-1]


def write_lines(output, lines):
    if output:
        output.write_text("\n".join(lines) + "\n")
        print(f"Written to {output}")


def trace_runs():
    runs = int(os.environ.get("TINTOREL_TRACE_RUNS", TRACE_RUNS))
    if runs < 1:
        raise SystemExit(f"bench/run: TINTOREL_TRACE_RUNS: got {runs}, want at least 1")
    return runs


def full_run(run, options, sizes, pairs, started, load_before):
    """The pairs at each size; then, unless quick, the trace, the requests and the memory by mapping
    at each size; the table, and the page."""
    rows = [lens_render_row(0.1 if options.quick else 0.5)]
    rows[0].print()
    results = [run.pairs(width, height, pairs) for width, height in sizes]
    traced, requested, memory, counts = [], [], [], {}
    if not options.quick:
        # The page's causes rest on where start-up time goes, measured in the same run,
        runs = trace_runs()
        traced = each_size(sizes, lambda w, h: run.trace(w, h, runs), lambda lines: lines)
        # the CPU per move's and the burst's on the Wine server's requests,

        def requests(width, height):
            counts[(width, height)] = run.requests(width, height)
            return counts[(width, height)]

        requested = each_size(sizes, requests, request_lines)
        # and the memory's on the private bytes by mapping.
        memory = each_size(sizes, run.memory, memory_lines)
    for result in results:
        rows += size_rows(result)
        if (result.width, result.height) in counts:
            rows += request_rows(counts[(result.width, result.height)])
    rows += executable_rows(run.paths.exe("Tintorel"), run.template / "drive_c" / "windows" / "system32")
    for row in rows[1:]:
        row.print()
    output = options.output or (None if options.quick else ROOT / "docs" / "PERFORMANCE.md")
    if output:
        minutes = math.ceil((time.monotonic() - started) / 60)
        output.write_text(page(rows, pairs - 1, minutes, load_before, os.getloadavg(), traced, requested, memory))
        print(f"Written to {output}")
    else:
        print("No page written (a quick run; --output FILE writes one)")


def main():
    parser = argparse.ArgumentParser(description="Measures Tintorel against floor programs under Wine.")
    parser.add_argument("--quick", action="store_true", help="a smoke run: 2 pairs at 1280x800, no page written")
    parser.add_argument("--no-build", action="store_true", help="use the programs as built")
    modes = parser.add_mutually_exclusive_group()
    modes.add_argument("--trace", action="store_true", help="the phases of start-up, timed inside the program")
    modes.add_argument(
        "--requests", action="store_true", help="the Wine server's requests per move and in a burst, at each size"
    )
    modes.add_argument("--memory", action="store_true", help="private bytes by mapping, at each size")
    parser.add_argument(
        "--output", type=Path, help="where the page goes (docs/PERFORMANCE.md unless --quick or another mode)"
    )
    options = parser.parse_args()
    pairs = int(os.environ.get("TINTOREL_BENCH_PAIRS", QUICK_PAIRS if options.quick else DEFAULT_PAIRS))
    sizes = parse_sizes(os.environ.get("TINTOREL_BENCH_SIZES", QUICK_SIZES if options.quick else DEFAULT_SIZES))
    if pairs < 1:
        raise SystemExit(f"bench/run: TINTOREL_BENCH_PAIRS: got {pairs}, want at least 1")
    if not (options.trace or options.requests or options.memory) and pairs < GOAL_PAIRS + 1:
        print(f"bench/run: {counted_words(pairs - 1)}, fewer than the {GOAL_PAIRS} the goals are read on", flush=True)

    stop_on_termination()
    for swept in sweep_stale_displays():
        print(f"bench/run: swept what an earlier run left: {swept}", flush=True)
    started = time.monotonic()
    load_before = os.getloadavg()
    if not options.no_build:
        build(windows="TINTOREL_BUILD" not in os.environ)
    paths = Paths(ROOT, Path(os.environ.get("TINTOREL_BUILD", ROOT / "build" / "windows")))
    mode = "trace" if options.trace else "requests" if options.requests else "memory" if options.memory else "pairs"
    targets = {"trace": TRACE_TARGETS, "requests": REQUEST_TARGETS, "memory": MEMORY_TARGETS}.get(mode, WINDOWS_TARGETS)
    missing = [name for name in targets if not paths.exe(name).is_file()]
    if missing:
        raise SystemExit(f"bench/run: programs not built in {paths.build}: {', '.join(missing)}")

    # One Wine prefix booted for the run: each size's is a copy of it, made in a moment. The boot's
    # logs are kept when the run fails, not when it is stopped from outside.
    logs = Path(tempfile.mkdtemp(prefix="tintorel-bench."))
    try:
        run_modes(options, paths, logs, sizes, pairs, started, load_before)
    except KeyboardInterrupt:
        shutil.rmtree(logs, ignore_errors=True)
        raise
    shutil.rmtree(logs, ignore_errors=True)


def run_modes(options, paths, logs, sizes, pairs, started, load_before):
    with booted_template(logs, TEMPLATE_BOOT_SECONDS) as template:
        run = Run(paths, template, NATIVE_BUILD / "bench" / "x_driver")
        if options.trace:
            runs = trace_runs()
            write_lines(options.output, each_size(sizes, lambda w, h: run.trace(w, h, runs), lambda lines: lines))
        elif options.requests:
            write_lines(options.output, each_size(sizes, run.requests, request_lines))
        elif options.memory:
            write_lines(options.output, each_size(sizes, run.memory, memory_lines))
        else:
            full_run(run, options, sizes, pairs, started, load_before)
