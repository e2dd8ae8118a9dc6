"""The one X driver of the scenarios and the benchmark: input through XTest (the programs under
Wine see it as hardware input), the screen read into an image indexed in memory, and windows found
by their X properties. Every input is remembered, so that a failure can say what came last."""

import collections
import select
import time

import numpy
from PIL import Image
from Xlib import X, XK, display as xdisplay, error as xerror
from Xlib.ext import xtest
from Xlib.protocol import display as protocol_display, event as xevent

MODIFIERS = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L", "super": "Super_L"}
BUTTON_HOLD = 0.012  # seconds a click holds the button down, as a quick hand does
KEY_HOLD = 0.005
# How long one request for the clipboard waits for its answer before the next is sent. Wine may
# leave a request unanswered until another request reaches its clipboard thread (docs/WINE.md, "A
# paste request left waiting"): the next one is answered at once. Those are counted.
PASTE_PATIENCE_S = 0.1
PASTE_PAUSE_S = 0.005  # between an answer that was not the text waited for and the next request


class XDriverError(RuntimeError):
    pass


class Screen:
    """What the screen showed at one moment: rows of (R, G, B), indexed [y, x]."""

    def __init__(self, pixels, left=0, top=0):
        self.pixels = pixels
        self.left = left
        self.top = top

    @property
    def width(self):
        return self.pixels.shape[1]

    @property
    def height(self):
        return self.pixels.shape[0]

    def pixel(self, x, y):
        return tuple(int(c) for c in self.pixels[y - self.top, x - self.left])

    def region(self, x, y, width, height):
        """A screen rectangle as an array, the part of it on this image."""
        return self.pixels[y - self.top : y - self.top + height, x - self.left : x - self.left + width]

    def count(self, x, y, width, height, colour):
        return int(numpy.all(self.region(x, y, width, height) == colour, axis=2).sum())

    def box(self, x, y, width, height, colour, inside=True):
        """(left, top, right, bottom), screen coordinates, around the pixels of the rectangle that
        have (inside) or have not that colour; None if there are none."""
        same = numpy.all(self.region(x, y, width, height) == colour, axis=2)
        rows, columns = numpy.nonzero(same if inside else ~same)
        if len(rows) == 0:
            return None
        return (x + int(columns.min()), y + int(rows.min()), x + int(columns.max()), y + int(rows.max()))

    def save(self, path, region=None):
        pixels = self.pixels if region is None else self.region(*region)
        Image.fromarray(numpy.ascontiguousarray(pixels), "RGB").save(path)
        return path


