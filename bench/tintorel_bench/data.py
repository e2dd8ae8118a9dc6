"""The run's data: what one Wine's run measured at each size, as plain values that go into a JSON
file beside the page (docs/performance/data.json), and from which the page, the picture and the
traces are all written, so that they always agree. One run of bench/run under one Wine gives one
"wine" record; the page holds one or two of them."""

import dataclasses
import datetime
import json
import os
import platform
import statistics
from pathlib import Path

from harness.run_facts import command_output

from .server_requests import BARE_WINDOW, KEYBOARD_FLOOR, LENS_FLOOR, TINTOREL
from .text import median_or_none

FORMAT = 2  # of the file: what a reader of an older one would misread


def size_data(result, counted=None):
    """One size's figures (a SizeResult and, if the server's requests were counted there, its
    RequestResult): each series is the pair ratios (or differences, in MiB) a row is read on."""
    data = {"size": result.name, "failure": result.failure, "dropped": result.dropped}
    if result.failure:
        return data
    pairs = result.pairs
    alike = [p for p in pairs if p.swept_alike]  # sweeps that met the same Wine: confined in both or neither
    keys = [p for p in pairs if not p.unconfined("keys")]  # bursts that met the same Wine: confined in both
    bare = [p for p in pairs if not p.unconfined("bare")]

    def memory(field, floor_field, among=pairs):
        return [result.memory_mib(getattr(p, field), getattr(p, floor_field)) for p in among]

    def median(field, among=pairs):
        return median_or_none([getattr(p, field) for p in among])

    copied = [p for p in pairs if p.copy_ms]
    copies = [ms for p in copied for ms in p.copy_ms]

    data.update(
        counted=len(pairs),
        picks=result.picks,
        picks_right=result.picks_right,
        snapshot_bytes=result.snapshot_bytes,
        series={
            "start_same_ui": [p.start_up_ratio("same_ui") for p in pairs],
            "start_capture": [p.start_up_ratio("capture") for p in pairs],
            "start_minimal": [p.start_up_ratio("minimal") for p in pairs],
            "memory_start": memory("start_kib", "floor_start_kib"),
            "memory_one": memory("one_opening_kib", "floor_in_use_kib"),
            "memory_in_use": memory("five_openings_kib", "floor_in_use_kib"),
            "memory_same_ui_floor": memory("same_ui_kib", "floor_start_kib"),
            "memory_over_same_ui": [(p.start_kib - p.same_ui_kib) / 1024 for p in pairs],
            "cpu_lens": [p.ratio("cpu_per_move_ns", "lens_floor_cpu_per_move_ns") for p in alike],
            "cpu_bare": [p.ratio("cpu_per_move_ns", "floor_cpu_per_move_ns") for p in pairs],
            "lens_latency": [p.ratio("lens_us", "floor_lens_us") for p in pairs],
            "answer_keys": [p.ratio("answer_ms", "keys_floor_answer_ms") for p in keys],
            "answer_bare": [p.ratio("answer_ms", "floor_answer_ms") for p in bare],
            # Milliseconds, not a ratio: each pair's median copy, from the release to X programs' answer.
            "clipboard_ms": [statistics.median(p.copy_ms) for p in copied],
        },
        medians={
            "start_up_ms": median("start_up_ms"),
            "same_ui_start_up_ms": median("same_ui_start_up_ms"),
            "capture_start_up_ms": median("capture_start_up_ms"),
            "minimal_start_up_ms": median("minimal_start_up_ms"),
            "cpu_per_move_ns": median("cpu_per_move_ns", alike),
            "lens_floor_cpu_per_move_ns": median("lens_floor_cpu_per_move_ns", alike),
            "answer_ms": median("answer_ms", keys),
            "keys_floor_answer_ms": median("keys_floor_answer_ms", keys),
            "floor_answer_ms": median("floor_answer_ms", bare),
            # Over every copy of the counted pairs.
            "copy_min_ms": min(copies, default=None),
            "copy_ms": median_or_none(copies),
            "copy_max_ms": max(copies, default=None),
            "copy_requests_unanswered": sum(p.copy_requests_unanswered for p in copied) if copied else None,
        },
        pairs=[dataclasses.asdict(p) for p in pairs],
        capture=dataclasses.asdict(result.capture) if result.capture else None,
        capture_failure=result.capture_failure,
        x_read_mb_per_s=result.x_read_mb_per_s,
    )
    baseline = [p for p in pairs if p.baseline_measured]
    if baseline:
        data["series"].update(
            baseline_cpu_lens=[
                p.ratio("baseline_cpu_per_move_ns", "lens_floor_cpu_per_move_ns")
                for p in baseline
                if p.baseline_swept_alike
            ],
            baseline_start_same_ui=[p.ratio("baseline_start_up_ms", "same_ui_start_up_ms") for p in baseline],
            baseline_start_capture=[p.ratio("baseline_start_up_ms", "capture_start_up_ms") for p in baseline],
            baseline_memory_start=memory("baseline_start_kib", "floor_start_kib", baseline),
            # Tintorel against the baseline program directly, pair by pair: the two programs' own
            # ratios to a floor also differ by where each stands in the pair.
            baseline_tintorel_start=[p.ratio("start_up_ms", "baseline_start_up_ms") for p in baseline],
            baseline_tintorel_cpu=[
                p.ratio("cpu_per_move_ns", "baseline_cpu_per_move_ns")
                for p in baseline
                if p.baseline_swept_confined == p.swept_confined
            ],
        )
    if counted is not None:
        data["requests_failure"] = counted.failure
        if not counted.failure:
            moves, bursts = counted.moves, counted.bursts
            data["series"].update(
                requests_keys=[t.total / f.total for t, f in zip(bursts[TINTOREL], bursts[KEYBOARD_FLOOR])],
                requests_bare=[t.total / f.total for t, f in zip(bursts[TINTOREL], bursts[BARE_WINDOW])],
                requests_per_move_over_lens=[t.total - f.total for t, f in zip(moves[TINTOREL], moves[LENS_FLOOR])],
            )
            data["medians"].update(
                requests_burst=counted.median_total(bursts, TINTOREL),
                requests_burst_keys=counted.median_total(bursts, KEYBOARD_FLOOR),
                requests_burst_bare=counted.median_total(bursts, BARE_WINDOW),
            )
    return data


