"""Tintorel with two monitors: the picker works on the primary one only. Its snapshot is the primary
screen, the picker covers exactly that screen, the main window is centred on it, a pick is the pixel
under the pointer there, and what shows only on the other monitor is neither covered nor captured.

The display is an Xvfb with two screens joined by Xinerama, RandR turned off so that Wine takes its
monitors from Xinerama (with RandR on, Wine reads Xvfb's single RandR output and sees one monitor).
Xvfb cannot place a screen beside another: both start at (0, 0). So the primary is a 1024 x 768
screen and the second a 1280 x 800 one over the same origin, which reaches beyond the primary to the
right and below; the X screen is as large as the larger one. Those strips, on the second monitor
only, get a flat colour of their own (colour_block.exe): a capture of more than the primary screen
would read it. Xvfb 21.1 with Xinerama aborts on its way out (a double free as it closes its screens)
once clients have drawn on it; by then the scenario is over.

Both Wines see two monitors there, the primary the 1024 x 768 screen at (0, 0), but they describe the
second one differently (docs/WINE.md, "Two monitors from Xvfb", has the source lines): Wine 8 as
Xinerama gives it, 1280 x 800; Wine 10 as the primary's one display mode, 1024 x 768 at (0, 0), so
that the strips beyond the primary are on no monitor at all, and it draws no window there.
So the scene checks what both describe: two monitors, the primary exactly the 1024 x 768 screen, the
other not primary and within the X screen, and the virtual screen the union of the two; the desktop
it expects beyond the primary is the second monitor's colour where Wine describes that monitor and
black elsewhere. What the program must do is the same for either: the strips are not on the primary
monitor, so the picker neither covers them nor captures them (which Wine 8 can show: a capture of
more than the primary would read their colour)."""

import pytest

from harness import oracles
from harness.polling import poll

PRIMARY = (1024, 768)
SECOND = (1280, 800)
SECOND_ONLY = "C0FFEE"
SECOND_ONLY_COLOUR = (192, 255, 238)


def desktop_image(monitors):
    """The whole X screen as the desktop shows it: the pattern on the primary screen and, beyond it,
    the second monitor's own colour where Wine describes a monitor; Wine draws no window where it
    describes none, and there the X screen stays black."""
    image = oracles.solid_image(*SECOND, (0, 0, 0))
    for left, top, right, bottom, primary in monitors:
        if not primary:
            image[top:bottom, left:right] = SECOND_ONLY_COLOUR
    image[: PRIMARY[1], : PRIMARY[0]] = oracles.pattern_image(*PRIMARY)
    return image


@pytest.fixture(scope="module")
def scene(make_scene):
    scene = make_scene(*PRIMARY, ["+xinerama", "-extension", "RANDR", "-screen", "1", "{}x{}x24".format(*SECOND)])
    shown = scene.display_info()
    width, height = PRIMARY
    monitors = [tuple(int(v) for v in values[:5]) for values in shown.get("monitor", [])]
    with scene.checks() as check:
        # Nothing below could mean anything unless Wine sees the two monitors this scenario is about.
        check("the monitors Wine reports, how many", len(monitors), 2)
        check("the first monitor Wine reports: left top right bottom primary", monitors[:1], [(0, 0, width, height, 1)])
        other = monitors[1:2]
        check(
            "the other monitor, not primary, from (0, 0) to within the X screen "
            f"{SECOND[0]} x {SECOND[1]}: left top primary, inside",
            [(m[0], m[1], m[4], m[2] <= SECOND[0] and m[3] <= SECOND[1]) for m in other],
            [(0, 0, 0, True)],
        )
        union = [0, 0, max(m[2] for m in monitors), max(m[3] for m in monitors)] if monitors else []
        check(
            "the primary screen's size and the virtual screen, as Wine reports them, the union of the monitors",
            (shown.get("screen"), shown.get("virtual-screen")),
            ([[str(width), str(height)]], [[str(v) for v in union]]),
        )
    scene.monitors = monitors
    return scene


def strips_beyond_primary(screen):
    """The two strips of the X screen beyond the primary monitor, right and below."""
    width, height = PRIMARY
    return screen[:, width:].copy(), screen[height:, :width].copy()


def desktop_shown(scene):
    """What differs between the screen and the desktop this scene expects beyond the primary, each
    strip's pixels counted from its own top-left corner."""
    got = strips_beyond_primary(scene.driver.screen().pixels)
    want = strips_beyond_primary(desktop_image(scene.monitors))
    names = (f"the strip right of x {PRIMARY[0]}", f"the strip below y {PRIMARY[1]}")
    return [f"{name} {d}" for name, g, w in zip(names, got, want) for d in oracles.differences(g, w)]


