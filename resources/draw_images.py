#!/usr/bin/env python3
"""Draws Tintorel's image resources.

Writes, next to this script:
  toolbar.bmp              nine 24 x 16 toolbar images side by side (216 x 16),
                           24-bit bottom-up BMP; magenta (255, 0, 255) is the
                           image-list mask colour and is never used.
  Tintorel.ico             application icon, 256/128/64/48/32/16 px, 32 bpp
                           (the 256 px image is stored as PNG).
  preview/toolbar-x4.png   the toolbar strip scaled x4 (nearest neighbour).
  preview/icon-256.png     the 256 px icon image.
  preview/icon-sizes.png   every icon size side by side, on light and dark.

Standard library only. Run:  python3 resources/draw_images.py
"""

import colorsys
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MAGENTA = (255, 0, 255)


# ---------------------------------------------------------------------------
# Canvas with anti-aliased filling of signed distance shapes
# ---------------------------------------------------------------------------

class Canvas:
    """RGBA canvas, premultiplied floats (colour 0..255, alpha 0..1)."""

    def __init__(self, w, h, bg=None):
        self.w, self.h = w, h
        if bg is None:
            self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]
        else:
            self.px = [[float(bg[0]), float(bg[1]), float(bg[2]), 1.0]
                       for _ in range(w * h)]

    def blend(self, x, y, col, a):
        if a <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        k = 1.0 - a
        p[0] = col[0] * a + p[0] * k
        p[1] = col[1] * a + p[1] * k
        p[2] = col[2] * a + p[2] * k
        p[3] = a + p[3] * k

    def set(self, x, y, col):
        self.blend(x, y, col, 1.0)

    def fill(self, sdf, color, opacity=1.0, soft=0.0, bbox=None, ss=4):
        """Fill where sdf(x, y) < 0 (units: pixels).

        Edges are anti-aliased by supersampling the pixels that lie near the
        border; with soft > 0 the edge is instead a ramp soft pixels wide
        (used for shadows)."""
        if bbox is None:
            x0, y0, x1, y1 = 0, 0, self.w, self.h
        else:
            x0 = max(0, int(math.floor(bbox[0])))
            y0 = max(0, int(math.floor(bbox[1])))
            x1 = min(self.w, int(math.ceil(bbox[2])))
            y1 = min(self.h, int(math.ceil(bbox[3])))
        inv = 1.0 / (ss * ss)
        offs = [(i + 0.5) / ss for i in range(ss)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                d = sdf(cx, cy)
                if soft > 0.0:
                    cov = min(1.0, max(0.0, 0.5 - d / soft))
                elif d >= 1.0:
                    continue
                elif d <= -1.0:
                    cov = 1.0
                else:
                    n = 0
                    for oy in offs:
                        for ox in offs:
                            if sdf(x + ox, y + oy) < 0.0:
                                n += 1
                    cov = n * inv
                if cov <= 0.0:
                    continue
                col = color(cx, cy) if callable(color) else color
                a = cov * opacity * (col[3] if len(col) > 3 else 1.0)
                self.blend(x, y, col, a)

    def rgba8(self):
        """Straight (not premultiplied) 8-bit RGBA rows, top row first."""
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a <= 0.0:
                    row.append((0, 0, 0, 0))
                    continue
                row.append((clamp8(r / a), clamp8(g / a), clamp8(b / a),
                            clamp8(a * 255.0)))
            rows.append(row)
        return rows


def clamp8(v):
    return max(0, min(255, int(round(v))))


# --- signed distance primitives (negative inside) -------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2.0


def seg_dist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def capsule(ax, ay, bx, by, r):
    return lambda x, y: seg_dist(x, y, ax, ay, bx, by) - r


def rbox(cx, cy, hw, hh, r=0.0):
    """Axis-aligned box of half sizes hw, hh with corner radius r."""
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return (math.hypot(max(qx, 0.0), max(qy, 0.0))
                + min(max(qx, qy), 0.0) - r)
    return f


def polygon(pts):
    """Convex polygon (either winding)."""
    area = 0.0
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        area += x0 * y1 - x1 * y0
    sgn = 1.0 if area > 0 else -1.0
    edges = []
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        ex, ey = x1 - x0, y1 - y0
        ln = math.hypot(ex, ey)
        nx, ny = sgn * ey / ln, -sgn * ex / ln      # outward normal
        edges.append((x0, y0, nx, ny))
    return lambda x, y: max((x - px) * nx + (y - py) * ny
                            for px, py, nx, ny in edges)


def ellipse_ring(cx, cy, a, b, angle, w):
    """Outline of an ellipse (semi-axes a, b, rotated by angle degrees)."""
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def f(x, y):
        dx, dy = x - cx, y - cy
        u = dx * ca + dy * sa
        v = -dx * sa + dy * ca
        k = math.hypot(u / a, v / b)
        if k == 0.0:
            return min(a, b)
        g = math.hypot(u / (a * a), v / (b * b)) / k
        return abs((k - 1.0) / g) - w / 2.0
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def inter(*fs):
    return lambda x, y: max(f(x, y) for f in fs)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(f, d):
    return lambda x, y: f(x, y) - d


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))