class XDriver:
    def __init__(self, display_name, remember=40):
        self.name = display_name
        # python-xlib keeps the extensions' event codes in one table shared by every connection, and
        # the codes differ from server to server (a display without RANDR numbers the others
        # differently): each connection gets a table of its own.
        protocol_display.Display.event_classes = xevent.event_class.copy()
        self.display = xdisplay.Display(display_name)
        self.display.display.event_classes = protocol_display.Display.event_classes
        if not self.display.has_extension("XTEST"):
            raise XDriverError(f"display {display_name}: got no XTest extension, want it for input")
        self.root = self.display.screen().root
        self.last_inputs = collections.deque(maxlen=remember)
        self._paste = None  # the connection that asks for the clipboard, made at its first use
        self.paste_requests_unanswered = 0  # requests for the clipboard that got no answer in their time

    def close(self):
        if self._paste is not None:
            self._paste[0].close()
        self.display.close()

    # --- Input --------------------------------------------------------------------------------

    def note(self, text):
        self.last_inputs.append(f"{time.monotonic():.3f} {text}")

    def _sync(self):
        self.display.sync()

    def move(self, x, y):
        self.note(f"move {x} {y}")
        xtest.fake_input(self.display, X.MotionNotify, x=int(x), y=int(y))
        self._sync()

    def warp(self, x, y):
        """Moves the pointer as XWarpPointer does. Xvfb with Xinerama keeps a pointer moved through
        XTest on the screen it is on, where it stops at the edge; a warp goes over to another."""
        self.note(f"warp {x} {y}")
        self.root.warp_pointer(int(x), int(y))
        self._sync()

    def press(self, button=1):
        self.note(f"press {button}")
        xtest.fake_input(self.display, X.ButtonPress, button)
        self._sync()

    def release(self, button=1):
        self.note(f"release {button}")
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self._sync()

    def click(self, button=1, repeat=1, hold=BUTTON_HOLD):
        for _ in range(repeat):
            self.press(button)
            time.sleep(hold)
            self.release(button)

    def click_at(self, x, y, button=1, repeat=1):
        self.move(x, y)
        self.click(button, repeat)

    def keycode(self, name):
        keysym = XK.string_to_keysym(name)
        code = self.display.keysym_to_keycode(keysym) if keysym else 0
        if not code:
            raise XDriverError(f"key '{name}': got no key code on display {self.name}, want one")
        return code

    def key(self, chord, hold=KEY_HOLD):
        """A key with its modifiers, written as "ctrl+Next", "super" or "KP_Enter"."""
        self.note(f"key {chord}")
        names = [MODIFIERS.get(part, part) for part in chord.split("+")]
        codes = [self.keycode(name) for name in names]
        for code in codes:
            xtest.fake_input(self.display, X.KeyPress, code)
        self._sync()
        time.sleep(hold)
        for code in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, code)
        self._sync()

    def keys(self, *chords):
        for chord in chords:
            self.key(chord)

    def type_text(self, text, delay=0.02):
        for character in text:
            self.key("space" if character == " " else character)
            time.sleep(delay)

    # --- Looking ------------------------------------------------------------------------------

    def pointer(self):
        reply = self.root.query_pointer()
        return (reply.root_x, reply.root_y)

    def screen(self, region=None):
        """The screen now, or a rectangle (x, y, width, height) of it, read in one request."""
        geometry = self.root.get_geometry()
        x, y, width, height = region or (0, 0, geometry.width, geometry.height)
        image = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        pixels = numpy.frombuffer(image.data, numpy.uint8).reshape(height, width, 4)[:, :, 2::-1]
        return Screen(pixels, x, y)

    def _top_level(self):
        try:
            return self.root.query_tree().children
        except xerror.XError:
            return []

    def windows(self, title):
        """The viewable top-level X windows named exactly `title`, from the bottom of the stack up,
        each as (window id, left, top, width, height). Windows come and go while they are looked
        at: one gone between two requests is skipped."""
        found = []
        for window in self._top_level():
            try:
                if window.get_attributes().map_state != X.IsViewable or window.get_wm_name() != title:
                    continue
                geometry = window.get_geometry()
                found.append((window.id, geometry.x, geometry.y, geometry.width, geometry.height))
            except xerror.XError:
                continue
        return found

    def shown(self, title):
        return bool(self.windows(title))

    def wine_confines_pointer(self):
        """Whether Wine confines the pointer: a viewable input-only top-level window is Wine's clipping
        window, mapped over what it confines to (docs/WINE.md, "Wine's clipping window")."""
        for window in self._top_level():
            try:
                attributes = window.get_attributes()
                if attributes.map_state == X.IsViewable and attributes.win_class == X.InputOnly:
                    return True
            except xerror.XError:
                continue
        return False

    def geometry(self, title):
        windows = self.windows(title)
        return windows[-1][1:] if windows else None

    def offered(self, expected, since, seconds):
        """Asks for the clipboard as a Linux program does, again and again, until it is `expected`
        or `seconds` have passed since `since` (a time.monotonic(), the copy's release): (the text X
        programs were offered last, seconds from `since` until the answer that was `expected`, or
        until the asking stopped)."""
        offered = None
        while time.monotonic() - since < seconds:
            offered = self.clipboard(PASTE_PATIENCE_S)
            if offered == expected:
                break
            time.sleep(PASTE_PAUSE_S)
        return offered, time.monotonic() - since

    def clipboard(self, seconds=5):
        """What X programs paste, byte for byte, as they ask for it: CLIPBOARD converted to
        UTF8_STRING. None if nothing is offered, the owner refuses, or no answer comes in `seconds`."""
        if self._paste is None:
            # A connection of its own: the answer comes as an event, and the driver's connection
            # keeps its events for the window watch.
            paste = xdisplay.Display(self.name)
            self._paste = (
                paste,
                paste.intern_atom("CLIPBOARD"),
                paste.intern_atom("UTF8_STRING"),
                paste.intern_atom("TINTOREL_PASTE"),
                paste.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent),
            )
        paste, selection, target, property_name, window = self._paste
        window.convert_selection(selection, target, property_name, X.CurrentTime)
        paste.flush()
        deadline = time.monotonic() + seconds
        while True:
            while paste.pending_events():
                event = paste.next_event()
                if event.type != X.SelectionNotify or event.requestor != window:
                    continue
                if event.property == X.NONE:
                    return None
                reply = window.get_full_property(property_name, X.AnyPropertyType)
                window.delete_property(property_name)
                paste.flush()
                return bytes(reply.value).decode("utf-8", "replace") if reply is not None else None
            left = deadline - time.monotonic()
            if left <= 0:
                self.paste_requests_unanswered += 1
                # An answer that comes later must not be taken for the next request's.
                window.destroy()
                paste.flush()
                self._paste = self._paste[:4] + (paste.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent),)
                return None
            select.select([paste], [], [], left)
