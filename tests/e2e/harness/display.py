"""A private Xvfb display, found free by Xvfb itself (-displayfd) and ended by its pid; and the sweep
of the displays an earlier run left when it was killed."""

import os
import select
import signal
import subprocess
import time
from pathlib import Path

import psutil

from .processes import end_process

FIRST_NUMBER = 10
LAST_NUMBER = 200
# Our Xvfb command lines carry these, which a display that a person or another tool started does not.
OUR_ARGUMENTS = ("-displayfd", "-nolisten")


# What Xvfb says when another X server already listens on the number's socket. The lock file does
# not show every such server: one started in another mount namespace (a Debian 13 system run with
# scripts/debian13 has a /tmp of its own) shares this machine's abstract sockets but not its locks.
ALREADY_LISTENING = b"server already running"
IN_USE = "in use"


class DisplayError(RuntimeError):
    pass


class Display:
    """Xvfb with a first screen of `width` x `height` and any further Xvfb arguments (more screens,
    Xinerama). `name` is ":N" once started."""

    def __init__(self, width=1280, height=800, extra_arguments=(), log=None):
        self.width = width
        self.height = height
        self.extra_arguments = list(extra_arguments)
        self.log = log  # where Xvfb's own messages go, kept with the scenario's logs
        self.name = None
        self.process = None
        self.lock = None

    def start(self, seconds=30):
        """Starts Xvfb on the first free display number from 10 up, and -displayfd says when it is
        ready. The number is held by the X lock file, taken here: with -displayfd Xvfb takes none
        itself, and left to pick a number it tries only the sockets, which two servers in
        different network namespaces could both find free."""
        failures = []
        for number in range(FIRST_NUMBER, LAST_NUMBER):
            lock = f"/tmp/.X{number}-lock"
            try:
                descriptor = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(descriptor, f"{os.getpid():10d}\n".encode())
            os.close(descriptor)
            self.lock = lock
            outcome = self._try(number, seconds)
            if outcome is None:
                self.name = f":{number}"
                return self
            if outcome == IN_USE:
                continue
            failures.append(outcome)
            if len(failures) >= 5:
                break
        raise DisplayError(
            f"Xvfb {self.width}x{self.height} {' '.join(self.extra_arguments)}: got no display "
            f"({'; '.join(failures)}), want one"
        )

    def _try(self, number, seconds):
        """None once Xvfb serves display `number`, IN_USE if another X server listens there (said in
        the log), else why not."""
        reading, writing = os.pipe()
        errors = open(self.log, "ab") if self.log else subprocess.DEVNULL
        logged = errors.tell() if self.log else 0
        try:
            self.process = subprocess.Popen(
                ["Xvfb", f":{number}", "-displayfd", str(writing), "-screen", "0", f"{self.width}x{self.height}x24"]
                + self.extra_arguments
                + ["-nolisten", "tcp"],
                pass_fds=(writing,),
                stdout=subprocess.DEVNULL,
                stderr=errors,
                start_new_session=True,
            )
            os.close(writing)
            writing = None
            said = self._read_line(reading, seconds)
        finally:
            os.close(reading)
            if writing is not None:
                os.close(writing)
            if errors is not subprocess.DEVNULL:
                errors.close()
        if said == str(number):
            return None
        status = self.process.poll()
        self.stop()
        if self.log and ALREADY_LISTENING in Path(self.log).read_bytes()[logged:]:
            return IN_USE
        return f":{number} " + (f"ended with status {status}" if status is not None else f"not ready in {seconds} s")

    @staticmethod
    def _read_line(reading, seconds):
        """The display number Xvfb writes once ready. It writes the number and the line's end
        separately, and stops with an error if the pipe is closed between the two: read to the
        line's end."""
        said, deadline = b"", time.monotonic() + seconds
        while not said.endswith(b"\n"):
            ready, _, _ = select.select([reading], [], [], max(deadline - time.monotonic(), 0))
            chunk = os.read(reading, 64) if ready else b""
            if not chunk:
                break
            said += chunk
        return said.decode().strip()

    def stop(self):
        """Ends Xvfb and frees its number; the lock goes even if something stops the wait."""
        try:
            if self.process is not None:
                end_process(self.process)
        finally:
            self.process = None
            if self.lock is not None:
                try:
                    os.unlink(self.lock)
                except FileNotFoundError:
                    pass
                self.lock = None


def _running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def sweep_stale_displays():
    """Ends the Xvfb servers and removes the X locks that a run of ours left when it was killed
    before its clean-up: a lock whose writer no longer runs, and the Xvfb of that number started
    with our arguments. A lock whose writer still runs belongs to a run going on beside this one
    and is left alone. Returns what was swept, in words."""
    swept = []
    for number in range(FIRST_NUMBER, LAST_NUMBER):
        lock = f"/tmp/.X{number}-lock"
        try:
            with open(lock) as text:
                writer = int(text.read().strip() or 0)
        except (FileNotFoundError, ValueError, PermissionError):
            continue
        if writer and _running(writer):
            continue
        serving = [
            process
            for process in psutil.process_iter(["pid", "name", "cmdline"])
            if process.info["name"] == "Xvfb" and (process.info["cmdline"] or [])[1:2] == [f":{number}"]
        ]
        for process in serving:
            if all(argument in process.info["cmdline"] for argument in OUR_ARGUMENTS):
                try:
                    process.send_signal(signal.SIGTERM)
                    process.wait(10)
                except (psutil.NoSuchProcess, psutil.TimeoutExpired):
                    pass
                swept.append(f"Xvfb :{number} (pid {process.info['pid']})")
        leftovers = [lock] if any(p.is_running() for p in serving) else [lock, f"/tmp/.X11-unix/X{number}"]
        for leftover in leftovers:
            try:
                os.unlink(leftover)
                swept.append(leftover)
            except FileNotFoundError:
                pass
    return swept
