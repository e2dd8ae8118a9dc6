"""A Wine prefix of the scenario's own, copied from one template booted per test run, with a
persistent Wine server; and the Windows programs started in it."""

import ctypes
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import psutil

from .processes import end_process

BASE_ENVIRONMENT = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def wine_environment(prefix, display, debug=None):
    """The environment of the Wine programs of `prefix` on `display`; `debug` (WINEDEBUG) if given."""
    environment = dict(os.environ)
    environment.update(BASE_ENVIRONMENT)
    if debug:
        environment["WINEDEBUG"] = debug
    environment["WINEPREFIX"] = str(prefix)
    environment["DISPLAY"] = display
    return environment


class WineError(RuntimeError):
    pass


# The personality flag that starts a program with the addresses of its parts as the program file
# says, not moved at random by the kernel (linux/personality.h).
ADDR_NO_RANDOMIZE = 0x0040000


def start_programs_unmoved():
    """The programs this process starts from now on, theirs, and so every Wine program of the run,
    start with the kernel's address randomisation off. Wine's loader where it is a program at a
    fixed address (Debian 12's) has its heap put at random in the gigabyte above it, which now and
    then covers the page every Windows process has at 0x7ffe0000, and the program then ends with
    status 1 before it has run (docs/WINE.md, "The loader's heap over the shared data page")."""
    libc = ctypes.CDLL(None, use_errno=True)
    current = libc.personality(0xFFFFFFFF)
    if current == -1 or libc.personality(current | ADDR_NO_RANDOMIZE) == -1:
        number = ctypes.get_errno()
        raise WineError(f"personality(ADDR_NO_RANDOMIZE): {os.strerror(number)}, want the flag set")


def server_root(prefix):
    """Where Wine keeps the folders of its servers. Debian's Wine takes /run/user/UID/wine where
    that exists, else a folder of a random name in the temporary directory, whose name it writes
    into the prefix's file "wineserver" (shared by every copy of a template); Wine as its makers
    ship it takes /tmp/.wine-UID."""
    run = Path(f"/run/user/{os.getuid()}")
    if run.is_dir():
        return run / "wine"
    named = Path(prefix) / "wineserver"
    if named.is_file():
        return Path(os.environ.get("TMPDIR") or "/tmp") / named.read_text().strip()
    return Path(f"/tmp/.wine-{os.getuid()}")


def server_folder(prefix):
    """The folder in which the Wine server of `prefix` keeps its socket and lock, named by the
    prefix's device and inode; Wine leaves it behind when the server ends."""
    status = os.stat(prefix)
    return server_root(prefix) / f"server-{status.st_dev:x}-{status.st_ino:x}"


def boot_template(prefix, display, log):
    """Boots a new prefix once for the whole test run, its output (wineboot's and the registry
    tool's) kept in `log`. No window manager runs on the private displays: Wine must not wait for
    one to map or withdraw windows (it would wait two seconds each time the picker closes). If the
    boot fails, its server is ended and raises WineError saying why; the caller removes the prefix."""
    environment = wine_environment(prefix, display)
    # Wine's own errors go to the boot's log, so that a step that fails says why there.
    environment["WINEDEBUG"] = "err+all,fixme-all"
    steps = (
        (["wineboot", "-i"], 180),
        (["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f"], 60),
        (["wine", "reg", "query", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed"], 60),
        (["wineserver", "-w"], 60),
    )
    said, query_status = "", None
    try:
        with open(log, "ab") as output:
            for arguments, seconds in steps:
                output.write(f"$ {' '.join(arguments)}\n".encode())
                output.flush()
                try:
                    done = subprocess.run(arguments, env=environment, timeout=seconds, capture_output=True)
                except subprocess.TimeoutExpired:
                    raise WineError(f"the Wine prefix template: {arguments[0]} did not end in {seconds} s (see {log})")
                output.write(done.stdout + done.stderr + f"(status {done.returncode})\n".encode())
                if done.returncode != 0:
                    raise WineError(
                        f"the Wine prefix template {prefix}: {' '.join(arguments)} ended with status "
                        f"{done.returncode}, want 0 (its output and Wine's errors are in {log})"
                    )
                if "query" in arguments:
                    said, query_status = done.stdout.decode("utf-8", "replace"), done.returncode
    except BaseException:
        end_server(environment, prefix)
        raise
    if "REG_SZ" not in said or not said.rstrip().endswith("N"):
        raise WineError(
            f"the Wine prefix template {prefix}: got Managed {said.strip()!r} (wine reg query's exit status "
            f"{query_status}), want N; each step's output and Wine's errors are in {log}"
        )
    if not (Path(prefix) / "system.reg").is_file():
        raise WineError(f"the Wine prefix template {prefix}: got no system.reg after wineboot, want a booted prefix")


def prefix_processes(prefix):
    """The processes that run with this Wine prefix, the Wine server among them."""
    found = []
    for process in psutil.process_iter(["pid", "name"]):
        try:
            if process.environ().get("WINEPREFIX") == str(prefix):
                found.append(process)
        except (psutil.NoSuchProcess, psutil.AccessDenied, psutil.ZombieProcess):
            continue
    return found


def end_server(environment, prefix):
    """Ends the Wine server of `prefix` and every program of it. `wineserver -k` first; whatever of
    the prefix still runs after it, by its pid."""
    try:
        subprocess.run(["wineserver", "-k"], env=environment, timeout=30, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=environment, timeout=30, capture_output=True)
    except subprocess.TimeoutExpired:
        pass
    for process in prefix_processes(prefix):
        try:
            process.kill()
            process.wait(10)
        except (psutil.NoSuchProcess, psutil.TimeoutExpired):
            pass


def remove_prefix(prefix, template=False):
    """Removes a prefix whose server has ended, with the server's own folder; for the template,
    also the random folder its copies' servers shared, once it is empty."""
    if Path(prefix).exists():
        root = server_root(prefix)
        shutil.rmtree(server_folder(prefix), ignore_errors=True)
        if template and root.name.startswith("wine-"):
            try:
                root.rmdir()
            except OSError:
                pass  # not empty: a server of a copy still runs, and its owner removes its folder
    shutil.rmtree(prefix, ignore_errors=True)


def set_user_dwords(registry, values):
    """Sets DWORD values in a user registry file of a prefix whose server is not running: {(key
    relative to HKCU, name): number}. The file is Wine's text form, a line "[Key\\\\Path] time"
    opens each key's values, one '"Name"=dword:hex' line each; a value already there is
    replaced, a key not there is added at the end."""
    lines = Path(registry).read_text().split("\n")
    for (key, name), number in values.items():
        header = "[" + key.replace("\\", "\\\\") + "]"
        line = f'"{name}"=dword:{number:08x}'
        start = next((i for i, text in enumerate(lines) if text == header or text.startswith(header + " ")), None)
        if start is None:
            lines += ["", f"{header} 0", line]
            continue
        end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("[")), len(lines))
        same = [i for i in range(start + 1, end) if lines[i].startswith(f'"{name}"=')]
        if same:
            lines[same[0]] = line
        else:
            at = start + 1 + (lines[start + 1].startswith("#time=") if start + 1 < end else 0)
            lines.insert(at, line)
    Path(registry).write_text("\n".join(lines))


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
        end_process(self.process, 5)


