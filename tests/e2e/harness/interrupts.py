"""What stops a scenario or the benchmark from outside its own code: SIGTERM, turned into the same
KeyboardInterrupt as Ctrl-C so that every clean-up runs, and deadlines, raised by SIGALRM.

DeadlinePassed is a BaseException, as KeyboardInterrupt is: no `except Exception` on its way out
(a clean-up, a part of an explanation) may swallow it and let a stuck test run on."""

import contextlib
import signal


class DeadlinePassed(BaseException):
    pass


def stop_on_termination():
    def terminate(number, frame):
        raise KeyboardInterrupt(f"signal {number}")

    signal.signal(signal.SIGTERM, terminate)


@contextlib.contextmanager
def deadline(seconds, what):
    """Raises DeadlinePassed in the block once it has run for `seconds`, saying that `what` ran
    that long. Blocks nest, and an inner block's time is its own: the outer one's alarm is put back
    with the time it had left when the inner one began."""

    def expire(number, frame):
        raise DeadlinePassed(f"{what} ran for {seconds} s, its limit")

    previous_handler = signal.signal(signal.SIGALRM, expire)
    outer_left = signal.setitimer(signal.ITIMER_REAL, seconds)[0]
    try:
        yield
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous_handler)
        if outer_left:
            signal.setitimer(signal.ITIMER_REAL, outer_left)
