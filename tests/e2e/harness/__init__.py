"""The end-to-end harness: a private X display, a Wine prefix, one X driver, one running inspector,
and what the scenarios know of the program without looking (layout, pattern, lens, notations)."""