class WineSession:
    """A copy of the template prefix on `display`, with a Wine server that stays up between the
    programs it runs. The copy links to the template's files, which Wine only reads; the registry
    files, which Wine writes anew, are its own.

    `user_values`: {(key under HKCU, value name): DWORD} written into the copy's user registry
    before its server starts, so that they are in place before the session's first program, as a
    user's settings are when Windows signs the user in (see set_user_dwords).

    With `request_trace`, a file: the server writes every request its clients make to that file
    (wineserver -d1), one line each, "thread: request(...)"; for counting requests, not for tests.
    """

    def __init__(self, template, display, work, request_trace=None, debug=None, user_values=None):
        self.display = display
        self.work = Path(work)
        self.programs = []
        self.traced_server = None
        self.prefix = Path(tempfile.mkdtemp(prefix="tintorel-wine."))
        self.environment = wine_environment(self.prefix, display.name, debug)
        try:
            self.prefix.rmdir()
            copied = subprocess.run(["cp", "-al", str(template), str(self.prefix)], capture_output=True, text=True)
            if copied.returncode != 0:
                raise WineError(
                    f"the Wine prefix {self.prefix}: cp -al of the template failed: {copied.stderr.strip()}"
                )
            for registry in Path(template).glob("*.reg"):
                target = self.prefix / registry.name
                target.unlink()
                shutil.copy2(registry, target)
            if user_values:
                set_user_dwords(self.prefix / "user.reg", user_values)
            if request_trace is None:
                # Its output through a file: the server it leaves running keeps what it was given.
                with tempfile.TemporaryFile() as output:
                    status = subprocess.run(
                        ["wineserver", "-p"], env=self.environment, stdout=output, stderr=output, timeout=30
                    ).returncode
                    output.seek(0)
                    said = output.read().decode("utf-8", "replace").strip()
                if status != 0:
                    raise WineError(
                        f"the Wine server of {self.prefix}: wineserver -p ended with status {status}, want 0: "
                        f"{said or 'it said nothing'}"
                    )
            else:
                self._start_traced_server(request_trace)
        except BaseException:
            self.stop()
            raise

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
                raise WineError(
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
        """Ends every program, the server and whatever else runs in the prefix, then removes the
        prefix and the server's folder, whatever fails on the way."""
        try:
            for program in self.programs:
                try:
                    program.stop()
                except OSError:
                    pass
            end_server(self.environment, self.prefix)
            if self.traced_server is not None:
                try:
                    self.traced_server.wait(30)
                except subprocess.TimeoutExpired:
                    self.traced_server.kill()
                    self.traced_server.wait(10)
        finally:
            remove_prefix(self.prefix)
