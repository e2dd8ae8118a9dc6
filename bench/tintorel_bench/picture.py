"""The page's picture: each goal's figure at every size under each Wine, the median as a point with
a bar over the interval that holds it (goals.py), and the goal's line; drawn with matplotlib from the
run's data alone."""

import matplotlib

matplotlib.use("Agg")  # a file, no display
import matplotlib.pyplot as pyplot  # noqa: E402

from .goals import GOALS  # noqa: E402

COLOURS = ("#1f5fa8", "#d9720b", "#2c8c3c")
COLUMNS = 4


def draw(wines, path):
    """Writes the picture of the wines' records (data.py) to `path` (PNG)."""
    sizes = [size["size"] for size in wines[0]["sizes"]]
    rows = -(-len(GOALS) // COLUMNS)
    figure, axes = pyplot.subplots(rows, COLUMNS, figsize=(4.2 * COLUMNS, 3.3 * rows), squeeze=False)
    spread = 0.28 / max(1, len(wines) - 1) if len(wines) > 1 else 0
    for goal, axis in zip(GOALS, axes.flat):
        for number, wine in enumerate(wines):
            offset = (number - (len(wines) - 1) / 2) * spread
            xs, medians, below, above = [], [], [], []
            for place, size in enumerate(wine["sizes"]):
                cell = goal.cell(size)
                if not cell.measured:
                    continue
                xs.append(place + offset)
                medians.append(cell.median)
                low = cell.low if cell.low is not None else cell.median
                high = cell.high if cell.high is not None else cell.median
                below.append(max(0.0, cell.median - low))
                above.append(max(0.0, high - cell.median))
            axis.errorbar(
                xs,
                medians,
                yerr=[below, above],
                fmt="o",
                color=COLOURS[number % len(COLOURS)],
                capsize=4,
                label=wine["wine"].split(" ")[0].replace("wine-", "Wine "),
            )
        limit = 1.0 if goal.kind == "picks" else goal.limit
        axis.axhline(limit, color="#b00020", linestyle="--", linewidth=1.2, label="goal")
        axis.set_xticks(range(len(sizes)), [size.replace("x", "×") for size in sizes])
        axis.set_xlim(-0.5, len(sizes) - 0.5)
        axis.set_title(short_title(goal), fontsize=9.5)
        axis.grid(axis="y", color="#dddddd")
        if goal.kind == "picks":
            axis.set_ylim(-0.05, 1.1)
            axis.set_ylabel("right, of all", fontsize=8)
        elif goal.kind in ("mib", "ms"):
            axis.set_ylabel("MiB" if goal.kind == "mib" else "ms", fontsize=8)
        else:
            axis.set_ylabel("×", fontsize=8)
    for axis in list(axes.flat)[len(GOALS) :]:
        axis.set_visible(False)
    handles, labels = axes.flat[0].get_legend_handles_labels()
    figure.legend(handles, labels, loc="lower center", ncol=len(labels), frameon=False)
    figure.suptitle("Goals: median of the pairs, bar its 95 % interval, dashed line the goal")
    figure.tight_layout(rect=(0, 0.05, 1, 0.96))
    path.parent.mkdir(parents=True, exist_ok=True)
    figure.savefig(path, dpi=80)
    pyplot.close(figure)


def short_title(goal):
    """The goal's row name, wrapped in two lines for a small panel."""
    words = goal.title.split(", ", 1)
    return "\n".join(words)
