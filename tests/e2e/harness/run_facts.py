"""What a run ran on: the versions of Wine, Xvfb, Python and pytest, the commit, the cores and the
memory. Said once at the top of the scenarios' output and written into every kept folder, so that a
failure read later, elsewhere, says where it happened."""

import functools
import os
import platform
import subprocess


def command_output(arguments, root=None):
    """What a command prints, or why it said nothing."""
    try:
        done = subprocess.run(arguments, cwd=root, capture_output=True, text=True, timeout=30)
    except (OSError, subprocess.TimeoutExpired) as failure:
        return f"unknown ({failure})"
    return done.stdout.strip() or f"unknown (status {done.returncode})"


def _memory():
    with open("/proc/meminfo") as meminfo:
        total = next((line.split()[1] for line in meminfo if line.startswith("MemTotal:")), None)
    return f"{int(total) // 1024} MiB" if total else "unknown"


@functools.lru_cache(maxsize=None)
def run_facts(root):
    import pytest

    return [
        f"Wine: {command_output(['wine', '--version'])}",
        f"Xvfb: {command_output(['dpkg-query', '-W', '-f=${Version}', 'xvfb'])} (Debian package)",
        f"Python: {platform.python_version()}; pytest: {pytest.__version__}",
        f"commit: {command_output(['git', 'describe', '--always', '--dirty', '--abbrev=12'], root)}",
        f"machine: {os.cpu_count()} cores, {_memory()} of memory, {platform.platform()}",
    ]


def write_run_facts(root, folder):
    path = os.path.join(folder, "run-facts.txt")
    with open(path, "w") as output:
        output.write("\n".join(run_facts(str(root))) + "\n")
    return path
