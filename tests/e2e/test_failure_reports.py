"""What the harness says when something other than a check ends a scenario. A program that ends at
once stops the wait for its window within seconds, not at the wait's end; an inspector that has
ended is said with its exit status, at once, and one that ends between requests is a failure, not
started again in silence; a Wine server that does not start stops its session with what it said;
a deadline stops a test whatever its code catches; and the report of each carries what a failed
check's does: the screenshot, the windows, the last inputs, the logs and what the run ran on.
early_exit.exe stands in for the program that ends."""

import os
import time

import pytest

from harness.explain import ScenarioFailure
from harness.inspector import Inspector, InspectorError
from harness.interrupts import DeadlinePassed, deadline
from harness.wine import WineError, WineSession

# What every report carries, whatever ended the test.
REPORT_PARTS = ("screenshot: ", "top-level windows, from the top", "the last inputs: ", "ran on: Wine")
# The wait each probe would sit through if it did not see the end, and the most it may take.
WINDOW_WAIT = 60
ENOUGH_SECONDS = 20


@pytest.fixture(scope="module")
def scene(pattern_scene):
    return pattern_scene


def missing_parts(report):
    return [part for part in REPORT_PARTS if part not in report]


def test_a_program_that_ends_at_once_stops_the_wait_for_its_window(scene):
    program = scene.session.spawn("early_exit", ["wine", str(scene.paths.exe("early_exit"))])
    started = time.monotonic()
    with pytest.raises(ScenarioFailure) as failure:
        scene.wait_window(program, "Form1", WINDOW_WAIT)
    waited = time.monotonic() - started
    report = str(failure.value)
    with scene.checks() as check:
        check(
            f"seconds until a {WINDOW_WAIT} s wait for a window failed, its program ended at once",
            waited,
            ENOUGH_SECONDS,
            "<",
        )
        check("the failure says how the program ended", "its process ended with status 3" in report, True)
        check("what the report lacks", missing_parts(report), [])


def test_an_inspector_that_has_ended_is_said_at_once_with_its_status(scene):
    ended = Inspector(scene.session, scene.paths.exe("early_exit"))
    started = time.monotonic()
    with pytest.raises(InspectorError) as failure:
        ended.tree("Form1")
    waited = time.monotonic() - started
    # The report conftest adds to any exception that ends a test, as it makes it.
    report = scene.explain_interruption(f"the probe ended by InspectorError: {failure.value}")
    with scene.checks() as check:
        check("seconds until a request to an inspector that ended failed", waited, ENOUGH_SECONDS, "<")
        check("the failure's words", "its process ended with status 3" in str(failure.value), True)
        check("what the report lacks", missing_parts(report), [])


def test_an_inspector_that_ends_between_requests_is_a_failure_and_its_restart_is_said(scene):
    inspector = Inspector(scene.session, scene.paths.exe("inspect"))
    try:
        before = [w.text for w in inspector.windows()]
        inspector.process.kill()  # the inspector this test started, and only it
        inspector.process.wait(10)
        with pytest.raises(InspectorError) as failure:
            inspector.windows()
        after = [w.text for w in inspector.windows()]  # as an explanation asks once the failure is raised
        with scene.checks() as check:
            check("the failure's words", "ended between requests" in str(failure.value), True)
            check("the failure says how it ended", "its process ended with status -9" in str(failure.value), True)
            check("the windows the inspector started again finds", sorted(after), sorted(before))
            check("starts after the first", inspector.restarts, 1)
            check(
                "what the report says of the inspector",
                inspector.describe_restarts(),
                f"inspect.exe: restarted 1 x, each after a failure: {failure.value}",
            )
    finally:
        inspector.close()


def test_a_wine_server_that_does_not_start_stops_the_session_with_what_it_said(scene, wine_template, monkeypatch):
    # A stand-in first on the PATH: a server that cannot start, as one does on a prefix it may not use.
    stand_in = scene.work / "no-server"
    stand_in.mkdir()
    (stand_in / "wineserver").write_text("#!/bin/sh\necho 'wineserver: the prefix is not usable' >&2\nexit 5\n")
    (stand_in / "wineserver").chmod(0o755)
    monkeypatch.setenv("PATH", f"{stand_in}:{os.environ['PATH']}")
    with pytest.raises(WineError) as failure:
        WineSession(wine_template, scene.display, scene.work)
    with scene.checks() as check:
        check("the failure's words", "wineserver -p ended with status 5" in str(failure.value), True)
        check("what the server said, in the failure", "the prefix is not usable" in str(failure.value), True)


def test_a_deadline_is_not_swallowed_by_a_catch_all(scene):
    reached = []
    with pytest.raises(DeadlinePassed):
        with deadline(1, "a probe that catches every Exception"):
            for _ in range(100):
                try:
                    time.sleep(0.1)
                    reached.append(len(reached))
                except Exception:
                    pass
    scene.expect("tenths of a second the probe ran before its deadline of 1 s stopped it", len(reached), 20, "<")
