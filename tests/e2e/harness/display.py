"""A private Xvfb display, found free by Xvfb itself (-displayfd) and ended by its pid."""

import os
import select
import subprocess
import time


class DisplayError(RuntimeError):
    pass


class Display:
    """Xvfb with a first screen of `width` x `height` and any further Xvfb arguments (more screens,
    Xinerama). `name` is ":N" once started."""

    def __init__(self, width=1280, height=800, extra_arguments=()):
        self.width = width
        self.height = height
        self.extra_arguments = list(extra_arguments)
        self.name = None
        self.process = None
        self.lock = None

    def start(self, seconds=30):
        """Starts Xvfb on the first free display number from 10 up, and -displayfd says when it is
        ready. The number is held by the X lock file, taken here: with -displayfd Xvfb takes none
        itself, and left to pick a number it tries only the sockets, which two servers in
        different network namespaces could both find free."""
        failures = []
        for number in range(10, 200):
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
            failures.append(outcome)
            if len(failures) >= 5:
                break
        raise DisplayError(
            f"Xvfb {self.width}x{self.height} {' '.join(self.extra_arguments)}: got no display "
            f"({'; '.join(failures)}), want one"
        )

    def _try(self, number, seconds):
        """None once Xvfb serves display `number`, else why not."""
        reading, writing = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", f":{number}", "-displayfd", str(writing), "-screen", "0", f"{self.width}x{self.height}x24"]
                + self.extra_arguments
                + ["-nolisten", "tcp"],
                pass_fds=(writing,),
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
                start_new_session=True,
            )
            os.close(writing)
            writing = None
            said = self._read_line(reading, seconds)
        finally:
            os.close(reading)
            if writing is not None:
                os.close(writing)
        if said == str(number):
            return None
        status = self.process.poll()
        self.stop()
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
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)
        self.process = None
        if self.lock is not None:
            os.unlink(self.lock)
            self.lock = None
