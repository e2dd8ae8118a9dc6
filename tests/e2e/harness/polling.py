"""The one way the scenarios wait: for a condition to come, or for one to hold over a span of time.
Never a fixed sleep standing for either."""

import collections
import operator
import time

ANY_TRUE = object()  # what `poll` waits for unless told: any true value


def poll(function, seconds, want=ANY_TRUE, interval=0.02, tries=1):
    """Calls `function` until it returns `want` (any true value unless given), or until the time is
    up and it has been called at least `tries` times; returns what it returned last. `tries` is for
    a function that may itself block for a while now and then (a read of the X clipboard), which
    would otherwise use up the time in one call."""
    deadline = time.monotonic() + seconds
    calls = 0
    while True:
        value = function()
        calls += 1
        if (bool(value) if want is ANY_TRUE else value == want) or (time.monotonic() >= deadline and calls >= tries):
            return value
        time.sleep(interval)


def stays(function, want, seconds, interval=0.05):
    """Watches `function` for `seconds`: `want` if it returned that every time, else the first other
    value it returned, at once."""
    deadline = time.monotonic() + seconds
    while True:
        value = function()
        if value != want or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def settled(read, span, seconds, close=operator.eq, interval=0.02):
    """Reads `read()` every `interval` until its value and the one read `span` seconds before it are
    close (`close(earlier, now)`: equal unless given): what is read has come to rest. (the last value,
    True), or (the last value, False) once `seconds` have passed without it."""
    deadline = time.monotonic() + seconds
    readings = collections.deque()
    while True:
        now, value = time.monotonic(), read()
        readings.append((now, value))
        while len(readings) > 1 and readings[1][0] <= now - span:
            readings.popleft()  # the latest reading at least `span` old stays first
        then, earlier = readings[0]
        if now - then >= span and close(earlier, value):
            return value, True
        if now >= deadline:
            return value, False
        time.sleep(interval)
