"""One Wine session for a command, started and ended by the code the scenarios use: a private Xvfb
display (display.py), a prefix booted on it (wine.boot_template), a Wine server that stays up for
the whole session and, when asked, a program that holds the session's desktop open from the first
program to the last, as a user's session has one desktop. The command runs with DISPLAY and
WINEPREFIX naming them; its exit status is the session's.

    python3 -m harness.session [--screen 1280x800] [--xvfb=ARGUMENT]... [--logs FOLDER]
                               [--hold-desktop PROGRAM.exe] -- COMMAND ARGUMENT...

Each step of the set-up that fails stops the session with status 1, says which step it was and
shows that step's output. The logs (Xvfb's messages, the boot's output, the Wine server's and the
desktop holder's) are kept in FOLDER, or in a temporary folder that is removed when every step
and the command succeeded, and named on standard error when not."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from .display import Display, DisplayError
from .processes import end_process
from .template import begin_run
from .wine import WineError, boot_template, end_server, remove_prefix, wine_environment

# The holder writes this line once the desktop has its window, and keeps it until its standard input
# is closed (HoldDesktop in tests/ui/ui_support.cpp).
HOLD_DESKTOP_ARGUMENT = "--hold-desktop"
DESKTOP_HELD = "desktop held"
HOLDER_READY_SECONDS = 60
# Wine's error channel for the programs of the set-up, kept in their logs.
SETUP_DEBUG = "-all,err+all"


class SessionError(RuntimeError):
    """A step of the session's set-up or end failed; the message names it and holds its output."""


def _said(path, limit=20000):
    """What a log holds, its end if it is long, for a message that must carry it."""
    try:
        text = Path(path).read_bytes().decode("utf-8", "replace")
    except FileNotFoundError:
        return f"(no {path})"
    if not text.strip():
        return f"(nothing in {path})"
    return text if len(text) <= limit else f"(the last {limit} characters of {path})\n" + text[-limit:]


def start_persistent_server(environment, log):
    """Starts the prefix's Wine server with no time limit: it no longer ends a few seconds after its
    last program, so a program started later never meets a server that is going away. The server
    keeps its standard error, which goes to `log`, not to a pipe that would never close."""
    with open(log, "ab") as output:
        output.write(b"$ wineserver -p\n")
        output.flush()
        try:
            done = subprocess.run(
                ["wineserver", "-p"],
                env=environment,
                stdin=subprocess.DEVNULL,
                stdout=output,
                stderr=output,
                timeout=60,
            )
        except subprocess.TimeoutExpired:
            raise SessionError(f"wineserver -p did not return in 60 s; its output:\n{_said(log)}")
    if done.returncode != 0:
        raise SessionError(f"wineserver -p ended with status {done.returncode}, want 0; its output:\n{_said(log)}")


class DesktopHolder:
    """A Windows program that joins the session's desktop, makes sure the desktop has its window,
    and stays until its standard input is closed. Wine closes a desktop a second after its last
    program ends; with the holder the desktop lives from before the first program of the session
    to after the last (docs/WINE.md, "One desktop for a session")."""

    def __init__(self, program, environment, log):
        self.log = log
        program = Path(program).resolve()
        if not program.is_file():
            raise SessionError(f"the desktop holder {program}: no such file, want the built program")
        environment = dict(environment, WINEDEBUG=SETUP_DEBUG)
        with open(log, "ab") as output:
            output.write(f"$ wine {program} {HOLD_DESKTOP_ARGUMENT}\n".encode())
            output.flush()
            self.process = subprocess.Popen(
                ["wine", str(program), HOLD_DESKTOP_ARGUMENT],
                env=environment,
                cwd=program.parent,
                stdin=subprocess.PIPE,
                stdout=output,
                stderr=output,
                start_new_session=True,
            )

    def wait_until_held(self, seconds=HOLDER_READY_SECONDS):
        deadline = time.monotonic() + seconds
        while DESKTOP_HELD not in Path(self.log).read_text(errors="replace"):
            status = self.process.poll()
            if status is not None:
                raise SessionError(
                    f"the desktop holder ended with status {status} before it held the desktop; "
                    f"its output and Wine's errors:\n{_said(self.log)}"
                )
            if time.monotonic() > deadline:
                raise SessionError(
                    f"the desktop holder did not hold the desktop in {seconds} s; "
                    f"its output and Wine's errors:\n{_said(self.log)}"
                )
            time.sleep(0.05)

    def release(self):
        """Lets the holder go. Says why if it had ended on its own, or will not end."""
        ended_before = self.process.poll()
        try:
            self.process.stdin.close()
        except OSError:
            pass
        if ended_before is not None:
            raise SessionError(
                f"the desktop holder ended with status {ended_before} while the session ran, want it "
                f"running to the end; its output and Wine's errors:\n{_said(self.log)}"
            )
        try:
            status = self.process.wait(30)
        except subprocess.TimeoutExpired:
            end_process(self.process)
            raise SessionError(f"the desktop holder did not end in 30 s once let go; its output:\n{_said(self.log)}")
        if status != 0:
            raise SessionError(f"the desktop holder ended with status {status}, want 0; its output:\n{_said(self.log)}")