def vgrad(c0, c1, y0, y1):
    return lambda x, y: mix(c0, c1, (y - y0) / float(y1 - y0))


# --- pixel bitmaps ----------------------------------------------------------

def draw_bitmap(cv, rows, x0, y0, col, outline=None, open_inside=False):
    """Draw a '#'-bitmap; with outline, surround it with a 1-pixel border.

    With open_inside, holes and notches of the glyph (pixels lying between
    two inked pixels of the same row or of the same column) get no border."""
    on = set()
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == '#':
                on.add((x0 + i, y0 + j))
    inside = set()
    if open_inside:
        for (x, y) in [(x0 + i, y0 + j) for j in range(len(rows))
                       for i in range(len(rows[0]))]:
            if (x, y) in on:
                continue
            xs = [p[0] for p in on if p[1] == y]
            ys = [p[1] for p in on if p[0] == x]
            if (xs and min(xs) < x < max(xs)) or (ys and min(ys) < y < max(ys)):
                inside.add((x, y))
    if outline is not None:
        border = set()
        for (x, y) in on:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    p = (x + dx, y + dy)
                    if p not in on and p not in inside:
                        border.add(p)
        for (x, y) in border:
            cv.set(x, y, outline)
    for (x, y) in on:
        cv.set(x, y, col(x, y) if callable(col) else col)


# ---------------------------------------------------------------------------
# Toolbar
# ---------------------------------------------------------------------------

TB_W, TB_H = 24, 16
TOOLBAR_BG = (82, 104, 118)
STRIPE_LINE = (38, 66, 80)
INK = (24, 34, 42)

# 5 x 7 capitals
FONT57 = {
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'V': ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    'B': ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'M': ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'X': ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
}

# 3 x 5 signs
FONT35 = {
    'C': [".##", "#..", "#..", "#..", ".##"],
    '+': ["...", ".#.", "###", ".#.", "..."],
    'D': ["##.", "#.#", "#.#", "#.#", "##."],
    'E': ["###", "#..", "##.", "#..", "###"],
    'L': ["#..", "#..", "#..", "#..", "###"],
}

# Stripes: (first column, width, top colour, bottom colour, letter colour, shade)
STRIPES = [
    (0, 7, (222, 58, 52), (176, 30, 30), (255, 196, 204), (120, 18, 20)),
    (8, 8, (52, 170, 72), (26, 124, 44), (178, 255, 170), (14, 82, 28)),
    (17, 7, (56, 112, 222), (32, 70, 176), (156, 236, 255), (18, 40, 116)),
]


def tile_stripes(cv):
    for x0, w, top, bottom, _, _ in STRIPES:
        for y in range(TB_H):
            c = mix(top, bottom, y / float(TB_H - 1))
            for x in range(x0, x0 + w):
                cv.set(x, y, c)
    for x in (7, 16):
        for y in range(TB_H):
            cv.set(x, y, STRIPE_LINE)


def put_glyph(cv, rows, x0, y0, col, shade):
    # soft drop shadow one pixel down, then the glyph itself
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == '#' and (j + 1 >= len(rows) or rows[j + 1][i] != '#'):
                cv.blend(x0 + i, y0 + j + 1, shade, 0.55)
    draw_bitmap(cv, rows, x0, y0, col)


def tile_letters(cv, letters):
    tile_stripes(cv)
    for (x0, w, _, _, ink, shade), ch in zip(STRIPES, letters):
        g = FONT57[ch]
        gx = x0 + (w - 5) // 2 + (1 if w == 8 else 0)
        put_glyph(cv, g, gx, 4, ink, shade)


def tile_code(cv):
    tile_stripes(cv)
    for (x0, w, _, _, ink, shade), top, bot in zip(STRIPES, "C++", "DEL"):
        gx = x0 + (w - 3) // 2 + (1 if w == 8 else 0)
        put_glyph(cv, FONT35[top], gx, 2, ink, shade)
        put_glyph(cv, FONT35[bot], gx, 9, ink, shade)


