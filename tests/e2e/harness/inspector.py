"""One inspect.exe per scenario that stays running and answers on its standard input: the
program's windows as the system sees them, the clipboard, the move loop and where input goes."""

import dataclasses
import os
import select
import subprocess
import time


@dataclasses.dataclass
class WindowRecord:
    depth: int
    cls: str
    text: str
    left: int
    top: int
    width: int
    height: int
    client_width: int
    client_height: int
    visible: bool

    @property
    def centre(self):
        return (self.left + self.width // 2, self.top + self.height // 2)

    def describe(self):
        return (
            f"{'  ' * self.depth}{self.cls} \"{self.text}\" at ({self.left}, {self.top}) {self.width} x {self.height}, "
            f"{'visible' if self.visible else 'hidden'}"
        )


def unescape(text):
    result, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            result.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            result.append(text[i])
            i += 1
    return "".join(result)


def parse_record(line):
    fields = line.split("\t")
    numbers = [int(value) for value in fields[3:9]]
    return WindowRecord(int(fields[0]), unescape(fields[1]), unescape(fields[2]), *numbers, fields[9] == "1")


class InspectorError(RuntimeError):
    pass


class Inspector:
    def __init__(self, session, inspect_exe):
        self.session = session
        self.inspect_exe = inspect_exe
        self.restarts = 0  # starts after the first, each after a failure it raised
        self.failures = []  # what ended or stopped each inspector before the running one
        self.process = None
        self._buffer = b""
        self._failed = False  # the running process's end has been raised as a failure

    def ask(self, request, seconds=30):
        """(status, lines) of one request; raises InspectorError when the inspector does not answer,
        or has ended since the last request. Once that has been raised, the next request starts a
        new inspector (an explanation of the failure still asks what the windows are), counted in
        `restarts` and said by `describe_restarts`."""
        if self.process is not None and self.process.poll() is not None and not self._failed:
            self._fail(f"inspect.exe ended between requests, before '{request}': {self._fate()}")
        if self.process is None or self.process.poll() is not None:
            self._open()
        try:
            self.process.stdin.write(request.encode() + b"\n")
            self.process.stdin.flush()
        except (BrokenPipeError, OSError) as failure:
            self._fail(f"inspect.exe: request '{request}' not sent ({failure}); {self._fate()}")
        lines = []
        started = time.monotonic()
        deadline = started + seconds
        while True:
            while b"\n" not in self._buffer:
                left = deadline - time.monotonic()
                ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
                chunk = os.read(self.process.stdout.fileno(), 65536) if ready else b""
                if not chunk:
                    waited = time.monotonic() - started
                    reason = f"no answer in {seconds} s" if not ready else f"its output ended after {waited:.1f} s"
                    if ready:
                        try:
                            self.process.wait(5)  # a process whose output ended is ending: its status says why
                        except subprocess.TimeoutExpired:
                            pass
                    self._close()
                    self._fail(f"inspect.exe: request '{request}': {reason}; {self._fate()}")
                self._buffer += chunk
            line, self._buffer = self._buffer.split(b"\n", 1)
            text = line.decode("utf-8", "replace")
            if text.startswith("= "):
                return int(text[2:]), lines
            lines.append(text[2:] if text.startswith("> ") else text)

    def _fail(self, what):
        self._failed = True
        self.failures.append(what)
        raise InspectorError(what)

    def describe_restarts(self):
        """What the report says of the inspector's earlier lives: none, or each one's end."""
        if not self.restarts:
            return "inspect.exe: never restarted"
        ends = "; ".join(self.failures)
        return f"inspect.exe: restarted {self.restarts} x, each after a failure: {ends}"

    def _fate(self):
        status = self.process.poll() if self.process else None
        return "its process still running" if status is None else f"its process ended with status {status}"

    def _open(self):
        if self.process is not None:
            self.restarts += 1
        self._failed = False
        log = open(self.session.work / "inspect.log", "ab")
        self.process = subprocess.Popen(
            ["wine", str(self.inspect_exe), "--serve"],
            env=self.session.environment,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=log,
            start_new_session=True,
        )
        log.close()
        self._buffer = b""

    def _close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)

    def close(self):
        if self.process is not None and self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.close()
                self.process.wait(5)
            except (OSError, subprocess.TimeoutExpired):
                self._close()

    # --- Requests -------------------------------------------------------------------------------

    def tree(self, title):
        """The first visible top-level window titled exactly `title` and its descendants, depth
        first, siblings from the top of the Z order down; None if there is no such window."""
        status, lines = self.ask(f"tree {title}")
        return [parse_record(line) for line in lines] if status == 0 else None

    def windows(self, seconds=30):
        """Every top-level window, visible or not, from the top of the Z order down."""
        return [parse_record(line) for line in self.ask("windows", seconds)[1]]

    def visible_titles(self):
        return [w.text for w in self.windows() if w.visible and w.cls != "tooltips_class32"]

    def foreground(self, seconds=30):
        status, lines = self.ask("foreground", seconds)
        return parse_record(lines[0]) if status == 0 and lines else None

    def clipboard(self):
        status, lines = self.ask("clipboard")
        return unescape(lines[0]) if status == 0 and lines else None

    def syscolors(self):
        colours = {}
        for line in self.ask("syscolors")[1]:
            name, red, green, blue = line.split("\t")
            colours[name] = (int(red), int(green), int(blue))
        return colours

    def move_loop(self, title):
        status, lines = self.ask(f"move-loop {title}")
        return lines[0] if status == 0 and lines else None

    def modules(self, title):
        """The full paths of the modules mapped in the process of the window titled `title`, as
        Windows paths; None if there is no such window."""
        status, lines = self.ask(f"modules {title}")
        return [unescape(line) for line in lines] if status == 0 else None

    def input_state(self, title, seconds=30):
        status, lines = self.ask(f"input-state {title}", seconds)
        return lines[0] if status == 0 and lines else f'no window "{title}"'
