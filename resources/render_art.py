#!/usr/bin/python3
"""Renders the toolbar images and the application icon from their drawings in resources/art/.

  toolbar.bmp, toolbar-125.bmp, toolbar-150.bmp, toolbar-200.bmp
      the nine toolbar images side by side at 100, 125, 150 and 200 % (tiles of 24 x 16, 30 x 20,
      36 x 24 and 48 x 32 pixels), 24-bit bottom-up BMP. Each image is opaque on its own background;
      magenta (255, 0, 255), the image list's mask colour, is kept out of them so no pixel turns
      transparent.
  Tintorel.ico
      the icon at 256, 128, 64, 48 and 32 pixels from icon.svg and at 16 from icon-16.svg, its
      redrawing on the 16 x 16 grid, 32 bits per pixel: the 256-pixel image as PNG, the others as
      bitmaps with their AND mask, as Windows reads icons.
  preview/
      the same enlarged, pixels as squares, to look at.

librsvg's rsvg-convert draws each picture; this program packs the pixels itself, so the files'
bytes depend on the pixels alone and on no image tool's choice of format.

Usage: resources/render_art.py [OUTPUT_FOLDER]   (resources/ by default; the drawings are always
       those in art/ beside this program)
"""

import io
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy
from PIL import Image

HERE = Path(__file__).resolve().parent

# Scale in percent, tile width and height, file name.
TOOLBAR_SETS = [
    (100, 24, 16, "toolbar.bmp"),
    (125, 30, 20, "toolbar-125.bmp"),
    (150, 36, 24, "toolbar-150.bmp"),
    (200, 48, 32, "toolbar-200.bmp"),
]
TOOLBAR_TILES = 9
MASK_COLOUR = (255, 0, 255)
MASK_STAND_IN = (254, 0, 255)
ICON_SIZES = [256, 128, 64, 48, 32, 16]
PREVIEW_BACKGROUNDS = [(0xEC, 0xEE, 0xF0), (0x28, 0x2C, 0x34)]


def rasterise(drawing, width, height, work):
    """The drawing at width x height, as an RGBA array (straight alpha)."""
    png = Path(work) / f"{drawing.stem}-{width}x{height}.png"
    subprocess.run(
        ["rsvg-convert", "-w", str(width), "-h", str(height), str(drawing), "-o", str(png)],
        check=True,
    )
    with Image.open(png) as image:
        return numpy.asarray(image.convert("RGBA"))


def bmp24(rgb):
    """A 24-bit uncompressed bottom-up BMP of an RGB array."""
    height, width = rgb.shape[:2]
    stride = (width * 3 + 3) // 4 * 4
    rows = numpy.zeros((height, stride), numpy.uint8)
    rows[:, : width * 3] = rgb[::-1, :, ::-1].reshape(height, width * 3)
    pixels = rows.tobytes()
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + pixels


def png(array):
    """PNG bytes of an RGB or RGBA array, with no chunk but the image's own."""
    out = io.BytesIO()
    Image.fromarray(array).save(out, format="PNG", optimize=False, compress_level=9)
    return out.getvalue()


def icon_bitmap(rgba):
    """An icon image as Windows keeps it in a bitmap: 32-bit BGRA rows bottom-up, then the AND mask
    (one bit a pixel, rows padded to 32 bits, set where the pixel is transparent)."""
    size = rgba.shape[0]
    colour = rgba[::-1, :, [2, 1, 0, 3]].tobytes()
    transparent = rgba[::-1, :, 3] == 0
    mask_stride = (size + 31) // 32 * 4
    mask = numpy.zeros((size, mask_stride * 8), bool)
    mask[:, :size] = transparent
    mask_bytes = numpy.packbits(mask, axis=1).tobytes()
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask_bytes), 0, 0, 0, 0)
    return header + colour + mask_bytes


def ico(images):
    """An ICO file of square RGBA arrays: PNG for 256 pixels, bitmaps below."""
    datas = [png(image) if image.shape[0] >= 256 else icon_bitmap(image) for image in images]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for image, data in zip(images, datas):
        side = image.shape[0] % 256  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b"".join(datas)


def enlarged(array, factor):
    return array.repeat(factor, axis=0).repeat(factor, axis=1)


def over(rgba, background):
    """RGBA pixels laid over an opaque background colour, rounded as 8-bit blending does."""
    alpha = rgba[:, :, 3:4].astype(numpy.uint32)
    blended = (rgba[:, :, :3] * alpha + numpy.array(background, numpy.uint32) * (255 - alpha) + 127) // 255
    return blended.astype(numpy.uint8)


def centred(rgb, width, height, background):
    canvas = numpy.empty((height, width, 3), numpy.uint8)
    canvas[:] = background
    top, left = (height - rgb.shape[0]) // 2, (width - rgb.shape[1]) // 2
    canvas[top : top + rgb.shape[0], left : left + rgb.shape[1]] = rgb
    return canvas


def render(out):
    art = HERE / "art"
    tiles = sorted(art.glob("toolbar-[0-8]-*.svg"))
    if len(tiles) != TOOLBAR_TILES:
        sys.exit(f"render_art: {len(tiles)} toolbar drawings in {art}, want {TOOLBAR_TILES}")
    (out / "preview").mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for scale, width, height, name in TOOLBAR_SETS:
            strip = numpy.concatenate([rasterise(tile, width, height, work)[:, :, :3] for tile in tiles], axis=1)
            strip = strip.copy()
            strip[(strip == MASK_COLOUR).all(axis=2)] = MASK_STAND_IN
            (out / name).write_bytes(bmp24(strip))
            # Enlarged by a whole factor, so every pixel shows as a square, to about the same height.
            (out / "preview" / f"toolbar-{scale}.png").write_bytes(png(enlarged(strip, 128 // height)))

        icons = [rasterise(art / ("icon.svg" if size > 16 else "icon-16.svg"), size, size, work) for size in ICON_SIZES]
        (out / "Tintorel.ico").write_bytes(ico(icons))

    # Every size on a light and on a dark band, the three small ones also enlarged 4 times.
    bands = []
    for background in PREVIEW_BACKGROUNDS:
        cells = [centred(over(icon, background), 264, 272, background) for icon in icons]
        cells += [
            centred(over(enlarged(icon, 4), background), icon.shape[0] * 4 + 8, 272, background)
            for icon in icons
            if icon.shape[0] <= 48
        ]
        bands.append(numpy.concatenate(cells, axis=1))
    (out / "preview" / "icon-sizes.png").write_bytes(png(numpy.concatenate(bands, axis=0)))


if __name__ == "__main__":
    render(Path(sys.argv[1]) if len(sys.argv) > 1 else HERE)
