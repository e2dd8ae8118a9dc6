"""A Wine prefix of the scenario's own, copied from one template booted per test run, with a
persistent Wine server; and the Windows programs started in it."""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

BASE_ENVIRONMENT = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def wine_environment(prefix, display):
    environment = dict(os.environ)
    environment.update(BASE_ENVIRONMENT)
    environment["WINEPREFIX"] = str(prefix)
    environment["DISPLAY"] = display
    return environment


def boot_template(prefix, display):
    """Boots a new prefix once for the whole test run. No window manager runs on the private
    displays: Wine must not wait for one to map or withdraw windows (it would wait two seconds each
    time the picker closes)."""
    environment = wine_environment(prefix, display)
    subprocess.run(["wineboot", "-i"], env=environment, timeout=180, capture_output=True)
    subprocess.run(
        ["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
        env=environment,
        timeout=60,
        capture_output=True,
    )
    managed = subprocess.run(
        ["wine", "reg", "query", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed"],
        env=environment,
        timeout=60,
        capture_output=True,
        text=True,
    ).stdout
    subprocess.run(["wineserver", "-w"], env=environment, timeout=60)
    if "REG_SZ" not in managed or not managed.rstrip().endswith("N"):
        raise RuntimeError(f"the Wine prefix template {prefix}: got Managed {managed.strip()!r}, want N")
    if not (Path(prefix) / "system.reg").is_file():
        raise RuntimeError(f"the Wine prefix template {prefix}: got no system.reg after wineboot, want a booted prefix")


def describe_tree(path):
    """Every file and directory of a tree with its inode, size and time of last write."""
    entries = []
    for folder, directories, files in os.walk(path):
        for name in directories + files:
            full = os.path.join(folder, name)
            status = os.lstat(full)
            entries.append((os.path.relpath(full, path), status.st_ino, status.st_size, status.st_mtime_ns))
    return sorted(entries)


class Program:
    """A program the scenario started, its output in a log of its own."""

    def __init__(self, name, process, log):
        self.name = name
        self.process = process
        self.log = log

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def fate(self):
        status = self.process.poll()
        return "its process still running" if status is None else f"its process ended with status {status}"

    def wait(self, seconds):
        """The exit status, or None if it still runs after `seconds`."""
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            if self.wait(5) is None:
                self.process.kill()
                self.wait(5)


class WineSession:
    """A copy of the template prefix on `display`, with a Wine server that stays up between the
    programs it runs. The copy links to the template's files, which Wine only reads; the registry
    files, which Wine writes anew, are its own.

    With `request_trace`, a file: the server writes every request its clients make to that file
    (wineserver -d1), one line each, "thread: request(...)"; for counting requests, not for tests.
    """

    def __init__(self, template, display, work, request_trace=None):
        self.display = display
        self.work = Path(work)
        self.programs = []
        self.traced_server = None
        self.prefix = Path(tempfile.mkdtemp(prefix="tintorel-wine."))
        self.prefix.rmdir()
        subprocess.run(["cp", "-al", str(template), str(self.prefix)], check=True)
        for registry in Path(template).glob("*.reg"):
            target = self.prefix / registry.name
            target.unlink()
            shutil.copy2(registry, target)
        self.environment = wine_environment(self.prefix, display.name)
        if request_trace is None:
            subprocess.run(["wineserver", "-p"], env=self.environment, timeout=30)
        else:
            self._start_traced_server(request_trace)

    def _start_traced_server(self, trace):
        """The server in the foreground, its trace to `trace`; it is ready once its socket exists in
        the folder it works in (a client that came before would start a server of its own)."""
        with open(trace, "wb") as output:
            self.traced_server = subprocess.Popen(
                ["wineserver", "-f", "-p", "-d1"],
                env=self.environment,
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=output,
                start_new_session=True,
            )
        socket = Path(f"/proc/{self.traced_server.pid}/cwd/socket")
        deadline = time.monotonic() + 30
        while not socket.exists():
            if self.traced_server.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(
                    f"the traced Wine server: got no socket {socket} ({self.traced_server.poll()=}), want it listening"
                )
            time.sleep(0.05)

    def run(self, arguments, seconds=30, cwd=None, environment=None):
        """Runs a program to its end: (status, standard output), status 124 when it ran out of time.
        The output goes through a file, not a pipe: the first program of a session starts Wine's
        own services, which inherit its output and, the server being persistent, never end, so a
        pipe would never be closed."""
        with tempfile.TemporaryFile() as output, open(self.work / "wine-run.log", "ab") as log:
            log.write(b"$ " + " ".join(map(str, arguments)).encode() + b"\n")
            log.flush()
            try:
                status = subprocess.run(
                    arguments, env=environment or self.environment, cwd=cwd, stdout=output, stderr=log, timeout=seconds
                ).returncode
            except subprocess.TimeoutExpired:
                status = 124
            output.seek(0)
            return status, output.read().decode("utf-8", "replace").replace("\r\n", "\n")

    def spawn(self, name, arguments, cwd=None, environment=None, stdin=None):
        log = self.work / f"{name}.log"
        with open(log, "ab") as output:
            process = subprocess.Popen(
                arguments,
                env=environment or self.environment,
                cwd=cwd or self.work,
                stdin=stdin if stdin is not None else subprocess.DEVNULL,
                stdout=output,
                stderr=subprocess.STDOUT,
                start_new_session=True,
            )
        program = Program(name, process, log)
        self.programs.append(program)
        return program

    def registry_add(self, key, value, data, kind=None):
        arguments = ["wine", "reg", "add", key]
        arguments += ["/ve"] if value is None else ["/v", value]
        arguments += (["/t", kind] if kind else []) + ["/d", str(data), "/f"]
        status, _ = self.run(arguments)
        return status == 0

    def windows_path(self, path):
        status, output = self.run(["winepath", "-w", str(path)])
        return output.strip() if status == 0 else None

    def stop(self):
        for program in self.programs:
            try:
                program.stop()
            except OSError:
                pass
        subprocess.run(["wineserver", "-k"], env=self.environment, timeout=30)
        try:
            subprocess.run(["wineserver", "-w"], env=self.environment, timeout=30)
            if self.traced_server is not None:
                self.traced_server.wait(30)
        except subprocess.TimeoutExpired:
            pass
        shutil.rmtree(self.prefix, ignore_errors=True)
