"""A process as Linux accounts it: its CPU time, and when it has gone quiet; and the snapshot's size."""

import glob

from harness.polling import settled


def cpu_ns(pid):
    """The process's CPU time in nanoseconds, all threads; 0 once it is gone."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as stat:
                total += int(stat.read().split()[0])
        except (OSError, IndexError, ValueError):
            continue  # a thread that ended while it was read
    return total


def settle(pid):
    """Waits until the process has used less than 3 ms of CPU in 300 ms (its start-up, a first
    full-screen paint or its last input handled), at most 5 s."""
    settled(lambda: cpu_ns(pid), 0.3, 5, lambda earlier, now: now - earlier < 3_000_000, interval=0.05)


def snapshot_bytes(width, height):
    """The snapshot is a 24-bit DIB section: rows of 3 bytes a pixel, each padded to 4 bytes."""
    return (width * 3 + 3) // 4 * 4 * height
