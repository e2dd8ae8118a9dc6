"""Checks whose failures explain themselves: what was got and what was wanted, and what the
scenario saw at that moment (the seed and round, the program's windows, where its input goes, the
last inputs, the tail of every log and a screenshot)."""

import contextlib
import itertools
from pathlib import Path

import psutil

from .run_facts import run_facts
from .wine import prefix_processes

EXPLAIN_ASK_SECONDS = 10  # a question to the inspector while explaining; a hung one must not hold the report


class ScenarioFailure(AssertionError):
    pass


def compare(got, op, want):
    """(passed, words for what is wanted)."""
    if op == "==":
        return got == want, repr(want)
    if op == "!=":
        return got != want, f"anything but {want!r}"
    if op.startswith("±"):
        tolerance = int(op[1:])
        return isinstance(got, int) and abs(got - want) <= tolerance, f"{want} ± {tolerance}"
    checks = {"<": lambda a, b: a < b, "<=": lambda a, b: a <= b, ">": lambda a, b: a > b, ">=": lambda a, b: a >= b}
    return isinstance(got, (int, float)) and checks[op](got, want), f"{op} {want}"


def log_tails(work, lines=12):
    parts = []
    for log in sorted(Path(work).glob("*.log")):
        text = log.read_text(errors="replace").splitlines()
        if text:
            parts.append(f"--- the last lines of {log.name}:\n" + "\n".join(text[-lines:]))
    return "\n".join(parts) or "(every log empty)"


def memory_available():
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("MemAvailable:"):
                return f"{int(line.split()[1]) // 1024} MB"
    return "unknown"


def machine_state(scene):
    """The display, the Wine server and the memory: read before anything is asked of the prefix
    (a question to the inspector could start a new server)."""
    xvfb = scene.display.process if scene.display else None
    status = xvfb.poll() if xvfb is not None else "gone"
    processes = []
    for process in prefix_processes(scene.session.prefix) if scene.session else []:
        try:
            processes.append(f"{process.name()} ({process.pid})")
        except psutil.Error:
            continue
    server = "running" if any(p.startswith("wineserver") for p in processes) else "not running"
    return (
        f"Xvfb {scene.display.name if scene.display else ''}: "
        f"{'still running' if status is None else f'ended with status {status}'}; the Wine server: {server}; "
        f"the prefix's processes: {', '.join(processes) or 'none'}; memory available: {memory_available()}"
    )


class Explainer:
    """What the scenario can say of the moment a check failed."""

    def __init__(self, scene):
        self.scene = scene
        self.shots = itertools.count(1)

    def _safely(self, what, function):
        try:
            return function()
        except Exception as failure:  # the explanation must never hide the failure it explains
            return f"({what} unreadable: {failure})"

    def windows(self):
        inspector = self.scene.inspector
        records = inspector.windows(EXPLAIN_ASK_SECONDS)
        lines = [
            record.describe()
            for record in records
            if record.visible or record.text in ("Form1", "Form2", "Tintorel", "TestPattern")
        ]
        return "\n".join("  " + line for line in lines) or "  (none)"

    def input_state(self):
        inspector = self.scene.inspector
        foreground = inspector.foreground(EXPLAIN_ASK_SECONDS)
        return (
            f"keyboard with {foreground.describe() if foreground else 'no window'}; "
            f"Form1's thread: {inspector.input_state('Form1', EXPLAIN_ASK_SECONDS)}"
        )

    def screenshot(self):
        path = self.scene.work / f"failure-{next(self.shots)}.png"
        self.scene.driver.screen().save(path)
        return str(path)

    def explain(self):
        scene = self.scene
        parts = []
        if scene.context:
            parts.append(f"when: {scene.context}")
        parts.append(self._safely("machine state", lambda: machine_state(scene)))
        programs = ", ".join(f"{p.name} ({p.fate()})" for p in scene.session.programs) or "none"
        parts.append(f"programs started: {programs}")
        parts.append(
            "top-level windows, from the top (visible ones and ours):\n" + self._safely("windows", self.windows)
        )
        parts.append("input: " + self._safely("input state", self.input_state))
        parts.append(scene.inspector.describe_restarts())
        parts.append(f"pointer at {self._safely('pointer', scene.driver.pointer)}")
        parts.append("the last inputs: " + ("; ".join(scene.driver.last_inputs) or "none"))
        parts.append("screenshot: " + self._safely("screenshot", self.screenshot))
        parts.append(log_tails(scene.work))
        parts.append("ran on: " + "; ".join(run_facts(str(scene.paths.root))))
        return "\n".join(parts)


class Checks:
    """A block of checks that all run, then fail together: `with scene.checks() as check:`. The
    explanation is taken at the first failure."""

    def __init__(self, scene):
        self.scene = scene
        self.failures = []
        self.count = 0
        self.explanation = None

    def __call__(self, what, got, want, op="=="):
        """One check; True if it passed."""
        self.count += 1
        passed, wanted = compare(got, op, want)
        if not passed:
            context = f" ({self.scene.context})" if self.scene.context else ""
            self.failures.append(f"{what}{context}: got {got!r}, want {wanted}")
            if self.explanation is None:
                # Taken at the first failure, while the screen and the windows still show it.
                self.explanation = self.scene.explain()
        return passed

    def __enter__(self):
        self.scene.open_checks.append(self)
        return self

    def __exit__(self, kind, value, traceback):
        self.scene.open_checks.remove(self)
        if kind is not None and not issubclass(kind, ScenarioFailure):
            # Something else ended the block: its report says what had failed before.
            self.scene.interrupted_failures += self.failures
        if self.failures and kind is None:
            raise ScenarioFailure(
                f"{len(self.failures)} of {self.count} checks failed:\n  "
                + "\n  ".join(self.failures)
                + "\nat the first failure:\n"
                + self.explanation
            )
        return False


@contextlib.contextmanager
def during(scene, context):
    """Says, in any failure inside the block, when it happened (a seed and round, a scale)."""
    before = scene.context
    scene.context = f"{before}; {context}" if before else context
    try:
        yield
    finally:
        scene.context = before