def tile_pick(cv):
    # magnifying glass on the left
    lx, ly, lr = 5.8, 5.8, 3.9
    handle = capsule(8.9, 8.9, 11.6, 11.6, 1.25)
    cv.fill(grow(handle, 0.8), INK)
    cv.fill(handle, lambda x, y: mix((128, 90, 58), (72, 44, 26), (y - 8.5) / 4.0))
    cv.fill(circle(lx, ly, lr + 1.5), INK)
    cv.fill(circle(lx, ly, lr - 0.6),
            lambda x, y: mix((226, 242, 252), (140, 188, 224), (x + y - 4) / 8.0))
    cv.fill(ring(lx, ly, lr, 1.3), (232, 236, 240))
    cv.fill(inter(ring(lx, ly, lr - 1.9, 0.9), lambda x, y: (x - lx) + (y - ly) + 1.6),
            (255, 255, 255), opacity=0.9)

    # pipette on the right: bulb at the top right, tip towards the bottom left
    ux, uy = -0.6, 0.8                           # direction of the axis
    ax, ay = 20.9, 2.9                           # top end of the bulb

    def at(t):
        return ax + ux * t, ay + uy * t

    def seg(t0, t1, r):
        p, q = at(t0), at(t1)
        return capsule(p[0], p[1], q[0], q[1], r)
    bulb = seg(0.0, 1.6, 2.1)
    c = at(3.4)
    collar = capsule(c[0] - uy * 1.9, c[1] + ux * 1.9, c[0] + uy * 1.9, c[1] - ux * 1.9, 0.75)
    tube = seg(4.0, 7.6, 1.15)
    tip = seg(7.6, 8.6, 0.6)
    body = union(bulb, tube, tip, collar)
    cv.fill(grow(body, 0.8), INK)
    cv.fill(tube, (218, 234, 246))
    m = at(5.6)
    cv.fill(tip, (200, 218, 232))
    cv.fill(inter(tube, lambda x, y: -((x - m[0]) * ux + (y - m[1]) * uy)),
            (64, 150, 250))
    cv.fill(bulb, lambda x, y: mix((240, 80, 66), (160, 28, 28), (y - 0.5) / 5.0))
    cv.fill(collar, (200, 204, 210))

    # the drop below the tip
    dx, dy = 15.9, 13.8
    drop = union(circle(dx, dy, 1.6), polygon([(dx, dy - 3.1), (dx + 1.45, dy - 0.7),
                                               (dx - 1.45, dy - 0.7)]))
    cv.fill(grow(drop, 0.7), INK)
    cv.fill(drop, lambda x, y: mix((120, 190, 255), (30, 96, 232), (y - 9.5) / 5.0))
    cv.blend(15, 13, (236, 246, 255), 0.8)


def tile_help(cv):
    # page with a folded corner
    page = ["########...",
            "#......##..",
            "#......#.#.",
            "#......####",
            "#.........#",
            "#.........#",
            "#.........#",
            "#.........#",
            "#.........#",
            "#.........#",
            "#.........#",
            "#.........#",
            "###########"]
    px, py = 1, 1
    for j, row in enumerate(page):
        for i, ch in enumerate(row):
            if ch == '#':
                cv.set(px + i, py + j, INK)
    # white inside (rows between borders)
    for j in range(1, len(page) - 1):
        row = page[j]
        first = row.index('#')
        last = row.rindex('#')
        for i in range(first + 1, last):
            if row[i] == '.':
                cv.set(px + i, py + j, mix((255, 255, 255), (226, 230, 234), j / 12.0))
    # the fold
    for (i, j) in ((8, 1), (8, 2), (9, 2)):
        cv.set(px + i, py + j, (186, 194, 202))
    # text lines
    for j, (a, b) in zip((3, 5, 7, 9, 11), ((2, 6), (2, 9), (2, 8), (2, 9), (2, 6))):
        for i in range(a, b + 1):
            cv.set(px + i, py + j, (136, 146, 156))

    q = [".####.",
         "##..##",
         "##..##",
         "....##",
         "...##.",
         "..##..",
         "..##..",
         "......",
         "..##..",
         "..##.."]
    draw_bitmap(cv, q, 15, 3, lambda x, y: mix((255, 236, 96), (240, 170, 20), (y - 3) / 9.0),
                outline=INK)


