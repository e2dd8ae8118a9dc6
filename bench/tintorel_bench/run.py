"""bench/run's command line and the course of a run: build, boot one Wine prefix, then at each size
the pairs (or the trace, the requests or the memory by mapping); the run's data, and the page
written from it. Under a Wine this machine lacks (Debian 13's Wine 10), the same run goes on in the
Debian 13 system, at the same time as the one here when both are asked for."""

import argparse
import json
import math
import os
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from harness.run_facts import command_output
from harness.scene import Paths, ProgramsMissing
from harness.template import begin_run, booted_template

from .data import commit_words, local_wine_major, read_data, size_data, wine_data, wine_major, write_data
from .debian13 import Debian13Error, Debian13Run, prepare
from .figures import SizeResult
from .goals import GOAL_PAIRS, GOALS
from .information import executable, lens_render_words
from .memory_map import MemoryMap, MemoryResult, memory_lines
from .page import DATA_NAME, FOLDER, summary_line, table, write_page
from .pairs import PairSeries
from .server_requests import RequestCount, RequestResult, request_lines
from .settings import (
    BASELINE,
    DEFAULT_PAIRS,
    DEFAULT_SIZES,
    DISPLAY_TRIES,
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

PAGE = ROOT / "docs" / "PERFORMANCE.md"
WINES = {"8": (8,), "10": (10,), "both": (8, 10)}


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


def build_baseline(commit, paths):
    """Tintorel as it was at `commit`, built from that commit's tree (kept in build/baseline/) and
    put beside the floors as the baseline program: the commit's words for the page."""
    found = subprocess.run(
        ["git", "-C", str(ROOT), "rev-parse", "--verify", "--quiet", f"{commit}^{{commit}}"],
        capture_output=True,
        text=True,
    )
    if found.returncode != 0:
        raise SystemExit(f"bench/run: --baseline {commit}: got no such commit in {ROOT}, want one")
    sha = found.stdout.strip()
    tree = ROOT / "build" / "baseline" / sha[:12]
    exe = tree / "build" / "windows" / "app" / "Tintorel.exe"
    if not exe.is_file():
        print(f"bench/run: the baseline program: building {sha[:12]} in {tree}", flush=True)
        shutil.rmtree(tree, ignore_errors=True)
        tree.mkdir(parents=True)
        archive = subprocess.Popen(["git", "-C", str(ROOT), "archive", sha], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", str(tree)], stdin=archive.stdout, check=True)
        if archive.wait() != 0:
            raise SystemExit(f"bench/run: git archive {sha}: got exit status {archive.returncode}, want 0")
        subprocess.run([str(tree / "scripts" / "build"), "windows", "Tintorel"], check=True, stdout=subprocess.DEVNULL)
    shutil.copy2(exe, paths.exe(BASELINE))
    return command_output(["git", "log", "-1", "--format=%h (%cs)", "--abbrev=12", sha], ROOT)


class Run:
    """What every mode shares: the programs, the Wine prefix booted once, the fast X tool, and the
    baseline program's commit if one is measured too."""

    def __init__(self, paths, template, fast_tool, baseline=None):
        self.paths = paths
        self.template = template
        self.fast_tool = fast_tool
        self.baseline = baseline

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
            lambda stage: PairSeries(stage, self.baseline is not None).measure(pairs),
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


def trace_runs():
    runs = int(os.environ.get("TINTOREL_TRACE_RUNS", TRACE_RUNS))
    if runs < 1:
        raise SystemExit(f"bench/run: TINTOREL_TRACE_RUNS: got {runs}, want at least 1")
    return runs


def full_run(run, options, sizes, pairs, started, load_before):
    """The pairs at each size; then, unless quick, the trace, the requests and the memory by mapping
    at each size: this Wine's record of the run (data.py)."""
    lens_render = lens_render_words(0.1 if options.quick else 0.5)
    print(f"Lens render (core): {lens_render}", flush=True)
    results = [run.pairs(width, height, pairs) for width, height in sizes]
    traces, counts = {}, {}
    if not options.quick:
        # The causes of a missed goal rest on where start-up time goes, measured in the same run,
        runs = trace_runs()
        traces["startup"] = each_size(sizes, lambda w, h: run.trace(w, h, runs), lambda lines: lines)
        # on the Wine server's requests per move and in the burst,

        def requests(width, height):
            counts[(width, height)] = run.requests(width, height)
            return counts[(width, height)]

        traces["requests"] = each_size(sizes, requests, request_lines)
        # and on the private bytes by mapping.
        traces["memory"] = each_size(sizes, run.memory, memory_lines)
    information = executable(run.paths.exe("Tintorel"), run.template / "drive_c" / "windows" / "system32")
    information["lens_render"] = lens_render
    information["baseline"] = run.baseline
    minutes = math.ceil((time.monotonic() - started) / 60)
    sizes_data = [size_data(result, counts.get((result.width, result.height))) for result in results]
    return wine_data(ROOT, sizes_data, pairs - 1, minutes, load_before, traces, information)


def print_table(wines):
    print("\n".join(table(GOALS, wines, "Goal")), flush=True)
    print(summary_line(wines), flush=True)


def render(options):
    """The page, its picture and its traces written again from runs' data alone: of one run, or of
    several (one Wine's each, say), the later file's record of a Wine taking the earlier's place."""
    wines = {}
    for data in options.render:
        for wine in read_data(data):
            wines[wine_major(wine["wine"])] = wine
    wines = [wines[major] for major in sorted(wines, key=lambda major: major or 0)]
    page = options.output or PAGE
    write_data(page.parent / FOLDER / DATA_NAME, wines)
    write_page(wines, page)
    print_table(wines)
    print(f"Written from {' '.join(map(str, options.render))}: {page}, with {page.parent / FOLDER}/")


def main():
    parser = argparse.ArgumentParser(
        description="Measures Tintorel against floor programs under Wine and writes docs/PERFORMANCE.md from the run's "
        "data; the page says how (its Method)."
    )
    parser.add_argument("--quick", action="store_true", help="a smoke run: 2 pairs at 1280x800, no page written")
    parser.add_argument("--no-build", action="store_true", help="use the programs as built")
    parser.add_argument(
        "--wine",
        choices=sorted(WINES),
        help="this machine's Wine 8, Debian 13's Wine 10 (run in the system scripts/debian13 makes), or both at once "
        "(both unless --quick or a mode is given, then this machine's)",
    )
    modes = parser.add_mutually_exclusive_group()
    modes.add_argument("--trace", action="store_true", help="the phases of start-up, timed inside the program")
    modes.add_argument(
        "--requests", action="store_true", help="the Wine server's requests per move and in a burst, at each size"
    )
    modes.add_argument("--memory", action="store_true", help="private bytes by mapping, at each size")
    modes.add_argument(
        "--render",
        type=Path,
        nargs="*",
        help="no run: the page written again from a run's data (docs/performance/data.json unless named), or from "
        "several runs' together",
    )
    parser.add_argument(
        "--output", type=Path, help="where the page goes (docs/PERFORMANCE.md unless --quick or another mode)"
    )
    parser.add_argument(
        "--baseline",
        metavar="COMMIT",
        help="also measure Tintorel as it was at COMMIT, built from its tree, in the same pairs: its start-up, memory "
        "and CPU per move, under Information",
    )
    parser.add_argument("--result", type=Path, help=argparse.SUPPRESS)  # the run in Debian 13 writes here
    options = parser.parse_args()
    if options.render is not None:
        options.render = options.render or [PAGE.parent / FOLDER / DATA_NAME]
        return render(options)
    mode = "trace" if options.trace else "requests" if options.requests else "memory" if options.memory else "pairs"
    pairs = int(os.environ.get("TINTOREL_BENCH_PAIRS", QUICK_PAIRS if options.quick else DEFAULT_PAIRS))
    sizes = parse_sizes(os.environ.get("TINTOREL_BENCH_SIZES", QUICK_SIZES if options.quick else DEFAULT_SIZES))
    if pairs < 1:
        raise SystemExit(f"bench/run: TINTOREL_BENCH_PAIRS: got {pairs}, want at least 1")
    if mode == "pairs" and pairs < GOAL_PAIRS + 1:
        print(f"bench/run: {counted_words(pairs - 1)}, fewer than the {GOAL_PAIRS} the goals are read on", flush=True)
    here = local_wine_major()
    wanted = WINES[options.wine or ("both" if mode == "pairs" and not options.quick else str(here))]
    if mode != "pairs" and len(wanted) > 1:
        raise SystemExit("bench/run: --trace, --requests and --memory run under one Wine: give --wine 8 or --wine 10")
    for wine in wanted:
        if wine != here and wine != 10:
            raise SystemExit(f"bench/run: Wine {wine}: got this system's Wine {here} and Debian 13's Wine 10")

    # Said once for the run, here and in Debian 13 alike, as the tree was when it began.
    os.environ.setdefault("TINTOREL_BENCH_COMMIT", commit_words(ROOT))
    swept = begin_run()
    for what in swept:
        print(f"bench/run: swept what an earlier run left: {what}", flush=True)
    started = time.monotonic()
    load_before = os.getloadavg()
    elsewhere, failure = None, None
    try:
        if here not in wanted or len(wanted) > 1:
            prepare()
            forwarded = [flag for flag, given in (("--quick", options.quick), (f"--{mode}", mode != "pairs")) if given]
            if options.baseline and mode == "pairs":
                forwarded += ["--baseline", options.baseline]
            elsewhere = Debian13Run(forwarded)
        own = run_here(options, mode, sizes, pairs, started, load_before) if here in wanted else None
        other = elsewhere.result() if elsewhere else None
    except Debian13Error as why:
        # What was measured here is kept all the same: the other Wine's run can be made again alone
        # and the two data files rendered together (--render A B).
        failure, other = why, None
        if here not in wanted:
            raise SystemExit(f"bench/run: {why}")
    finally:
        if elsewhere:
            elsewhere.stop()
    finish(options, mode, own, other)
    if failure:
        raise SystemExit(f"bench/run: {failure}\nbench/run: written with this machine's Wine alone")


def finish(options, mode, own, other):
    """What the run measured, here and in Debian 13, written where it goes."""
    if mode != "pairs":
        text = "\n".join(part for part in (own, other) if part)
        output = options.result or options.output
        if output:
            output.parent.mkdir(parents=True, exist_ok=True)
            output.write_text(text)
            print(f"Written to {output}")
        return
    wines = ([own] if own else []) + (json.loads(other)["wines"] if other else [])
    wines.sort(key=lambda wine: wine_major(wine["wine"]) or 0)
    if options.result:
        write_data(options.result, wines)
        return
    print_table(wines)
    page = options.output or (None if options.quick else PAGE)
    if not page:
        print("No page written (a quick run; --output FILE writes one)")
        return
    write_data(page.parent / FOLDER / DATA_NAME, wines)
    write_page(wines, page)
    print(f"Written to {page}, with its data, picture and traces in {page.parent / FOLDER}/")


def run_here(options, mode, sizes, pairs, started, load_before):
    """The run under this system's Wine: the record of a full run, or a mode's lines as text."""
    if not options.no_build:
        build(windows="TINTOREL_BUILD" not in os.environ)
    targets = {"trace": TRACE_TARGETS, "requests": REQUEST_TARGETS, "memory": MEMORY_TARGETS}.get(mode, WINDOWS_TARGETS)
    try:
        paths = Paths.built(targets)
    except ProgramsMissing as missing:
        raise SystemExit(f"bench/run: {missing}")
    baseline = build_baseline(options.baseline, paths) if options.baseline and mode == "pairs" else None
    # One Wine prefix booted for the run: each size's is a copy of it, made in a moment. The boot's
    # logs are kept when the run fails, not when it is stopped from outside.
    logs = Path(tempfile.mkdtemp(prefix="tintorel-bench."))
    try:
        result = measure_here(options, mode, sizes, pairs, started, load_before, paths, logs, baseline)
    except KeyboardInterrupt:
        shutil.rmtree(logs, ignore_errors=True)
        raise
    shutil.rmtree(logs, ignore_errors=True)
    return result


def measure_here(options, mode, sizes, pairs, started, load_before, paths, logs, baseline):
    with booted_template(logs, TEMPLATE_BOOT_SECONDS) as template:
        run = Run(paths, template, NATIVE_BUILD / "bench" / "x_driver", baseline)
        if mode == "trace":
            runs = trace_runs()
            lines = each_size(sizes, lambda w, h: run.trace(w, h, runs), lambda lines: lines)
        elif mode == "requests":
            lines = each_size(sizes, run.requests, request_lines)
        elif mode == "memory":
            lines = each_size(sizes, run.memory, memory_lines)
        else:
            return full_run(run, options, sizes, pairs, started, load_before)
        return "\n".join(lines) + "\n"
