"""What the scenarios know without looking, each written once: the test pattern's rule, the lens
the picker must show over a snapshot, and the notations of a colour (from a small table of the
tests' own, independent of the program's code)."""

import numpy

LENS = 64  # lens pixels along each side
LENS_BLOCK = 9  # snapshot pixels it shows along each side
LENS_OFFSET = 32  # from the lens's top-left corner to the pointer
CENTRE_SQUARE = (27, 36)


def pattern_colour(x, y):
    """The test pattern at a screen point: red is x, green y, each modulo 256, and blue holds the
    bits of both above those."""
    return (x % 256, y % 256, (x // 256) % 16 + (y // 256) % 16 * 16)


def pattern_image(width, height):
    ys, xs = numpy.mgrid[0:height, 0:width]
    return numpy.stack([xs % 256, ys % 256, (xs // 256) % 16 + (ys // 256) % 16 * 16], axis=2).astype(numpy.uint8)


def solid_image(width, height, colour):
    image = numpy.empty((height, width, 3), numpy.uint8)
    image[:, :] = colour
    return image


def lens_image(snapshot, x, y):
    """The 64 x 64 lens for pointer (x, y): the 9 x 9 snapshot pixels around the pointer enlarged
    as a stretch does (lens pixel i shows block pixel i * 9 / 64, so lens pixel 32 shows the
    pointer's own), black beyond the snapshot, its outline and the square from 27 to 36 inverted."""
    height, width = snapshot.shape[:2]
    steps = numpy.arange(LENS) * LENS_BLOCK // LENS - LENS_BLOCK // 2
    xs, ys = x + steps, y + steps
    lens = numpy.zeros((LENS, LENS, 3), numpy.uint8)
    inside_x, inside_y = (xs >= 0) & (xs < width), (ys >= 0) & (ys < height)
    block = snapshot[numpy.clip(ys, 0, height - 1)][:, numpy.clip(xs, 0, width - 1)]
    lens[numpy.ix_(inside_y, inside_x)] = block[numpy.ix_(inside_y, inside_x)]
    inverted = numpy.zeros((LENS, LENS), bool)
    inverted[[0, -1], :] = inverted[:, [0, -1]] = True
    low, high = CENTRE_SQUARE
    inverted[[low, high], low : high + 1] = inverted[low : high + 1, [low, high]] = True
    lens[inverted] = 255 - lens[inverted]
    return lens


def picker_screen(snapshot, x, y):
    """The whole screen with the picker open and the pointer on (x, y): the snapshot, the lens
    drawn over it where it falls on the screen."""
    screen = snapshot.copy()
    height, width = snapshot.shape[:2]
    lens = lens_image(snapshot, x, y)
    left, top = x - LENS_OFFSET, y - LENS_OFFSET
    x0, y0, x1, y1 = max(left, 0), max(top, 0), min(left + LENS, width), min(top + LENS, height)
    if x0 < x1 and y0 < y1:
        screen[y0:y1, x0:x1] = lens[y0 - top : y1 - top, x0 - left : x1 - left]
    return screen


def differences(got, want, limit=3, describe_place=None):
    """The first few pixels where two images of the same size differ, in words; empty if none."""
    wrong = numpy.argwhere(numpy.any(got != want, axis=2))
    lines = []
    for y, x in wrong[:limit]:
        where = f" ({describe_place(x, y)})" if describe_place else ""
        lines.append(f"({x}, {y}){where}: {tuple(int(c) for c in got[y, x])}, want {tuple(int(c) for c in want[y, x])}")
    if len(wrong) > limit:
        lines.append(f"{len(wrong)} wrong pixels in all")
    return lines


# The notations of a colour, from the tests' own table: the eight readouts PR to PC2 and what
# each copy button puts on the clipboard.
READOUT_FORMATS = (
    "{r}",
    "{g}",
    "{b}",
    "x{b:02X}{g:02X}{r:02X}",
    "#{r:02X}{g:02X}{b:02X}",
    "{decimal}",
    "0x00{b:02X}{g:02X}{r:02X}",
    "${{00}}{b:02X}{g:02X}{r:02X}",
)
# A person who copies a colour and pastes it at once into a Linux program must get that colour: X
# programs are offered each copy within this long of the button's release. Measured over 300 copies
# a Wine in the soak: a median of 6 ms under Wine 8 and 11 ms under Wine 10, at most 110 ms, which
# is one request left unanswered for its 100 ms (xdriver.PASTE_PATIENCE_S) and the next answered.
# 500 ms is over four times the worst seen, room for a loaded machine, and less than a person takes
# from the click to a paste.
X_OFFER_BOUND_S = 0.5
COPY_FORMATS = {
    "copy_rgb": "{r} {g} {b}",
    "copy_html": "#{r:02X}{g:02X}{b:02X}",
    "copy_hexa": "x{b:02X}{g:02X}{r:02X}",
    "copy_literals": "0x00{b:02X}{g:02X}{r:02X} - $00{b:02X}{g:02X}{r:02X}",
}


def _fields(colour):
    r, g, b = colour
    return {"r": r, "g": g, "b": b, "decimal": r | g << 8 | b << 16}


def expected_readouts(colour):
    return [fmt.format(**_fields(colour)).replace("${00}", "$00") for fmt in READOUT_FORMATS]


def expected_copy(button, colour):
    return COPY_FORMATS[button].format(**_fields(colour))


def toolbar_image(root, percent, index):
    """Image `index` of the toolbar strip drawn for `percent` % (24 x 16 tiles at 100 %)."""
    from PIL import Image

    name = "toolbar.bmp" if percent == 100 else f"toolbar-{percent}.bmp"
    strip = numpy.asarray(Image.open(f"{root}/resources/{name}").convert("RGB"))
    width, height = 24 * percent // 100, 16 * percent // 100
    return strip[:height, width * index : width * (index + 1)]


def contains(area, image):
    """Whether `image` shows somewhere in `area`, pixel for pixel."""
    height, width = image.shape[:2]
    for y in range(area.shape[0] - height + 1):
        for x in range(area.shape[1] - width + 1):
            if numpy.array_equal(area[y : y + height, x : x + width], image):
                return True
    return False