def commit_words(root):
    """The commit measured; TINTOREL_BENCH_COMMIT stands for it where the tree's .git cannot say."""
    return os.environ.get("TINTOREL_BENCH_COMMIT") or command_output(
        ["git", "describe", "--always", "--dirty", "--abbrev=12"], root
    )


def system_words():
    try:
        return "Debian " + Path("/etc/debian_version").read_text().strip()
    except OSError:
        return platform.platform()


def machine_data():
    model = next(
        (line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")), "?"
    )
    total_kib = next(int(line.split()[1]) for line in open("/proc/meminfo") if line.startswith("MemTotal:"))
    return {"cores": os.cpu_count(), "cpu": model, "memory_gib": total_kib // (1 << 20)}


def wine_data(root, sizes, counted_pairs, minutes, load_before, traces, information):
    """One Wine's record: the facts of its run, its sizes (size_data's), its traces (lines of
    text by kind) and the figures that are information only."""
    return {
        "wine": command_output(["wine", "--version"]),
        "system": system_words(),
        "commit": commit_words(root),
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "minutes": minutes,
        "pairs": counted_pairs,
        "load_before": list(load_before),
        "load_after": list(os.getloadavg()),
        "machine": machine_data(),
        "sizes": sizes,
        "traces": traces,
        "information": information,
    }


def write_data(path, wines):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps({"format": FORMAT, "wines": wines}, indent=1, allow_nan=True) + "\n")


def read_data(path):
    """The wines' records of a data file; SystemExit saying why when it cannot be read."""
    try:
        data = json.loads(Path(path).read_text())
    except (OSError, ValueError) as failure:
        raise SystemExit(f"bench/run: the run's data {path}: got {failure}, want the JSON a run wrote")
    if data.get("format") != FORMAT:
        raise SystemExit(f"bench/run: the run's data {path}: got format {data.get('format')}, want {FORMAT}")
    return data["wines"]


def wine_major(wine):
    """8 of "wine-8.0 (Debian 8.0~repack-4)"."""
    try:
        return int(wine.split("-", 1)[1].split(".", 1)[0])
    except (IndexError, ValueError):
        return None


def local_wine_major():
    return wine_major(command_output(["wine", "--version"]))
