"""Fixtures of the end-to-end scenarios: a Wine prefix booted once for the run and checked
unchanged at its end, and scenes (display, prefix, driver, inspector) that are always cleaned up,
also on a test's deadline, Ctrl-C or SIGTERM. A scene's work folder, with its screenshots and logs,
is kept when one of its tests failed."""

import atexit
import os
import shutil
import signal
import sys
import tempfile
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))

from harness.display import Display  # noqa: E402
from harness.scene import Paths, Scene  # noqa: E402
from harness.wine import boot_template, describe_tree  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
DEFAULT_DEADLINE = 150
_open_scenes = []


class DeadlinePassed(Exception):
    pass


def _close_open_scenes():
    for scene in list(_open_scenes):
        scene.close(keep_work=True)


atexit.register(_close_open_scenes)


def pytest_configure(config):
    config.addinivalue_line("markers", "deadline(seconds): the test stops itself after that long")

    def terminate(number, frame):
        raise KeyboardInterrupt(f"signal {number}")

    signal.signal(signal.SIGTERM, terminate)


def pytest_addoption(parser):
    parser.addoption("--hostile-seeds", default="", help="comma-separated seeds for the hostile scenario")
    parser.addoption("--hostile-rounds", type=int, default=0, help="rounds of each hostile seed (its own if 0)")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item, nextitem):
    marker = item.get_closest_marker("deadline")
    seconds = marker.args[0] if marker else DEFAULT_DEADLINE

    def expire(number, frame):
        raise DeadlinePassed(f"{item.nodeid} ran for {seconds} s, its deadline")

    previous = signal.signal(signal.SIGALRM, expire)
    signal.alarm(seconds)
    try:
        yield
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.failed:
        item.session.config._e2e_failed_modules = getattr(item.session.config, "_e2e_failed_modules", set())
        item.session.config._e2e_failed_modules.add(item.module.__name__)


@pytest.fixture(scope="session")
def paths():
    build = Path(os.environ.get("TINTOREL_BUILD", ROOT / "build" / "windows"))
    found = Paths(ROOT, build)
    missing = [name for name in ("Tintorel", "inspect", "test_pattern") if not found.exe(name).is_file()]
    if missing:
        pytest.fail(f"programs not built in {build}: got none of {missing}, want them (scripts/build windows)")
    return found


@pytest.fixture(scope="session")
def wine_template():
    """One Wine prefix booted before the first scene and copied by each, which spares each the ten
    seconds and more of a boot. The copies link to its files, so a scene must never write into
    one: at the end of the run it is checked to be as it was made, file by file."""
    folder = Path(tempfile.mkdtemp(prefix="tintorel-wine-template."))
    prefix = folder / "prefix"
    display = Display().start()
    try:
        boot_template(prefix, display.name)
    finally:
        display.stop()
    made = describe_tree(prefix)
    yield prefix
    now = describe_tree(prefix)
    shutil.rmtree(folder, ignore_errors=True)
    if now != made:
        changed = sorted(set(made) ^ set(now))
        pytest.fail(
            f"entries of the Wine prefix template changed by the scenarios: got {len(changed)}, want 0: {changed[:10]}"
        )


@pytest.fixture(scope="module")
def make_scene(request, paths, wine_template):
    """Scenes for this module's tests, closed when its last test is done."""
    scenes = []

    def make(width=1280, height=800, extra_arguments=()):
        scene = Scene(paths, wine_template, width, height, extra_arguments)
        scenes.append(scene)
        _open_scenes.append(scene)
        return scene

    yield make
    failed = request.module.__name__ in getattr(request.config, "_e2e_failed_modules", set())
    for scene in scenes:
        scene.close(keep_work=failed)
        _open_scenes.remove(scene)
        if failed:
            print(f"\n{request.module.__name__}: screenshots and logs kept in {scene.work}", file=sys.stderr)


@pytest.fixture(scope="module")
def tintorel_scene(make_scene):
    """The usual start: a scene with the test pattern as its desktop and Tintorel started over it."""
    scene = make_scene()
    scene.start_pattern()
    scene.start_tintorel()
    return scene
