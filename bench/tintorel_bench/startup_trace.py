"""Where start-up time goes (--trace): startup_phases.exe's steps timed inside the program, with the
launch and the main window's mapping timed from outside, then each part alone in a process."""

import dataclasses
import math
import time

from harness.explain import ScenarioFailure
from harness.polling import poll

from .settings import TRACE_PARTS
from .text import first_line, plural, spread

STEPS_ENTRY = "launch to wWinMain (bench/run's wall clock at the launch, the program's at its entry)"
STEPS_SUM = "wWinMain to the messages handled: the steps above, summed"
STEPS_MAPPED = "launch to the main window mapped on X (the X server's notice, seen from outside)"


class TraceError(RuntimeError):
    pass


@dataclasses.dataclass
class PhaseRun:
    """What one run of startup_phases.exe printed (bench/startup_phases.cpp says what each line is)."""

    entry_s: float = math.nan  # its wall clock at wWinMain, in seconds since 1970
    times: list = dataclasses.field(default_factory=list)  # (what, milliseconds), in the order timed
    notes: list = dataclasses.field(default_factory=list)
    done: bool = False
    failure: str = ""

    @staticmethod
    def parse(text):
        run = PhaseRun()
        for line in text.splitlines():
            head, _, rest = line.partition("\t")
            if line.startswith("entry "):
                run.entry_s = float(line.split()[1])
            elif line == "done":
                run.done = True
            elif head == "note":
                run.notes.append(rest)
            elif head == "failed":
                run.failure = rest
            elif rest:
                run.times.append((rest, float(head)))
        return run


@dataclasses.dataclass
class TraceResult:
    width: int
    height: int
    steps: dict = dataclasses.field(default_factory=dict)  # what: [milliseconds], in the order timed
    parts: dict = dataclasses.field(default_factory=dict)
    notes: dict = dataclasses.field(default_factory=dict)  # note: in how many counted runs
    counted: int = 0
    dropped: list = dataclasses.field(default_factory=list)  # why each dropped run was


def add_times(table, times):
    for what, milliseconds in times:
        table.setdefault(what, []).append(milliseconds)


class PhaseTrace:
    """startup_phases.exe on one size's stage, over its test pattern, with its Wine server kept up."""

    def __init__(self, stage):
        self.stage = stage
        self.scene = stage.scene
        self.exe = str(stage.paths.exe("startup_phases"))
        self.cwd = stage.paths.build / "bench"

    def steps(self, number):
        """[(what, milliseconds)] and the notes of the start-up steps."""
        watch = self.stage.watch
        watch.forget()
        launched_s, start = time.time(), time.monotonic()
        program = self.scene.session.spawn(f"startup_phases.{number}", ["wine", self.exe], cwd=self.cwd)
        try:
            mapped_ms = watch.wait_mapped("Form1", start, 60, program)
            run = poll(lambda: self.finished(program), 30) or PhaseRun.parse(self.log(program))
            fate = program.fate()
        finally:
            self.scene.stop_program(program, "Form1")
        if not run.done:
            raise TraceError(f"startup_phases.exe: got {run.failure or 'no end to its steps'} ({fate}), want its steps")
        if mapped_ms is None:
            raise TraceError('startup_phases.exe: got no "Form1" mapped on X in 60 s, want the main window shown')
        steps = [(what, ms) for what, ms in run.times]
        return (
            [(STEPS_ENTRY, (run.entry_s - launched_s) * 1000)]
            + steps
            + [(STEPS_SUM, sum(ms for _, ms in steps)), (STEPS_MAPPED, mapped_ms)],
            run.notes,
        )

    def log(self, program):
        return program.log.read_text(errors="replace").replace("\r\n", "\n")

    def finished(self, program):
        """The run's output once it has printed all of it or ended, else None."""
        run = PhaseRun.parse(self.log(program))
        return run if run.done or run.failure or not program.running() else None

    def part(self, part):
        """[(what, milliseconds)] and the notes of one part, run alone."""
        status, output = self.scene.session.run(["wine", self.exe, part], seconds=60, cwd=self.cwd)
        run = PhaseRun.parse(output)
        if status != 0 or not run.done:
            raise TraceError(f"startup_phases.exe {part}: got status {status}, {run.failure or output[-200:]!r}")
        return [(f"[{part}] {what}", ms) for what, ms in run.times], run.notes

    def measure(self, runs):
        """`runs` counted runs after one dropped, each the steps and then every part; a run in which
        a launch failed is dropped, saying why, and the series goes on."""
        result = TraceResult(self.stage.width, self.stage.height)
        self.scene.start_pattern()
        for number in range(runs + 1):
            try:
                steps = self.steps(number)
                parts = [self.part(part) for part in TRACE_PARTS]
            except (TraceError, ScenarioFailure, OSError) as failure:
                result.dropped.append(first_line(failure))
                print(f"  run {number} dropped: {failure}", flush=True)
                continue
            total = sum(ms for what, ms in steps[0] if what not in (STEPS_SUM, STEPS_MAPPED))
            print(f"  run {number}: launch to the steps' end {total:.1f} ms", flush=True)
            if number == 0:  # the first run warms Wine and the caches
                continue
            result.counted += 1
            add_times(result.steps, steps[0])
            for times, _ in parts:
                add_times(result.parts, times)
            for _, notes in [steps] + parts:
                for note in notes:
                    result.notes[note] = result.notes.get(note, 0) + 1
        return result


def trace_lines(result):
    """The trace of one size as text: min / median / max per phase."""
    width = max((len(what) for what in list(result.steps) + list(result.parts)), default=0)

    def phase(what, values):
        return f"    {what:<{width}}  {spread(values, '.2f')}"

    lines = [
        f"Start-up phases at {result.width}x{result.height}: {plural(result.counted, 'run')} counted after one "
        f"dropped, {len(result.dropped)} dropped; milliseconds, min / median / max",
        "  The start-up steps in one process, in the program's order:",
    ]
    lines += [phase(what, values) for what, values in result.steps.items()]
    lines.append("  The parts, each alone in a process of its own, where start-up meets it:")
    lines += [phase(what, values) for what, values in result.parts.items()]
    if result.notes:
        lines.append("  Notes:")
        lines += [f"    {note} ({count} of {result.counted} runs)" for note, count in result.notes.items()]
    lines += [f"  Dropped: {why}" for why in result.dropped]
    return lines


def trace_stage(stage, runs):
    """The trace on one stage, as lines of text."""
    return trace_lines(PhaseTrace(stage).measure(runs))
