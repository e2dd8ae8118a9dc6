"""The page (docs/PERFORMANCE.md) and the files beside it (docs/performance/: the picture, the
traces), written from the run's data alone (data.py): the facts of the run in one line, how many
goals are met, the picture, the goals' table; then the method, the floors, one line per missed goal
with its cause (bench/causes.md) and the command that shows it, the figures kept as information, and
links to the traces."""

import re

from harness.xdriver import PASTE_PATIENCE_S, PASTE_PAUSE_S

from . import picture
from .goals import CONFIDENCE, GOALS, INFORMATION, MET, MISSED, RESAMPLES, UNDECIDED
from .settings import (
    CLICK_TIMERS_S,
    CLIPBOARD_COPIES,
    CONFINE_PAUSE_S,
    FLOOD_KEYS,
    FLOOD_MOVES,
    FLOOD_PAUSE_MS,
    MOVE_INTERVAL_S,
    ROOT,
    SWEEP_MOVES,
)
from .text import wrap

FOLDER = "performance"  # beside the page: the data, the picture, the traces
DATA_NAME = "data.json"
PICTURE_NAME = "goals.png"
TRACES = (
    ("startup", "startup-phases.md", "Where start-up time goes", "`bench/run --trace`"),
    (
        "requests",
        "server-requests.md",
        "The Wine server's requests per move and in the burst",
        "`bench/run --requests`",
    ),
    ("memory", "memory-by-mapping.md", "Private memory by mapping", "`bench/run --memory`"),
)
CAUSES = ROOT / "bench" / "causes.md"

METHOD = (
    "Every figure but the clipboard's is a ratio (memory: a difference) against a floor program measured in the same "
    "run; the clipboard's is Tintorel's own milliseconds. Each is measured at each size "
    "on a private Xvfb display, with one Wine prefix and one persistent Wine server (`wineserver -p`), over a "
    "full-screen test pattern, with real XTest input. The floors and Tintorel alternate in pairs, the half that goes "
    "first alternating, the first pair dropped as warm-up; a cell is the median of the pairs' figures and, in brackets, "
    "its {confidence:.0f} % interval (a percentile bootstrap of the median over the pairs, {resamples:,} resamples, "
    "with scipy), the picture's bar. A goal is met (✓) when the whole interval lies within it, missed (✗) when the "
    "whole interval lies beyond it, and undecided (≈) when the interval holds the goal. Tintorel and the baseline "
    "program are compared pair by pair with Wilcoxon's signed-rank test on the logarithms of their ratios: "
    '"no difference" unless its p-value is under 0.05. Each program is settled (under 3 ms of CPU in 300 ms) before it is timed, and a CPU or burst figure '
    "counts only the pairs in which Wine confined the pointer alike in both. Start-up: from the launch to the main "
    "window mapped on X. Memory: every private dirty page and all anonymous memory (/proc/PID/smaps), as Windows' "
    "private bytes count them, less the snapshot's bytes. CPU: the process's CPU time over {sweep} moves "
    "{interval:.0f} ms apart, in the picker begun {click} s after it is shown, once its toolbar's timers from the "
    "opening click have run out (docs/WINE.md). Burst: {moves} moves and {keys} arrow keys as fast as X takes them, then a click "
    "{pause} ms after the pointer comes to rest, the picker opened {confine} s after the last pick; the answer runs "
    "from the click to the window gone. Clipboard: after the burst, {copies} copies in each pair, each a pick elsewhere "
    "then the next copy button released, so that no two copies in a row read alike; a copy runs from the button's "
    "release (its XTest event) until a Linux program asking for the clipboard is given the new text: CLIPBOARD "
    "converted to UTF8_STRING (python-xlib), asked again {paste_pause:.0f} ms after each answer that is not yet the new "
    "text, so a figure is that much late at most, each request waited for {patience:.0f} ms (Wine may leave one "
    "unanswered until the next comes; those are counted); a pair's figure is the median of its "
    "copies, and the bound is the one the soak fails past. "
    "Server requests: the server's own trace (`wineserver -d1`), counted apart "
    "from the timed pairs. Nothing fails on a number."
)

# Each floor's line is the first sentence of its own description, in its source (or of its option's).
FLOORS = (
    ("Minimal window", "minimal_window.cpp", None),
    ("Capture floor", "capture_floor.cpp", None),
    ("Same-UI floor", "same_ui_floor.cpp", None),
    ("Full-screen window", "fullscreen_window.cpp", None),
    ("Lens floor", "fullscreen_window.cpp", "--lens"),
    ("Square following the pointer", "fullscreen_window.cpp", "--follow"),
    ("Keyboard floor", "keyboard_floor.cpp", None),
)


def first_sentence(text):
    found = re.match(r"(.*?[.])(\s|$)", text)
    return found.group(1) if found else text