class Session:
    """The display, the booted prefix, its persistent server and the desktop holder, in that order;
    stop() ends whatever of them was started, in the opposite order."""

    def __init__(self, logs, width=1280, height=800, xvfb_arguments=(), holder=None):
        self.logs = Path(logs)
        self.width, self.height, self.xvfb_arguments, self.holder_program = width, height, xvfb_arguments, holder
        self.display = None
        self.prefix = None
        self.environment = None
        self.holder = None

    def start(self):
        xvfb_log = self.logs / "xvfb.log"
        self.display = Display(self.width, self.height, self.xvfb_arguments, log=xvfb_log)
        try:
            self.display.start()
        except DisplayError as failure:
            self.display = None
            raise SessionError(f"{failure}; Xvfb said:\n{_said(xvfb_log)}")
        self.prefix = Path(tempfile.mkdtemp(prefix="tintorel-wine.")) / "prefix"
        boot_log = self.logs / "wine-boot.log"
        try:
            boot_template(self.prefix, self.display.name, boot_log)
        except WineError as failure:
            raise SessionError(f"{failure}\nthe boot's output:\n{_said(boot_log)}")
        self.environment = wine_environment(self.prefix, self.display.name, os.environ.get("WINEDEBUG"))
        if os.environ.get("WINEDLLOVERRIDES"):
            self.environment["WINEDLLOVERRIDES"] = os.environ["WINEDLLOVERRIDES"]
        start_persistent_server(self.environment, self.logs / "wineserver.log")
        if self.holder_program is not None:
            self.holder = DesktopHolder(self.holder_program, self.environment, self.logs / "desktop-holder.log")
            self.holder.wait_until_held()

    def stop(self):
        """Ends everything started; the first failure on the way is raised once all is ended."""
        failures = []
        if self.holder is not None:
            try:
                self.holder.release()
            except SessionError as failure:
                failures.append(failure)
        if self.prefix is not None and self.prefix.exists():
            end_server(wine_environment(self.prefix, self.display.name if self.display else ""), self.prefix)
            remove_prefix(self.prefix)
        if self.prefix is not None:
            shutil.rmtree(self.prefix.parent, ignore_errors=True)
        if self.display is not None:
            self.display.stop()
        if failures:
            raise failures[0]


def _screen(text):
    width, _, height = text.partition("x")
    return int(width), int(height)


def main(arguments=None):
    parser = argparse.ArgumentParser(prog="python3 -m harness.session", description=__doc__.split("\n\n")[0])
    parser.add_argument("--screen", type=_screen, default=(1280, 800), help="the first screen, WIDTHxHEIGHT")
    parser.add_argument(
        "--xvfb", action="append", default=[], help="a further Xvfb argument, as --xvfb=-ARGUMENT (repeat)"
    )
    parser.add_argument("--logs", help="the folder for the session's logs, kept")
    parser.add_argument("--hold-desktop", metavar="PROGRAM", help="the Windows program that holds the desktop")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args(arguments)
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command to run in the session")

    swept = begin_run()
    if swept:
        print(f"swept what an earlier run left: {', '.join(swept)}", file=sys.stderr)
    logs = Path(options.logs) if options.logs else Path(tempfile.mkdtemp(prefix="tintorel-session-logs."))
    logs.mkdir(parents=True, exist_ok=True)
    width, height = options.screen
    session = Session(logs, width, height, options.xvfb, options.hold_desktop)
    status, failure = 1, None
    try:
        try:
            session.start()
            process = subprocess.Popen(command, env=session.environment)
            try:
                status = process.wait()
            except KeyboardInterrupt:
                end_process(process)
                status = 130
        finally:
            try:
                session.stop()
            except SessionError as ending:
                failure = failure or ending
    except SessionError as setting_up:
        failure = setting_up
    except KeyboardInterrupt:
        status = 130
    if failure is not None:
        print(f"the Wine session: {failure}", file=sys.stderr)
        status = status or 1
    if status == 0 and not options.logs:
        shutil.rmtree(logs, ignore_errors=True)
    else:
        print(f"the Wine session's logs: {logs}", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
