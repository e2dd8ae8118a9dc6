"""Tintorel as a person first sees it: started over a known desktop, one small borderless window
centred on the screen, a white swatch, every readout at "0" in its sunken panel, the header in lime
and the nine toolbar images, and nothing else on screen."""

import dataclasses
import os

import pytest

from harness import oracles
from harness.layout import BUTTONS, READOUTS

WHITE, LIME = (255, 255, 255), (0, 255, 0)
PANEL, READOUT = (82, 104, 118), (38, 66, 80)


@pytest.fixture(scope="module")
def scene(tintorel_scene):
    return tintorel_scene


def relative_children(tree):
    left, top = tree[0].left, tree[0].top
    return [(r.cls, r.text, r.left - left, r.top - top, r.width, r.height) for r in tree[1:] if r.visible]


def test_the_windows_as_the_system_sees_them(scene):
    layout = scene.layout
    tree = scene.main_tree()
    window = tree[0]
    children = relative_children(tree)
    at = lambda rect: [c for c in children if c[2:] == (rect.x, rect.y, rect.width, rect.height)]  # noqa: E731
    windows = scene.inspector.windows()
    with scene.checks() as check:
        check("visible top-level windows titled Form1", len([w for w in windows if w.text == "Form1" and w.visible]), 1)
        # A message box, a shown picker or a stray window would be a fault at start-up.
        check("the visible top-level windows", sorted(w.text for w in windows if w.visible), ["Form1", "TestPattern"])
        check("mapped X windows named Form1", len(scene.driver.windows("Form1")), 1)
        check("the main window's size", (window.width, window.height), (layout.width, layout.height))
        # Centred on the screen, rounded either way.
        check("the main window's left", window.left, (scene.width - layout.width) // 2, "±1")
        check("the main window's top", window.top, (scene.height - layout.height) // 2, "±1")
        # No title bar and no frame: the client area is the whole window.
        check(
            "the client area, the whole window",
            (window.client_width, window.client_height),
            (layout.width, layout.height),
        )
        # Wine's X window must agree, or what the screenshots show is not what Windows reports.
        check(
            "the X window's place and size",
            scene.driver.geometry("Form1"),
            (window.left, window.top, layout.width, layout.height),
        )
        for name in READOUTS:
            place = layout.rect(name)
            check(f"windows at {name}'s place {place}", len(at(place)), 1)
            check(f"{name}'s text", [c[1] for c in at(place)][:1], ["0"])
        for name in ("Panel1", "EdCouleur", "ToolBar1"):
            check(f"windows at {name}'s place {layout.rect(name)}", len(at(layout.rect(name))), 1)
        # Edit1, the clipboard carrier, is a real edit under the Hexa column, below PHR and PHB in
        # the Z order (siblings are listed from the top down) so that nobody sees it.
        edit = layout.rect("Edit1")
        edits = [i for i, c in enumerate(children) if c[0].lower() == "edit" and c[2:5] == (edit.x, edit.y, edit.width)]
        check(f"edit windows at ({edit.x}, {edit.y}), {edit.width} wide", len(edits), 1)
        check("Edit1's text", [children[i][1] for i in edits], ["0"])
        for name in ("PHR", "PHB"):
            panel = [i for i, c in enumerate(children) if c[2:] == tuple(vars(layout.rect(name)).values())]
            above = panel[0] < edits[0] if panel and edits else f"{name} at {panel}, Edit1 at {edits}"
            check(
                f"{name} above Edit1 in the window list, from the top ({name} at {panel}, Edit1 at {edits})",
                above,
                True,
            )


def test_what_a_person_sees(scene):
    layout = scene.layout
    left, top = scene.main_place()
    screen, settled = scene.settled_screen((left, top, layout.width, layout.height))
    if os.environ.get("TINTOREL_SAVE_SCREENSHOTS") == "1":
        screen.save(scene.paths.root / "docs" / "main-window.png", (left, top, layout.width, layout.height))
    colours = scene.inspector.syscolors()
    named = {"white": WHITE, "panel": PANEL, "shadow": colours["btnshadow"], "highlight": colours["btnhighlight"]}
    named["window_text"] = colours["windowtext"]
    pixel = lambda x, y: screen.pixel(left + x, top + y)  # noqa: E731
    count = lambda x, y, w, h, colour: screen.count(left + x, top + y, w, h, colour)  # noqa: E731
    with scene.checks() as check:
        check("the main window, painted and still", settled, True)
        for x, y, colour, what in (
            (40, 60, "white", "swatch, middle"),
            (6, 26, "white", "swatch, near its top-left"),
            (86, 92, "white", "swatch, near its bottom-right"),
            (0, 60, "white", "swatch, its border in its own colour, left"),
            (92, 60, "white", "swatch, its border in its own colour, right"),
            (46, 98, "white", "swatch, its border in its own colour, bottom"),
            (91, 60, "shadow", "swatch, raised bevel inside the border, right"),
            (46, 97, "shadow", "swatch, raised bevel inside the border, bottom"),
            (2, 5, "panel", "main panel, left of the header"),
            (94, 50, "panel", "main panel, between the swatch and the labels"),
            (180, 67, "panel", "main panel, under the red-green-blue column"),
            (97, 95, "panel", "main panel, under the toolbar"),
            (96, 71, "panel", "toolbar background"),
        ):
            check(f"{what} at ({x}, {y})", pixel(x, y), named[colour])
        # Each panel of a column covers the bottom row of the one above it: only the last one's
        # bottom bevel shows.
        for name in READOUTS:
            r = layout.rect(name)
            check(f"{name}'s background", pixel(r.x + 3, r.y + r.height // 2), READOUT)
            check(f"{name}'s sunken bevel, top", pixel(r.x + r.width // 2, r.y), named["shadow"])
            check(f"{name}'s sunken bevel, left", pixel(r.x, r.y + r.height // 2), named["shadow"])
            check(f"{name}'s sunken bevel, right", pixel(r.right - 1, r.y + r.height // 2), named["highlight"])
            if name in ("PB", "PHB", "PC2"):
                check(f"{name}'s sunken bevel, bottom", pixel(r.x + r.width // 2, r.bottom - 1), named["highlight"])
            # "0" in white bold, right-aligned: white near the right edge, none in the rest.
            check(
                f"white pixels of {name}'s text, at its right",
                count(r.right - 14, r.y + 1, 13, r.height - 2, WHITE),
                0,
                ">",
            )
            check(
                f"white pixels in {name} left of its text",
                count(r.x + 1, r.y + 1, r.width - 16, r.height - 2, WHITE),
                0,
            )
        for area, colour, what in (
            ("header", LIME, "header text over the swatch"),
            ("rgb_labels", WHITE, "labels of the red-green-blue column"),
            ("hexa_labels", WHITE, "labels of the Hexa-Html-Déci column"),
            ("literals_name", WHITE, "name of the literal notations"),
            ("x", WHITE, "horizontal coordinate"),
            ("y", WHITE, "vertical coordinate"),
            ("credit", named["window_text"], "credit line below the toolbar"),
        ):
            x, y, w, h = dataclasses.astuple(layout.text_area(area))
            check(f"{what}: its pixels at ({x}, {y}) {w} x {h}", count(x, y, w, h, colour), 0, ">")
        toolbar_top = layout.rect("ToolBar1").y
        check("lime pixels below the header, above the toolbar", count(0, 15, layout.width, toolbar_top - 15, LIME), 0)
        # Each of the nine toolbar buttons shows its own image from the strip, pixel for pixel.
        for index, what in enumerate(BUTTONS):
            button = layout.button(what)
            area = screen.region(left + button.x, top + button.y, button.width, button.height)
            image = oracles.toolbar_image(scene.paths.root, 100, index)
            check(
                f"toolbar image {index} of the strip, shown in button {index + 1} ({what})",
                oracles.contains(area, image),
                True,
            )
        check("Tintorel", scene.tintorel.fate(), "its process still running")
