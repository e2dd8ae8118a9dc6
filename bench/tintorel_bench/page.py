"""The page (docs/PERFORMANCE.md): when and where, the method, the table, the goals missed, where
start-up time goes, the server's requests and the private bytes by mapping at each size, then the
causes kept by hand (bench/causes.md)."""

import datetime
import os
import platform
import subprocess

from .settings import (
    CONFINE_PAUSE_S,
    FLOOD_PAUSE_MS,
    GOAL_PAIRS,
    MOVE_INTERVAL_S,
    ROOT,
    SWEEP_MOVES,
)
from .text import counted_words, wrap


def machine_words():
    model = next(
        (line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")), "?"
    )
    total_kib = next(int(line.split()[1]) for line in open("/proc/meminfo") if line.startswith("MemTotal:"))
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    gib = total_kib // (1 << 20)
    return f"{platform.system()} {platform.machine()}, {os.cpu_count()} cores, {model}, {gib} GiB, under {wine}"


def load_words(load):
    return " ".join(f"{value:.2f}" for value in load)


METHOD = (
    "Method: at each screen size, a private Xvfb display, a fresh Wine prefix (a copy of one booted for the run) "
    "and one persistent Wine server for the whole series (`wineserver -p`), over a full-screen test pattern. "
    "The floors and Tintorel alternate in pairs (the floors' half: the three start-up floors, the full-screen "
    "window, the lens floor, the window that follows the pointer; Tintorel's half: one launch, its openings and "
    "its burst); the half that goes first alternates from pair to pair, the floors first in the even pairs and "
    "Tintorel first in the odd ones. The first pair is dropped as warm-up, and the {counted} after it give min / "
    "median / max of the pair ratios (the median of an even count is the mean of the two middle values). The goals "
    "are the team's, read on the median of at least {goal_pairs} counted pairs at each size. Both sides are treated "
    "alike: before every timed sweep the pointer is put where the sweep starts and the program is left until it "
    "has used less than 3 ms of CPU in 300 ms, so that no first full-screen paint, no conversion of a snapshot "
    "and no answer to the jump falls inside the moves that are counted, and each program is settled so before its "
    "burst. Input is real XTest input (pointer moves, keys, clicks), so it takes the same path through X and Wine "
    "as a person's."
)

FLOORS = (
    "Start-up runs from the launch to the main window mapped on X, as the X server tells it, against three "
    "floors. The minimal window (`bench/minimal_window.cpp`) registers a window class, opens one visible, "
    "borderless 375 x 99 window at (452, 350) and runs its loop. The capture floor (`bench/capture_floor.cpp`) "
    "copies the whole primary screen into a 24-bit top-down DIB section with one BitBlt and keeps it, then opens "
    "one borderless 375 x 99 window (the main window's size at 96 dpi) centred on the screen: the least a picker "
    "that takes its snapshot before its first window can do. The same-UI floor (`bench/same_ui_floor.cpp`) is a "
    "plain Win32 program written without our framework: it readies the common controls, makes each font once, "
    "and makes the same main window, hidden, from the program's own resources (icon, toolbar image strips) at the "
    "places, sizes, colours and fonts of Unit1.dfm, written into its code (it does not read the description) and "
    "scaled to the display's dpi: a borderless window in the panel's colour, the eight value panels and the "
    "swatch as child windows, the hidden edit, the flat toolbar of nine image buttons with tooltips for its "
    "hints, and the labels painted by the window itself; then the picker's hidden, full-screen, topmost window "
    "and its snapshot (the screen copied into a 24-bit DIB section in bands of rows, as a careful program does so "
    "that the system's buffers for reading the screen stay small and are given back); then it shows the main "
    "window. Tintorel over it is what our framework costs."
)

OTHERS = (
    "Memory is the private memory the process alone holds, as Linux counts it in /proc/PID/smaps: every dirty "
    "private page and all anonymous memory, but not the clean pages of mapped files (a DLL's code), which the "
    "kernel calls private only while no other process on the machine maps the same page, so that they come and go "
    "with what else runs (1.3 MiB of the common controls' code alone); less the snapshot's bytes, above the bare "
    "full-screen window (`bench/fullscreen_window.cpp`: one borderless, topmost, black window over the primary "
    "screen, showing no pointer, hidden at a left-button release; its window surface is shared with the X "
    "server, as the picker's is), measured after start-up and after the same moves; the same-UI floor's, with its "
    "snapshot, after its start-up, beside it. CPU is the process's own CPU "
    "time (all threads) per move, over {sweep} moves {interval:.0f} ms apart, against the "
    "lens floor (`fullscreen_window.exe --lens`: before its window exists it copies the screen into a 24-bit DIB "
    "section with one BitBlt and shows that copy full-screen; at each move it puts back from the copy the 64 x 64 "
    "square it drew last and draws a 64 x 64 square centred on the pointer, the copy's pixels inverted: two "
    "BitBlts a move, the least a lens that follows the pointer must paint), and, as information, against the "
    "bare full-screen window, which paints nothing at a move; Wine's confinement of the pointer is looked at "
    "before each sweep, and the CPU row counts the pairs in which it was the same in both sweeps. The lens "
    "latency runs from a move to the 64 x 64 lens complete on screen, read back from X; its floor (`--follow`) "
    "paints the square it drew last black and "
    "a white 64 x 64 square at the pointer. The burst is sent as fast as X takes it, then the pointer comes to "
    "rest on a point and is clicked there {pause} ms later; the answer is the time from the click until "
    "the window is gone, against the bare full-screen window after the same burst, and the pick must be right in "
    "every run. The picker is opened for the burst {confine} s after the last pick closed it, as a user "
    "opens it, so that Wine confines the pointer to it as it does to the full-screen window, and a pair's answer "
    "counts only when Wine confined the pointer in both (while it does, it keeps an input-only window mapped over "
    "the whole screen; the causes below say why that matters). The server requests' rows come from the count "
    "below, made apart from the timed pairs."
)


def section(title, words, lines):
    return f"## {title}\n\n" + wrap(words) + "\n\n```\n" + "\n".join(lines) + "\n```"


def missed_words(rows):
    missed = [row.figure for row in rows if row.missed]
    if not missed:
        return "Every goal was met in this run."
    return (
        f"Goals missed in this run ({len(missed)}): "
        + "; ".join(missed)
        + ". Each is marked in the table; the causes below (bench/causes.md) give the measured cause of each and "
        "the command in the tree that shows it (`bench/run --trace`, `--requests`, `--memory`)."
    )


def page(rows, counted, minutes, load_before, load_after, traced=(), requested=(), memory=()):
    today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
    when = (
        f"Measured by `bench/run` on {today} in {minutes} minutes: {machine_words()}. Load average "
        f"{load_words(load_before)} before the run and {load_words(load_after)} after it. Absolute times under Wine "
        "vary from run to run with the machine's load, so only the ratios against a floor taken in the same run, a "
        "few seconds apart, mean much."
    )
    method = METHOD.format(counted=counted_words(counted), goal_pairs=GOAL_PAIRS)
    others = OTHERS.format(
        sweep=SWEEP_MOVES, interval=MOVE_INTERVAL_S * 1000, pause=FLOOD_PAUSE_MS, confine=CONFINE_PAUSE_S
    )
    table = ["| Figure | Measured | Ratio (min / median / max) | Goal |", "|---|---|---|---|"]
    table += [row.line() for row in rows]
    parts = ["# Performance", wrap(when), wrap(method), wrap(FLOORS), wrap(others), "\n".join(table)]
    parts.append(wrap(missed_words(rows)))
    if traced:
        parts.append(
            section(
                "Where start-up time goes",
                "Timed inside the program by the same run, as `bench/run --trace` times it "
                "(bench/startup_phases.cpp): the program's own start-up steps one by one in one process, then each "
                "part alone in a process of its own; milliseconds, min / median / max over the runs.",
                traced,
            )
        )
    if requested:
        parts.append(
            section(
                "Where the CPU per move and the burst's time go",
                "Counted by the same run at each size, as `bench/run --requests` counts them: the Wine server's own "
                "trace of the requests its clients make (`wineserver -d1`), on a display and prefix of their own, "
                "while the same moves reach the lens floor, the bare full-screen window and Tintorel's open picker, "
                "then while the same burst reaches the bare full-screen window, the picker opened as the timed burst "
                "opens it, and the picker opened again as soon as that burst's click has closed it. Each request is "
                "a round trip from the program to the server and back; the trace slows every one of them, so it is "
                "run apart from the timed figures above.",
                requested,
            )
        )
    if memory:
        parts.append(
            section(
                "Where the memory is",
                "Read by the same run at each size, as `bench/run --memory` reads it: the private bytes each "
                "mapping in /proc/PID/smaps holds, counted as the memory rows count them (the clean pages of mapped "
                "files shown apart, on the last line), grouped by the file mapped (each DLL, .so and program), "
                "the C heap, the stacks, the anonymous mapping that holds the snapshot's DIB section and the other "
                "anonymous memory (Windows heaps, thread stacks, Wine's own), for the full-screen window after the "
                "moves, the same-UI floor after its start-up, and Tintorel after its start-up and after five "
                "openings with moves and picks: the states the memory rows measure.",
                memory,
            )
        )
    return "\n\n".join(parts) + "\n\n" + (ROOT / "bench" / "causes.md").read_text()
