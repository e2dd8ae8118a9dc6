"""The Wine prefix template of a run: booted once on a display of its own, and removed with its
server and the server's folder whatever happens, for the scenarios and the benchmark alike."""

import contextlib
import shutil
import tempfile
from pathlib import Path

from .display import Display, sweep_stale_displays
from .interrupts import deadline, stop_on_termination
from .wine import boot_template, end_server, remove_prefix, start_programs_unmoved, wine_environment


def begin_run():
    """What a run of the scenarios, of the benchmark or of a Wine session does first: SIGTERM will
    stop it as Ctrl-C does, so that its clean-up runs, the programs it starts start unmoved (see
    start_programs_unmoved), and what an earlier run left behind is swept away. The lines that say
    what was swept."""
    stop_on_termination()
    start_programs_unmoved()
    return sweep_stale_displays()


@contextlib.contextmanager
def booted_template(logs, boot_seconds):
    """Yields a newly booted prefix. Its boot's output and its display's messages go into the folder
    `logs` (wine-template-boot.log, wine-template-xvfb.log); the boot may take `boot_seconds`, after
    which it stops with DeadlinePassed. The display is ended once the boot is done, the prefix when
    the block is left, however it is left."""
    folder = Path(tempfile.mkdtemp(prefix="tintorel-wine-template."))
    prefix = folder / "prefix"
    display = None
    try:
        try:
            with deadline(boot_seconds, "booting the Wine prefix template"):
                display = Display(log=Path(logs) / "wine-template-xvfb.log").start()
                boot_template(prefix, display.name, Path(logs) / "wine-template-boot.log")
        except BaseException:
            if prefix.exists():
                end_server(wine_environment(prefix, display.name if display else ""), prefix)
            raise
        finally:
            if display is not None:
                display.stop()
        yield prefix
    finally:
        remove_prefix(prefix, template=True)
        shutil.rmtree(folder, ignore_errors=True)
