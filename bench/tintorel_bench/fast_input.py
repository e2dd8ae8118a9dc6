"""The parts of driving and watching the display that Python is too slow for, done by the small C
tool bench/x_driver.cpp behind methods, so that its callers never write its command lines: a burst
of input as fast as X takes it, the screen watched every fraction of a millisecond after a move,
and the screen read back at the speed of X. Everything else goes through the XDriver, which keeps
up with a move every 2 ms (2.16 ms apart with a 2 ms sleep, the C tool 2.35 ms) and so sends the
benchmark's sweeps itself. Each method says what Python measured against C for its part."""

import os
import struct
import subprocess

import numpy

AREA = 64  # the side of the area watched after a jump, centred on the pointer


class FastInputError(RuntimeError):
    pass


class FastInput:
    def __init__(self, tool, display_name):
        self.tool = str(tool)
        self.environment = dict(os.environ, DISPLAY=display_name)
        if not os.access(self.tool, os.X_OK):
            raise FastInputError(f"{self.tool}: got no such program, want it built (scripts/build native x_driver)")

    def _run(self, arguments, seconds, data=None):
        """(status, standard output lines, standard error)."""
        try:
            done = subprocess.run(
                [self.tool] + [str(a) for a in arguments],
                input=data,
                env=self.environment,
                capture_output=True,
                timeout=seconds,
            )
        except subprocess.TimeoutExpired:
            return 124, [], f"no end in {seconds} s"
        return done.returncode, done.stdout.decode().split(), done.stderr.decode().strip()

    def flood(self, title, moves, keys, x, y, pause_ms, seconds=120):
        """MOVES pointer moves and KEYS Left/Right strokes as fast as X takes them, then the pointer
        to (x, y) and a click there `pause_ms` later: the milliseconds from the click until no
        window `title` is shown, or None if one still is after `seconds`. In C because python-xlib
        sends 22,000 XTest events in about 120 ms where C takes about 30: from Python the burst
        would go at Python's pace, not at the rate X takes it."""
        status, lines, _ = self._run(
            ["flood", title, moves, keys, x, y, seconds, pause_ms], seconds + moves / 1000 + pause_ms / 1000 + 30
        )
        return float(lines[0]) if status == 0 and lines else None

    def latency(self, jumps):
        """For each (x, y, area) of `jumps`, the pointer jumps to (x, y) and the screen is watched
        until the 64 x 64 pixels centred there show `area` (rows of R, G, B): the microseconds
        each took. Raises FastInputError if one never came. In C because each look takes Python
        two to three times as long (180 to 320 us against 75 to 135 us, read and compared), about
        a fifth of the millisecond or so measured, and in side-by-side runs over the lens Python's
        medians came out higher four times in five."""
        data = b"".join(
            struct.pack("<ii", x, y) + numpy.ascontiguousarray(area, numpy.uint8).tobytes() for x, y, area in jumps
        )
        for _, _, area in jumps:
            if area.shape != (AREA, AREA, 3):
                raise FastInputError(f"a latency jump's area: got {area.shape}, want {(AREA, AREA, 3)}")
        status, lines, error = self._run(["latency", len(jumps)], 10 + 6 * len(jumps), data)
        if status != 0 or len(lines) != len(jumps):
            raise FastInputError(
                f"x_driver latency: got status {status} and {len(lines)} of {len(jumps)} times: {error}"
            )
        return [float(line) for line in lines]

    def read_screen_mb_per_s(self, rows=64):
        """How fast a client reads the whole screen from X in bands of `rows` rows, 3 bytes a pixel.
        In C because python-xlib reads at half to two thirds of C's rate (46 to 73 MB/s against 91
        to 116 at 3840 x 2160 on the same display): it would measure Python, not X."""
        status, lines, error = self._run(["read-screen", rows], 120)
        if status != 0 or not lines:
            raise FastInputError(f"x_driver read-screen: got status {status}: {error}")
        return float(lines[0])
