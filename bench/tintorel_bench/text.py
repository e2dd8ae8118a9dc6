"""How figures and failures are written: spreads, medians, counts in words, wrapped paragraphs."""

import statistics
import textwrap


def spread(values, fmt):
    """min / median / max of the values, each with `fmt`."""
    if not values:
        return "n/a"
    return " / ".join(format(v, fmt) for v in (min(values), statistics.median(values), max(values)))


def median_of(values, fmt):
    return format(statistics.median(values), fmt) if values else "n/a"


def median_or_none(values):
    return statistics.median(values) if values else None


def plural(count, word):
    return f"{count} {word}{'' if count == 1 else 's'}"


def counted_words(count):
    return f"{plural(count, 'pair')} counted"


def first_line(failure):
    return str(failure).splitlines()[0] if str(failure) else type(failure).__name__


def wrap(paragraph):
    return textwrap.fill(paragraph, 96, break_on_hyphens=False, break_long_words=False)
