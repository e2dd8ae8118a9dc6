#!/usr/bin/env python3
"""Counts the cases of one test layer from its JUnit XML reports (pytest's --junitxml, ctest's
--output-junit) and names those that did not pass.

Usage: junit_counts.py REPORT...
Prints "PASSED FAILED SKIPPED" on its first line, then one line per case that failed or was
skipped, its three fields apart by tabs: "failed", CASE and WHY, or "skipped", CASE and REASON
(neither CASE nor WHY holds a tab or a line break). Exits 1, saying why on stderr, when a report
is missing, is not JUnit XML, or holds no case at all: a layer whose report says nothing did not
run, and the caller counts it as a failure.

What each case counts as:
- failed: a <failure> or an <error> (pytest writes an error for a fixture that could not be set up
  or torn down, so a test that passed and then broke its teardown is a failure); also a ctest case
  that did not run for any reason other than its own skip rule, since ctest writes those, a missing
  program or a failed fixture among them, as <skipped> although it counts them as failures;
- skipped: a <skipped> from pytest (a skip or an expected failure), a ctest case whose skip rule
  matched (the SKIP_REGULAR_EXPRESSION that GoogleTest's discovery sets, or a SKIP_RETURN_CODE), and
  a ctest case that is disabled;
- passed: anything else.
A case written twice (by name and class) counts once, as the worst of its entries."""

import re
import sys
import xml.etree.ElementTree as ElementTree

PASSED, SKIPPED, FAILED = 0, 1, 2


def one_line(text, limit=300):
    text = " ".join((text or "").split())  # tabs and line breaks too
    return text if len(text) <= limit else text[: limit - 1] + "…"


def googletest_skip_reason(output):
    """The message of a GTEST_SKIP, as GoogleTest prints it: "FILE:LINE: Skipped" then the message,
    up to the "[  SKIPPED ]" line."""
    lines = (output or "").replace("\r", "").split("\n")
    for index, line in enumerate(lines):
        if re.search(r":\d+: Skipped$", line):
            message = []
            for following in lines[index + 1 :]:
                if following.startswith("[  SKIPPED ]"):
                    break
                message.append(following)
            return one_line(" ".join(message))
    return ""


def outcome(case):
    """(PASSED, SKIPPED or FAILED, why) for one <testcase>."""
    problems = case.findall("failure") + case.findall("error")
    if problems:
        whats = []
        for problem in problems:
            what = problem.get("message") or (problem.text or "").strip().split("\n")[-1]
            whats.append(one_line(what) or "failed")
        return FAILED, "; ".join(whats)
    status = case.get("status")  # ctest's reports only: run, fail, notrun, disabled
    if status == "fail":
        return FAILED, "failed"
    if status == "disabled":
        return SKIPPED, "disabled"
    skipped = case.find("skipped")
    if status == "notrun":
        message = skipped.get("message", "") if skipped is not None else ""
        if not message.startswith("SKIP_"):
            return FAILED, f"did not run: {one_line(message) or 'no reason given'}"
        reason = googletest_skip_reason(case.findtext("system-out"))
        return SKIPPED, reason or f"its skip rule matched ({message})"
    if skipped is not None:
        reason = one_line(skipped.get("message") or skipped.text) or "no reason given"
        if skipped.get("type") == "pytest.xfail":
            reason = f"expected to fail: {reason}"
        return SKIPPED, reason
    return PASSED, ""


def main(reports):
    if not reports:
        print("usage: junit_counts.py REPORT...", file=sys.stderr)
        return 2
    cases = {}
    for report in reports:
        try:
            tree = ElementTree.parse(report)
        except (OSError, ElementTree.ParseError) as error:
            print(f"no usable report at {report}: {error}", file=sys.stderr)
            return 1
        found = list(tree.getroot().iter("testcase"))
        if not found:
            print(f"{report} holds no test case: nothing ran", file=sys.stderr)
            return 1
        for case in found:
            classname, name = case.get("classname", ""), case.get("name", "")
            # pytest names a case by its module and function; ctest gives both the test's name.
            title = name if classname in ("", name) else f"{classname}::{name}"
            result = outcome(case)
            if title not in cases or result[0] > cases[title][0]:
                cases[title] = result
    counts = [sum(1 for kind, _ in cases.values() if kind == wanted) for wanted in (PASSED, FAILED, SKIPPED)]
    print(*counts)
    for kind, word in ((FAILED, "failed"), (SKIPPED, "skipped")):
        for title, (found, why) in cases.items():
            if found == kind:
                print(word, one_line(title), why, sep="\t")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
