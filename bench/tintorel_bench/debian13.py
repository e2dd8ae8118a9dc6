"""bench/run under Wine 10, from this machine: the same command run in the Debian 13 system that
scripts/debian13 makes (Wine 10 is Debian 13's), on a copy of this working tree, its output shown
as it comes, and what it wrote there read back here."""

import os
import signal
import subprocess
import threading

from .data import commit_words
from .settings import ROOT

SCRIPT = ROOT / "scripts" / "debian13"
# What bench/run reads from the environment, passed on (the system starts from an empty one).
PASSED_ON = (
    "TINTOREL_BENCH_PAIRS",
    "TINTOREL_BENCH_SIZES",
    "TINTOREL_TRACE_RUNS",
    "TINTOREL_REQUEST_ROUNDS",
    "TINTOREL_MEMORY_ROUNDS",
)
RESULT = "build/bench/debian13-result"  # in the copied tree: what the run there wrote


class Debian13Error(RuntimeError):
    pass


def prepare():
    """The system made if there is none, this working tree copied into it, its packages installed."""
    steps = [["sync"], ["run", "scripts/deps"]]
    found = subprocess.run([str(SCRIPT), "run", "true"], capture_output=True)
    if found.returncode != 0:
        steps.insert(0, ["make"])
    for step in steps:
        print(f"bench/run: scripts/debian13 {' '.join(step)}", flush=True)
        if subprocess.run([str(SCRIPT), *step], stdout=subprocess.DEVNULL).returncode != 0:
            raise Debian13Error(f"scripts/debian13 {' '.join(step)}: got a failure, want it done")


class Debian13Run:
    """bench/run with `arguments` started in the system; its lines printed with a prefix."""

    def __init__(self, arguments, prefix="[Wine 10] "):
        passed = [f"{name}={os.environ[name]}" for name in PASSED_ON if name in os.environ]
        # The copy's .git may be a worktree's link, which does not resolve there: the commit is this tree's.
        passed.append(f"TINTOREL_BENCH_COMMIT={commit_words(ROOT)}")
        command = [str(SCRIPT), "run", "env", *passed, "bench/run", *arguments, "--wine", "10", "--result", RESULT]
        # A session of its own, so that stopping it reaches the run inside the system too.
        self.process = subprocess.Popen(
            command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True
        )
        self.lines = []
        self.reader = threading.Thread(target=self._echo, args=(prefix,), daemon=True)
        self.reader.start()

    def _echo(self, prefix):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))
            print(prefix + self.lines[-1], flush=True)

    def result(self):
        """What the run there wrote, once it has ended; Debian13Error when it failed."""
        status = self.process.wait()
        self.reader.join()
        if status != 0:
            tail = "\n".join(self.lines[-5:])
            raise Debian13Error(f"bench/run in Debian 13: got exit status {status}, want 0; it ended with:\n{tail}")
        done = subprocess.run([str(SCRIPT), "run", "cat", RESULT], capture_output=True, text=True)
        if done.returncode != 0:
            raise Debian13Error(f"bench/run in Debian 13 wrote no {RESULT}: {done.stderr.strip()}")
        return done.stdout

    def stop(self):
        """Ends the run there, if it still runs, as SIGTERM ends bench/run: with its clean-up."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(120)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
