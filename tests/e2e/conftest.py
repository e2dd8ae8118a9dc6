"""Fixtures of the end-to-end scenarios: a Wine prefix booted once for the run and checked
unchanged at its end, and scenes (display, prefix, driver, inspector) that are always cleaned up,
also on a deadline, Ctrl-C or SIGTERM.

Every way a test can end badly gives the same report: a failed check explains itself, and any
other exception (from the inspector, the X driver, Wine, Xvfb, a deadline, a fixture) gets the
explanation of the scenes open at that moment added to its report. Everything kept goes into one
evidence folder (TINTOREL_EVIDENCE, or a new folder under build/e2e-evidence): each failed scene's
work folder with its screenshots, logs and the facts of the run, and the Wine template's boot log."""

import atexit
import os
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))

from harness.explain import ScenarioFailure  # noqa: E402
from harness.interrupts import deadline  # noqa: E402
from harness.run_facts import run_facts, write_run_facts  # noqa: E402
from harness.scene import ROOT, Paths, ProgramsMissing, Scene  # noqa: E402
from harness.template import begin_run, booted_template  # noqa: E402
from harness.wine import describe_tree  # noqa: E402

DEFAULT_DEADLINE = 150  # seconds a test may run, unless its deadline mark says otherwise
TEARDOWN_LIMIT = 120  # seconds for closing a module's scenes
TEMPLATE_BOOT_LIMIT = 300  # seconds for the one boot of the Wine prefix template
_open_scenes = {}  # module name: its scenes not closed yet


def _close_open_scenes():
    for scenes in _open_scenes.values():
        for scene in scenes:
            scene.close(keep_work=True)


atexit.register(_close_open_scenes)


def evidence_folder():
    folder = os.environ.get("TINTOREL_EVIDENCE")
    if not folder:
        folder = ROOT / "build" / "e2e-evidence" / time.strftime("%Y%m%d-%H%M%S")
        os.environ["TINTOREL_EVIDENCE"] = str(folder)
    Path(folder).mkdir(parents=True, exist_ok=True)
    return Path(folder)


def pytest_configure(config):
    config.addinivalue_line("markers", "deadline(seconds): the test stops itself after that long")


def pytest_addoption(parser):
    parser.addoption("--hostile-seeds", default="", help="comma-separated seeds for the hostile scenario")
    parser.addoption("--hostile-rounds", type=int, default=0, help="rounds of each hostile seed (its own if 0)")
    parser.addoption("--hostile-examples", type=int, default=0, help="random sequences of the rule storm to run")
    parser.addoption("--hostile-seed", type=int, default=None, help="the seed of those random sequences")
    parser.addoption("--hostile-replay", default="", help="a file of rule storm steps, as printed, to replay")


def pytest_report_header(config):
    return run_facts(str(ROOT)) + [f"evidence kept in: {evidence_folder()}"]


def pytest_sessionstart(session):
    swept = begin_run()
    if swept:
        print(f"\nswept what an earlier run left: {', '.join(swept)}")
    write_run_facts(ROOT, evidence_folder())


def _limit(item):
    marker = item.get_closest_marker("deadline")
    return marker.args[0] if marker else DEFAULT_DEADLINE


# Each phase has a limit of its own and says which it was: the test itself, its setting up (the
# scene's display, prefix and program; the template's boot has its own limit inside), and the
# closing of its scenes.
@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_setup(item):
    with deadline(_limit(item), f"setting up {item.nodeid}"):
        yield


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_call(item):
    with deadline(_limit(item), f"{item.nodeid} (its deadline)"):
        yield


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_teardown(item, nextitem):
    with deadline(TEARDOWN_LIMIT, f"closing after {item.nodeid}"):
        yield


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if not report.failed:
        return
    config = item.session.config
    config._e2e_failed_modules = getattr(config, "_e2e_failed_modules", set())
    config._e2e_failed_modules.add(item.module.__name__)
    if call.excinfo is None or isinstance(call.excinfo.value, ScenarioFailure):
        return  # a failed check has already said all it knows
    # Anything else that ended the test: the same explanation as a failed check's.
    what = f"the {call.when} of {item.nodeid} ended by {call.excinfo.typename}: {call.excinfo.value}"
    scenes = _open_scenes.get(item.module.__name__, [])
    explanations = [scene.explain_interruption(what) for scene in scenes if scene.explainer is not None]
    text = "\n\n".join(explanations) or f"{what}\n(no scene was open: {', '.join(run_facts(str(ROOT)))})"
    if hasattr(report.longrepr, "addsection"):
        report.longrepr.addsection("what the scenes showed when it happened", text)
    else:
        report.sections.append(("what the scenes showed when it happened", text))


@pytest.fixture(scope="session")
def paths():
    try:
        return Paths.built(("Tintorel", "inspect", "test_pattern"))
    except ProgramsMissing as missing:
        pytest.fail(str(missing))


@pytest.fixture(scope="session")
def wine_template():
    """One Wine prefix booted before the first scene and copied by each, which spares each the ten
    seconds and more of a boot. The copies link to its files, so a scene must never write into
    one: at the end of the run it is checked to be as it was made, file by file. Its boot's output
    and its display's messages are kept in the evidence folder."""
    with booted_template(evidence_folder(), TEMPLATE_BOOT_LIMIT) as prefix:
        made = describe_tree(prefix)
        yield prefix
        now = describe_tree(prefix)
    if now != made:
        changed = sorted(set(made) ^ set(now))
        pytest.fail(
            f"entries of the Wine prefix template changed by the scenarios: got {len(changed)}, want 0: {changed[:10]}"
        )


@pytest.fixture(scope="module")
def make_scene(request, paths, wine_template):
    """Scenes for this module's tests, closed when its last test is done; kept, with the facts of
    the run, in the evidence folder if one of its tests failed."""
    module = request.module.__name__
    scenes = _open_scenes.setdefault(module, [])

    def make(width=1280, height=800, extra_arguments=(), user_values=None):
        scene = Scene(
            paths,
            wine_template,
            width,
            height,
            extra_arguments,
            work_parent=evidence_folder(),
            name=module,
            user_values=user_values,
        )
        scenes.append(scene)
        return scene

    yield make
    failed = module in getattr(request.config, "_e2e_failed_modules", set())
    try:
        for scene in list(scenes):
            scene.close(keep_work=failed)
            scenes.remove(scene)
            if failed:
                write_run_facts(ROOT, scene.work)
                print(f"\n{module}: screenshots and logs kept in {scene.work}", file=sys.stderr)
    finally:
        _open_scenes.pop(module, None)


@pytest.fixture(scope="module")
def pattern_scene(make_scene):
    """A scene with the test pattern as its desktop."""
    scene = make_scene()
    scene.start_pattern()
    return scene


@pytest.fixture(scope="module")
def tintorel_scene(pattern_scene):
    """The usual start: Tintorel started over the test pattern."""
    pattern_scene.start_tintorel()
    return pattern_scene