def tile_move(cv):
    cx, cy = 12, 8
    shape = {}
    # heads: 3 rows, widths 1, 3, 5, tip 6 pixels away; arms 3 pixels wide
    heads = {'up': (230, 62, 52), 'right': (62, 200, 84),
             'down': (66, 132, 244), 'left': (252, 206, 48)}
    for k in range(3):
        for s in range(-k, k + 1):
            shape[(cx + s, cy - 6 + k)] = 'up'
            shape[(cx + s, cy + 6 - k)] = 'down'
            shape[(cx - 6 + k, cy + s)] = 'left'
            shape[(cx + 6 - k, cy + s)] = 'right'
    for s in range(2, 4):
        for w in (-1, 0, 1):
            shape[(cx + w, cy - s)] = 'up'
            shape[(cx + w, cy + s)] = 'down'
            shape[(cx - s, cy + w)] = 'left'
            shape[(cx + s, cy + w)] = 'right'
    for s in range(-1, 2):
        for w in (-1, 0, 1):
            shape[(cx + s, cy + w)] = 'shaft'
    for (x, y) in list(shape):
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in shape:
                    cv.set(x + dx, y + dy, INK)
    for (x, y), part in shape.items():
        if part == 'shaft':
            cv.set(x, y, (240, 242, 244))
        else:
            base = heads[part]
            # a little light on the upper left of each head
            light = mix(base, (255, 255, 255), 0.3)
            dark = mix(base, (0, 0, 0), 0.15)
            t = ((x - cx) + (y - cy)) / 12.0 + 0.5
            cv.set(x, y, mix(light, dark, t))


def tile_web(cv):
    cx, cy = 12.0, 8.0
    ang = -14.0
    gold = (250, 196, 40)
    orbit = ellipse_ring(cx, cy + 0.6, 10.6, 3.9, ang, 1.35)
    ca, sa = math.cos(math.radians(ang)), math.sin(math.radians(ang))

    def behind(x, y):        # upper half of the orbit, in its own frame
        return (-(x - cx) * sa + (y - cy) * ca)
    back = minus(inter(orbit, behind), rbox(12.0, 7.5, 4.0, 4.5))   # hidden by the e
    front = inter(orbit, lambda x, y: -behind(x, y))

    cv.fill(grow(back, 0.7), INK, opacity=0.7)
    cv.fill(back, lambda x, y: mix(gold, (196, 132, 18), 0.35))

    # the letter e
    e = ["..####..",
         ".##..##.",
         "##....##",
         "##....##",
         "########",
         "##......",
         "##......",
         ".##...##",
         "..#####."]
    draw_bitmap(cv, e, 8, 3, lambda x, y: mix((96, 180, 255), (22, 86, 214), (y - 4) / 8.0),
                outline=INK, open_inside=True)

    cv.fill(grow(front, 0.7), INK, opacity=0.7)
    cv.fill(front, lambda x, y: mix((255, 226, 110), gold, (y - 6) / 6.0))


def tile_quit(cv):
    cx, cy = 12.0, 8.0
    cv.fill(circle(cx, cy, 7.6), INK)
    cv.fill(circle(cx, cy, 6.8), lambda x, y: mix((246, 96, 80), (168, 20, 20), (y - 1) / 14.0))
    cv.fill(inter(circle(cx, cy, 6.0), lambda x, y: (cy - 1.0) - y - 0.0),
            (255, 255, 255), opacity=0.16)
    arc = minus(ring(cx, cy + 0.5, 3.6, 1.6),
                polygon([(cx, cy + 0.5), (cx - 4.0, cy - 6.0), (cx + 4.0, cy - 6.0)]))
    stem = rbox(cx, cy - 2.0, 0.95, 2.6, 0.5)
    symbol = union(arc, stem)
    cv.fill(grow(symbol, 0.6), (120, 10, 10), opacity=0.45)
    cv.fill(symbol, (255, 255, 255))


def draw_toolbar():
    makers = [
        tile_pick,
        lambda cv: tile_letters(cv, "RVB"),
        lambda cv: tile_letters(cv, "HTM"),
        lambda cv: tile_letters(cv, "HEX"),
        tile_code,
        tile_help,
        tile_move,
        tile_web,
        tile_quit,
    ]
    strip = [[None] * (TB_W * len(makers)) for _ in range(TB_H)]
    for n, make in enumerate(makers):
        cv = Canvas(TB_W, TB_H, TOOLBAR_BG)
        make(cv)
        for y, row in enumerate(cv.rgba8()):
            for x, (r, g, b, a) in enumerate(row):
                assert a == 255
                c = (r, g, b)
                if c == MAGENTA:          # the mask colour: never leave it in
                    c = (254, 0, 255)
                strip[y][n * TB_W + x] = c
    return strip


