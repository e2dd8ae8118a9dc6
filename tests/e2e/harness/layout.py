"""The main window's layout, read from resources/Unit1.dfm (the description the program embeds)
and scaled for a dpi by the program's own rule."""

import dataclasses
import re
from pathlib import Path

DESIGN_DPI = 96
READOUTS = ("PR", "PV", "PB", "PHV", "PHR", "PHB", "PC", "PC2")
# The toolbar's buttons by what they do, in the description's order.
BUTTONS = ("find", "copy_rgb", "copy_html", "copy_hexa", "copy_literals", "help", "move", "web_site", "quit")


@dataclasses.dataclass
class Node:
    name: str
    cls: str
    properties: dict
    children: list


def parse_description(text):
    """The tree of objects of a form description, with their properties as written."""
    root, stack = None, []
    for line in text.splitlines():
        stripped = line.strip()
        opening = re.match(r"object (\w+): (\w+)$", stripped)
        if opening:
            node = Node(opening.group(1), opening.group(2), {}, [])
            if stack:
                stack[-1].children.append(node)
            else:
                root = node
            stack.append(node)
        elif stripped == "end":
            stack.pop()
        elif stack and "=" in stripped:
            name, value = (part.strip() for part in stripped.split("=", 1))
            stack[-1].properties[name] = value
    return root


def length(dpi, design):
    """A design length at `dpi`, rounded half away from zero, as the program lays it out."""
    scaled, twice = design * dpi * 2, DESIGN_DPI * 2
    return (scaled + DESIGN_DPI) // twice if scaled >= 0 else -((-scaled + DESIGN_DPI) // twice)


def toward_zero(dpi, design):
    """Rounded toward zero, as toolbar button widths are, so a row of them stays within the toolbar."""
    return int(design * dpi / DESIGN_DPI)


@dataclasses.dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    @property
    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)


class MainWindowLayout:
    """Places relative to the main window's top-left corner, at `dpi`."""

    def __init__(self, description, dpi=DESIGN_DPI):
        self.dpi = dpi
        form = parse_description(description)
        self.design = {}
        self.classes = {}
        self._collect(form, 0, 0)
        self.width = length(dpi, int(form.properties["ClientWidth"]))
        self.height = length(dpi, int(form.properties["ClientHeight"]))
        toolbar = self._find(form, "ToolBar1")
        self.button_width = toward_zero(dpi, int(toolbar.properties["ButtonWidth"]))
        self.button_height = length(dpi, int(toolbar.properties["Height"]))
        self.button_count = len([child for child in toolbar.children if child.cls == "TToolButton"])

    def _find(self, node, name):
        if node.name == name:
            return node
        for child in node.children:
            found = self._find(child, name)
            if found:
                return found
        return None

    def _collect(self, node, left, top):
        for child in node.children:
            properties = child.properties
            if "Left" in properties and "Width" in properties:
                x, y = left + int(properties["Left"]), top + int(properties["Top"])
                self.design[child.name] = Rect(x, y, int(properties["Width"]), int(properties["Height"]))
                self.classes[child.name] = child.cls
                if child.cls != "TToolBar":
                    self._collect(child, x, y)

    def rect(self, name):
        """Where a control is, each of its design numbers scaled on its own, as the program does."""
        design = self.design[name]
        if name == "ToolBar1":
            x, y = length(self.dpi, design.x), length(self.dpi, design.y)
            return Rect(x, y, self.button_width * self.button_count, self.button_height)
        return Rect(*(length(self.dpi, value) for value in (design.x, design.y, design.width, design.height)))

    def text_area(self, what):
        """Where one of the texts painted straight onto the main panel shows, at 96 dpi, relative to
        the window, each worked out from the description: "header" (the header line's words over the
        swatch), "rgb_labels" and "hexa_labels" (the two columns' names), "literals_name" (below the
        bevel of PC2 above it), "x" and "y" (the coordinates, short of the slash between them, the
        same width both) and "credit" (the line below the toolbar)."""
        design = self.design
        header, swatch, coordinate = design["Label3"], design["EdCouleur"], design["L"]
        coordinate_width = design["Label1"].x - coordinate.x - 2
        literals, above = design["Label5"], design["PC2"].bottom + 1
        credit, toolbar_bottom = design["Label6"], design["ToolBar1"].bottom
        return {
            "header": Rect(header.x, header.y, swatch.right - header.x, header.height),
            "rgb_labels": design["Label2"],
            "hexa_labels": design["Label4"],
            "literals_name": Rect(literals.x, above, literals.width, literals.bottom - above),
            "x": Rect(coordinate.x, coordinate.y, coordinate_width, coordinate.height - 1),
            "y": Rect(design["L2"].x, design["L2"].y, coordinate_width, design["L2"].height - 1),
            "credit": Rect(credit.x, toolbar_bottom, credit.width, credit.bottom - toolbar_bottom),
        }[what]

    def button(self, what):
        """A toolbar button's rectangle, by what it does (one of BUTTONS)."""
        toolbar = self.rect("ToolBar1")
        index = BUTTONS.index(what)
        return Rect(toolbar.x + self.button_width * index, toolbar.y, self.button_width, self.button_height)


def read_layout(root, dpi=DESIGN_DPI):
    return MainWindowLayout((Path(root) / "resources" / "Unit1.dfm").read_text(encoding="latin-1"), dpi)