def floor_words(source, option):
    """The first sentence of the source's first comment block, or of its usage line for `option`."""
    header = []
    for line in (ROOT / "bench" / source).read_text().splitlines():
        if not line.startswith("//"):
            break
        header.append(line[2:])
    if option is None:
        paragraph = []
        for line in header:
            if not line.strip():
                break
            paragraph.append(line.strip())
        return first_sentence(" ".join(paragraph))
    words, inside = [], False
    for line in header:
        stripped = line.strip()
        if stripped.startswith(option + " "):
            inside = True
            stripped = stripped[len(option) :].strip()
        elif inside and (stripped.startswith("--") or not stripped):
            break
        if inside:
            words.append(stripped)
    return first_sentence(" ".join(words)) if words else f"(no description of {option} in bench/{source})"


def capitalised(text):
    return text[:1].upper() + text[1:]


def wine_name(wine):
    """ "Wine 8.0" of "wine-8.0 (Debian 8.0~repack-4)"."""
    return wine["wine"].split(" ")[0].replace("wine-", "Wine ")


def wine_short(wine):
    return wine_name(wine).rsplit(".", 1)[0]


def size_name(name):
    return name.replace("x", "×")


def columns(wines):
    """(header, size data) for each size under each Wine, in the order the table shows them."""
    return [(f"{wine_short(wine)}, {size_name(size['size'])}", size) for wine in wines for size in wine["sizes"]]


def table(figures, wines, title):
    heads = columns(wines)
    lines = [f"| {title} | " + " | ".join(head for head, _ in heads) + " |", "|---" + "|---:" * len(heads) + "|"]
    for figure in figures:
        lines.append(f"| {figure.title} | " + " | ".join(figure.cell(size).text for _, size in heads) + " |")
    return lines


def facts_line(wines):
    first = wines[0]
    commits = sorted({wine["commit"] for wine in wines})
    machine = first["machine"]
    pairs = sorted({wine["pairs"] for wine in wines})
    loads = [wine["load_before"][0] for wine in wines] + [wine["load_after"][0] for wine in wines]
    return (
        f"Commit `{'`, `'.join(commits)}` · "
        + " and ".join(f"{wine_name(wine)} ({wine['system']})" for wine in wines)
        + f" · {machine['cores']} cores ({machine['cpu']}) · {'/'.join(map(str, pairs))} pairs counted at each "
        f"size · load average {min(loads):.1f} to {max(loads):.1f} (other work on the machine) · "
        f"{first['date']}, {max(wine['minutes'] for wine in wines)} minutes"
    )


def summary_line(wines):
    heads = columns(wines)
    verdicts = [goal.cell(size).verdict for goal in GOALS for _, size in heads]
    met = [goal for goal in GOALS if all(goal.cell(size).met for _, size in heads)]
    where = "on both Wines" if len(wines) > 1 else f"under {wine_name(wines[0])}"
    return (
        f"**{len(met)} of {len(GOALS)} goals met** at every size {where}. Of the {len(verdicts)} cells, "
        f"{verdicts.count(MET)} {MET} met, {verdicts.count(MISSED)} {MISSED} missed and "
        f"{verdicts.count(UNDECIDED)} {UNDECIDED} undecided (the interval of the median holds the goal); "
        f"{len(verdicts) - verdicts.count(MET) - verdicts.count(MISSED) - verdicts.count(UNDECIDED)} not measured."
    )


def read_causes():
    """{goal key: (cause, command)} from bench/causes.md: lines "- key: cause | `command`"."""
    causes = {}
    for line in CAUSES.read_text().splitlines():
        found = re.match(r"- (\w+): (.*) \| (`.+`)\s*$", line)
        if found:
            causes[found.group(1)] = (found.group(2), found.group(3))
    return causes


def missed_lines(wines):
    causes = read_causes()
    lines = []
    for goal in GOALS:
        found = []
        for mark, words in ((MISSED, "missed"), (UNDECIDED, "undecided")):
            where = []
            for wine in wines:
                cells = [(s, goal.cell(s)) for s in wine["sizes"]]
                at = [f"{size_name(s['size'])} {cell.text[:-2]}" for s, cell in cells if cell.verdict == mark]
                if at:
                    where.append(f"{wine_short(wine)} at {', '.join(at)}")
            if where:
                found.append(f"{words} ({'; '.join(where)})")
        if found:
            cause, command = causes.get(goal.key, ("no cause written yet in bench/causes.md.", "`bench/run`"))
            lines.append(f"- **{goal.name}** {', '.join(found)}. {cause} Shown by {command}.")
    return lines or ["Every goal was met in this run."]


def measured_somewhere(figure, wines):
    return any(figure.key in size.get("series", {}) for wine in wines for size in wine["sizes"])