def test_the_picker_works_on_the_primary_monitor_only(scene):
    width, height = PRIMARY
    scene.wine("colour_block", [str(width), "0", str(SECOND[0] - width), str(SECOND[1]), SECOND_ONLY])
    scene.wine("colour_block", ["0", str(height), str(width), str(SECOND[1] - height), SECOND_ONLY])
    scene.start_pattern(size=PRIMARY)
    differing = poll(lambda: desktop_shown(scene), 30, want=[])
    if differing:
        scene.fail(
            "the X screen beyond the primary monitor: got it unlike the desktop in 30 s (the second monitor's "
            f"colour where Wine describes it, black elsewhere), what differs: {differing[:5]}"
        )
    scene.start_tintorel()
    layout = scene.layout
    with scene.checks() as check:
        left, top = scene.main_place()
        check("the main window's left, centred on the primary screen", left, (width - layout.width) // 2, "±1")
        check("the main window's top, centred on the primary screen", top, (height - layout.height) // 2, "±1")

        scene.open_picker()
        check(
            "the picker: depth, class, title, rectangle, client size, visibility",
            scene.picker_window(),
            (0, "TForm2", "Form2", 0, 0, width, height, width, height, True),
        )
        check("the picker's X window: place and size", scene.driver.geometry("Form2"), (0, 0, width, height))

        # The screen with the lens on (500, 300): the primary shows the snapshot, the pattern, with
        # the lens; the strips beyond it still show what they showed.
        want = desktop_image(scene.monitors)
        want[:height, :width] = oracles.picker_screen(oracles.pattern_image(width, height), 500, 300)
        scene.driver.move(500, 300)
        got = poll(lambda: oracles.differences(scene.driver.screen().pixels, want), 10, want=[], interval=0.05)
        check("the screen with the picker open and the lens on (500, 300), what differs", got, [])
        scene.close_picker()

        # Picks on the primary screen, its corners included.
        for x, y, button in ((0, 0, 1), (width - 1, height - 1, 3), (500, 300, 2)):
            scene.open_picker()
            scene.driver.move(x, y)
            scene.driver.click(button)
            if scene.close_picker(check, f"the picker after a click on the lens at ({x}, {y})", key=None):
                check(
                    f"the readouts after a pick on ({x}, {y}) of the primary screen",
                    scene.readouts(),
                    oracles.expected_readouts(oracles.pattern_colour(x, y)),
                )

        # A drag from the primary screen onto the second monitor's strip, released there: the lens
        # went along, and the pick is the pixel under the pointer as the system places it. The
        # system keeps its pointer within the virtual screen, so under Wine 8 it is (1150, 400),
        # beyond the snapshot, which shows black there (a snapshot of more than the primary screen
        # would give the strip's colour); under Wine 10, which describes no monitor there, it stays
        # on the primary's last column, (1023, 400), and the pick is the pattern there. Under Wine 10
        # the X pointer itself may stop there too, as Wine may confine it to the full-screen picker,
        # depending on how long ago the previous picker closed (docs/WINE.md, "Two monitors from
        # Xvfb"): the warp has taken once the X pointer is where it sent it, or on the
        # confinement's edge while Wine confines it.
        right = max(m[2] for m in scene.monitors)
        bottom = max(m[3] for m in scene.monitors)
        x, y = min(1150, right - 1), min(400, bottom - 1)
        confined_edge = (min(1150, width - 1), min(400, height - 1))

        def warp_taken():
            pointer = scene.driver.pointer()
            return pointer == (1150, 400) or (pointer == confined_edge and scene.driver.wine_confines_pointer())

        scene.open_picker()
        scene.driver.move(900, 400)
        scene.driver.press(1)
        scene.driver.move(1000, 400)
        scene.driver.warp(1150, 400)
        if not poll(warp_taken, 5):
            scene.fail(
                f"the pointer: got {scene.driver.pointer()} (Wine confining it: {scene.driver.wine_confines_pointer()}), "
                f"want (1150, 400) after a move there, or {confined_edge} while Wine confines it to the picker"
            )
        scene.driver.release(1)
        picked = oracles.pattern_colour(x, y) if x < width and y < height else (0, 0, 0)
        what = (
            "after a drag released at (1150, 400), beyond the primary monitor, on the second X screen only, "
            f"({x}, {y}) within the virtual screen"
        )
        if scene.close_picker(check, f"the picker {what}", key=None):
            check(f"the readouts {what}", scene.readouts(), oracles.expected_readouts(picked))
        check("Tintorel", scene.tintorel.fate(), "its process still running")