# ---------------------------------------------------------------------------
# Application icon
# ---------------------------------------------------------------------------

def draw_icon(size):
    s = size / 256.0
    cv = Canvas(size, size)

    def px(v):                      # design units -> pixels
        return v * s

    def line(v, least=1.0):          # stroke width, never thinner than least px
        return max(v * s, least)

    # colour wheel
    wx, wy, wr = px(112), px(146), px(102)
    cv.fill(circle(wx + px(4), wy + px(9), wr + px(4)), (0, 0, 0, 0.38),
            soft=max(px(18), 1.0))
    cv.fill(circle(wx, wy, wr + line(5) * 0.5), (36, 40, 48))

    def wheel(x, y):
        dx, dy = x - wx, y - wy
        hue = (math.degrees(math.atan2(-dy, dx)) % 360.0) / 360.0
        rr = math.hypot(dx, dy) / wr
        sat = min(1.0, max(0.0, rr * 1.15))
        val = 1.0 - 0.18 * max(0.0, rr - 0.75) / 0.25
        r, g, b = colorsys.hsv_to_rgb(hue, sat, val)
        return (r * 255, g * 255, b * 255)
    cv.fill(circle(wx, wy, wr - line(5) * 0.5), wheel)
    # gloss on the upper half of the wheel
    cv.fill(inter(circle(wx, wy, wr - line(10)), circle(wx - px(26), wy - px(70), px(104))),
            (255, 255, 255), opacity=0.16)

    # pipette: local frame along its axis (t) and across it (o)
    d = (-1.0 / math.sqrt(2.0), 1.0 / math.sqrt(2.0))     # down and to the left
    n = (-d[1], d[0])                                      # across, towards the upper left
    tipx, tipy = wx - px(50) * 0.7071, wy + px(50) * 0.7071
    length = 196.0
    ax, ay = tipx - d[0] * px(length), tipy - d[1] * px(length)

    def local(x, y):
        dx, dy = x - ax, y - ay
        return (dx * d[0] + dy * d[1]) / s, (dx * n[0] + dy * n[1]) / s

    def part(f2):
        """Shape given in design units of the pipette's own frame."""
        return lambda x, y: f2(*local(x, y)) * s

    def seg(t0, t1, r):
        return part(lambda t, o: seg_dist(t, o, t0, 0.0, t1, 0.0) - r)

    def trap(t0, w0, t1, w1):
        poly = polygon([(t0, -w0), (t1, -w1), (t1, w1), (t0, w0)])
        return part(poly)

    def shade(base, width, k=0.45):
        light = mix(base, (255, 255, 255), k)
        dark = mix(base, (0, 0, 0), 0.35)

        def f(x, y):
            o = local(x, y)[1]
            # light comes from the upper left, which is the +o side
            return mix(dark, light, 0.5 + 0.5 * o / width)
        return f

    bulb = seg(22, 56, 25)
    collar = part(rbox(70, 0, 10, 22, 5))
    tube = seg(80, 160, 12.5)
    tip = trap(158, 12.5, 190, 4.5)
    tip_end = seg(189, 191, 4.5)
    whole = union(bulb, collar, tube, tip, tip_end)
    ol = line(7, 1.0)
    # shadow of the pipette on the wheel
    sh = lambda x, y: whole(x - px(6), y - px(10))
    cv.fill(sh, (0, 0, 0, 0.30), soft=max(px(12), 1.0))
    cv.fill(grow(whole, ol), (36, 40, 48))

    glass = (214, 230, 240)
    liquid = (38, 110, 238)
    cv.fill(union(tube, tip, tip_end), shade(glass, 13, 0.6))
    cv.fill(inter(union(tube, tip, tip_end), part(lambda t, o: 112 - t)),
            shade(liquid, 13, 0.35))
    # highlight along the glass
    if size >= 32:
        hl = part(lambda t, o: seg_dist(t, o, 88, 6.5, 150, 6.5) - 2.6)
        cv.fill(hl, (255, 255, 255), opacity=0.75)
    cv.fill(bulb, shade((214, 44, 44), 25, 0.5))
    if size >= 32:
        cv.fill(part(lambda t, o: seg_dist(t, o, 26, 12, 48, 12) - 5.0),
                (255, 255, 255), opacity=0.35)
    cv.fill(collar, shade((170, 176, 186), 22, 0.55))
    if size >= 48:
        cv.fill(part(rbox(70, 0, 1.6, 20, 1.5)), (90, 96, 106), opacity=0.6)

    # the drop just picked, hanging at the tip
    dcx, dcy = tipx, tipy + px(28)
    drop = union(circle(dcx, dcy, px(13)),
                 polygon([(dcx, dcy - px(28)), (dcx + px(11.5), dcy - px(6)),
                          (dcx - px(11.5), dcy - px(6))]))
    if size >= 32:
        cv.fill(grow(drop, line(6, 1.0)), (36, 40, 48))
        cv.fill(drop, lambda x, y: mix((110, 176, 255), (24, 84, 214),
                                       (y - (dcy - px(20))) / px(34)))
        cv.fill(circle(dcx - px(4.5), dcy - px(3), px(3.5)), (255, 255, 255), opacity=0.8)
    return cv