def information_lines(wines):
    shown = [f for f in INFORMATION if not f.key.startswith("baseline_") or measured_somewhere(f, wines)]
    lines = table(shown, wines, "Information (median)")
    heads = columns(wines)

    def capture(size):
        captured = size.get("capture")
        if not captured:
            return "n/a"
        rate = captured["bytes"] / 1e6 / (captured["start_up_ms"] / 1000)
        x_read = size.get("x_read_mb_per_s")
        return f"{rate:.0f} ({x_read:.0f})" if x_read == x_read else f"{rate:.0f}"

    def median(size, key, digits):
        value = size.get("medians", {}).get(key)
        return "n/a" if value is None else f"{value:.{digits}f}"

    extra = (
        (
            "Start-up, ms: Tintorel / same-UI floor",
            lambda s: f"{median(s, 'start_up_ms', 0)} / {median(s, 'same_ui_start_up_ms', 0)}",
        ),
        (
            "Answer after the burst, ms: Tintorel / keyboard floor",
            lambda s: f"{median(s, 'answer_ms', 0)} / {median(s, 'keys_floor_answer_ms', 0)}",
        ),
        (
            "Server requests in the burst: Tintorel / keyboard floor",
            lambda s: f"{median(s, 'requests_burst', 0)} / {median(s, 'requests_burst_keys', 0)}",
        ),
        (
            "Clipboard's new text reaches a Linux program, ms after the release: min / median / max of every copy",
            lambda s: f"{median(s, 'copy_min_ms', 0)} / {median(s, 'copy_ms', 0)} / {median(s, 'copy_max_ms', 0)}",
        ),
        (
            f"Clipboard requests left unanswered by Wine for {PASTE_PATIENCE_S * 1000:.0f} ms, in all the copies",
            lambda s: median(s, "copy_requests_unanswered", 0),
        ),
        ("Screen capture at start-up, MB/s (the X read's)", capture),
        ("Pairs counted (dropped)", lambda s: f"{s.get('counted', 0)} ({len(s.get('dropped', []))})"),
    )
    for name, cell in extra:
        lines.append(f"| {name} | " + " | ".join(cell(size) for _, size in heads) + " |")
    baselines = sorted({wine["information"]["baseline"] for wine in wines if wine["information"].get("baseline")})
    if baselines:
        lines.append("")
        lines.append(
            wrap(
                f"The baseline program is Tintorel as it was at `{'`, `'.join(baselines)}`, built from that commit's "
                f"tree and measured in the same pairs, between their halves (`bench/run --baseline "
                f"{baselines[0].split()[0]}`)."
            )
        )
    for wine in wines:
        info = wine["information"]
        lines.append("")
        lines.append(
            wrap(
                f"{wine_name(wine)}: Tintorel.exe {info['exe_bytes'] / 1024:.0f} KiB, importing "
                f"{'system DLLs only' if not info['not_system'] else 'also ' + ' '.join(info['not_system'])} "
                f"({' '.join(info['imports'])}); the core's lens render {info['lens_render']}."
            )
        )
    return lines


def trace_page(kind, title, command, wines):
    parts = [
        f"# {title}",
        "",
        f"Written by `bench/run` with the page ([PERFORMANCE.md](../PERFORMANCE.md)); {command} shows it again.",
    ]
    for wine in wines:
        lines = wine["traces"].get(kind) or ["not measured in this run (a quick run measures none)"]
        parts += ["", f"## {wine_name(wine)} ({wine['system']})", "", "```", *lines, "```"]
    return "\n".join(parts) + "\n"


def write_page(wines, page_path):
    """Writes the page, the picture and the traces from the wines' records."""
    folder = page_path.parent / FOLDER
    folder.mkdir(parents=True, exist_ok=True)
    picture.draw(wines, folder / PICTURE_NAME)
    for kind, name, title, command in TRACES:
        (folder / name).write_text(trace_page(kind, title, command, wines))
    settings = dict(
        sweep=SWEEP_MOVES,
        interval=MOVE_INTERVAL_S * 1000,
        moves=f"{FLOOD_MOVES:,}",
        keys=f"{FLOOD_KEYS:,}",
        pause=FLOOD_PAUSE_MS,
        confine=CONFINE_PAUSE_S,
        click=CLICK_TIMERS_S,
        copies=CLIPBOARD_COPIES,
        patience=PASTE_PATIENCE_S * 1000,
        paste_pause=PASTE_PAUSE_S * 1000,
        confidence=CONFIDENCE * 100,
        resamples=RESAMPLES,
    )
    parts = [
        "# Performance",
        facts_line(wines),
        summary_line(wines),
        f"![Each goal at each size under each Wine](performance/{PICTURE_NAME})",
        "\n".join(table(GOALS, wines, "Goal")),
        "## Method\n\n" + wrap(METHOD.format(**settings)),
        "## Floors\n\n"
        + "\n".join(
            f"- **{name}** (`bench/{source}{' ' + option if option else ''}`): "
            f"{capitalised(floor_words(source, option))}"
            for name, source, option in FLOORS
        ),
        "## Goals missed or undecided\n\n"
        + "\n".join(missed_lines(wines))
        + "\n\nThe causes are [bench/causes.md](../bench/causes.md)'s, with what was tried and held back.",
        "## Information\n\n" + "\n".join(information_lines(wines)),
        "## Traces and data\n\n"
        + "\n".join(f"- [{title}](performance/{name}) ({command})" for _, name, title, command in TRACES)
        + f"\n- [The run's data](performance/{DATA_NAME}): every pair's figures, from which `bench/run --render` "
        "writes this page, its picture and its traces again.",
    ]
    page_path.write_text("\n\n".join(parts) + "\n")
    return folder
