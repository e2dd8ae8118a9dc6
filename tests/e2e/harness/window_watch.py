"""Windows coming, timed by the X server's own notices on the X driver's connection."""

import select
import time

from Xlib import X, error as xerror

# How often a wait looks whether the program it waits for has ended.
PROGRAM_LOOK_S = 0.25


class WindowWatch:
    """Times a window's appearance by the X server's notices (a MapNotify for each top-level window):
    no polling between, which under load would cost the XDriver's query of every window (several
    milliseconds in Python) at each look. The notices come on the XDriver's own connection, the one
    whose table of extension events it keeps for itself; the driver's requests leave them queued."""

    def __init__(self, driver):
        self.display = driver.display
        self.root = driver.root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()

    def forget(self):
        """Drops the notices of what came before: call it just before the launch that is timed."""
        self.display.sync()
        while self.display.pending_events():
            self.display.next_event()

    def _name(self, window):
        try:
            return window.get_wm_name()
        except xerror.XError:
            return None  # gone as soon as shown

    def _mapped(self, title):
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type == X.MapNotify and self._name(event.window) == title:
                return True
        return False

    def wait_mapped(self, title, start, seconds, program=None):
        """Milliseconds from `start` (time.monotonic()) until a top-level window titled `title` is
        mapped, or None after `seconds`, or at once when `program` has ended without it."""
        deadline = start + seconds
        while True:
            if self._mapped(title):
                return (time.monotonic() - start) * 1000
            left = deadline - time.monotonic()
            if left <= 0 or (program is not None and not program.running()):
                return None
            select.select([self.display], [], [], min(left, PROGRAM_LOOK_S) if program else left)