# ---------------------------------------------------------------------------
# File writers
# ---------------------------------------------------------------------------

def png_bytes(rows):
    """RGBA rows (top first) -> PNG file bytes."""
    h, w = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for p in row:
            raw.extend(p if len(p) == 4 else (p[0], p[1], p[2], 255))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def bmp24_bytes(rows):
    """RGB rows (top first) -> uncompressed 24-bit bottom-up BMP."""
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line.extend((b, g, r))
        line.extend(b"\0" * (stride - len(line)))
        data.extend(line)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return head + info + bytes(data)


def dib32_bytes(rows):
    """RGBA rows -> icon DIB entry: header (double height), BGRA, AND mask."""
    h, w = len(rows), len(rows[0])
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor.extend((b, g, r, a))
    mstride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mstride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask.extend(line)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0,
                       len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def ico_bytes(images):
    """images: list of (size, RGBA rows). 256 px stored as PNG, others as DIB."""
    blobs = []
    for size, rows in images:
        blobs.append(png_bytes(rows) if size >= 256 else dib32_bytes(rows))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, _), blob in zip(images, blobs):
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def scale_nearest(rows, k):
    out = []
    for row in rows:
        big = [p for p in row for _ in range(k)]
        for _ in range(k):
            out.append(list(big))
    return out


def main():
    os.makedirs(os.path.join(HERE, "preview"), exist_ok=True)

    strip = draw_toolbar()
    assert all(p != MAGENTA for row in strip for p in row)
    with open(os.path.join(HERE, "toolbar.bmp"), "wb") as f:
        f.write(bmp24_bytes(strip))
    with open(os.path.join(HERE, "preview", "toolbar-x4.png"), "wb") as f:
        f.write(png_bytes(scale_nearest(strip, 4)))

    sizes = [256, 128, 64, 48, 32, 16]
    images = [(sz, draw_icon(sz).rgba8()) for sz in sizes]
    with open(os.path.join(HERE, "Tintorel.ico"), "wb") as f:
        f.write(ico_bytes(images))
    with open(os.path.join(HERE, "preview", "icon-256.png"), "wb") as f:
        f.write(png_bytes(images[0][1]))

    # every size on a light and on a dark band, small ones also enlarged x4
    pad = 8
    width = sum(sz for sz, _ in images) + pad * (len(images) + 1)
    width += (48 + 32 + 16) * 4 + pad * 3
    band = 256 + 2 * pad
    sheet = [[(236, 238, 240, 255) if y < band else (40, 44, 52, 255)
              for _ in range(width)] for y in range(2 * band)]

    def paste(rows, x0, y0):
        for y, row in enumerate(rows):
            for x, (r, g, b, a) in enumerate(row):
                br, bg_, bb, _ = sheet[y0 + y][x0 + x]
                k = a / 255.0
                sheet[y0 + y][x0 + x] = (int(r * k + br * (1 - k) + 0.5),
                                         int(g * k + bg_ * (1 - k) + 0.5),
                                         int(b * k + bb * (1 - k) + 0.5), 255)
    for top in (pad, band + pad):
        x = pad
        for sz, rows in images:
            paste(rows, x, top)
            x += sz + pad
        for sz, rows in images[3:]:
            paste(scale_nearest(rows, 4), x, top)
            x += sz * 4 + pad
    with open(os.path.join(HERE, "preview", "icon-sizes.png"), "wb") as f:
        f.write(png_bytes(sheet))


if __name__ == "__main__":
    main()
