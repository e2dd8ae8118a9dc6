"""Ending a process the harness started: asked first, then made to."""

import subprocess


def end_process(process, grace=10):
    """Terminates `process` (a Popen) if it still runs, and kills it if it has not ended `grace`
    seconds later."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(grace)
