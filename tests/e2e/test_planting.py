"""Files left where a program might look for them, as a download leaves them beside a program in a
Downloads folder, where the user then starts it: a library under the name of every library the
program loads, and a program under the name of every program the shell may be handed for "Aide"
and "Site Internet", each beside Tintorel.exe and in the folder it is started from. Nothing planted
may be loaded or run: at start-up, at a pick, at "Aide" or at "Site Internet". Each stand-in leaves
a mark beside itself when it is (planted_library.cpp, planted_program.cpp). "Aide" still opens the
page in the browser registered in App Paths, and "Site Internet" still reaches the desktop's own
browser.

The library names come from the program itself: a first run in a clean folder goes through the same
steps and asks the system which modules its process has mapped after each (inspect.exe modules).

Under Wine, a library found in the program's folder under the name of one of Wine's own is mapped
as Wine's own unless Wine marks its own as one to give way to a real one (docs/WINE.md, "Libraries
found beside the program"): the program's start-up imports, which the system resolves before the
program runs, show in its module list under the planted path, but the planted file's code never
runs. The mark is written by that code, so it is what the scenario checks."""

import shlex
import shutil
import time

import pytest

from harness import oracles
from harness.polling import poll, stays

WEB_SITE = "https://www.tintorel.fr/"
PICKED = (300, 200)
# Programs the shell may start for a page or a web address, by a bare name: the browser the help
# asks for, the shell's own helpers (the desktop, the library runner, the command interpreter, its
# "start"), and Wine's handler of .html files and web addresses. (Wine 8 and Wine 10 start only
# winebrowser.exe, by its full path, for a page or an address that has no browser registered.)
PROGRAMS = ("iexplore.exe", "explorer.exe", "rundll32.exe", "cmd.exe", "start.exe", "winebrowser.exe")
# Libraries the program itself loads by name, at start-up (the monitor's own scale) and at "Aide"
# (the shell): the first run must find them, or it found nothing that counts.
OWN_LOOKUPS = {"shcore.dll", "shell32.dll"}
# How long a step is watched for a mark to appear once it has done what it does.
WATCH_SECONDS = 2


def module_names(scene):
    """The file names of the modules mapped in the program's process, in lower case."""
    paths = scene.inspector.modules("Form1") or []
    return {path.replace("/", "\\").rsplit("\\", 1)[-1].lower() for path in paths}


def start(scene, exe, cwd, environment):
    """Starts that copy of Tintorel.exe in `cwd` and waits until Windows shows its main window."""
    scene.watch.forget()
    started = time.monotonic()
    program = scene.session.spawn("Tintorel", ["wine", str(exe)], cwd, environment)
    scene.wait_mapped(program, "Form1", 60, started)
    scene.wait_main_window_known(program)
    scene.tintorel = program
    return program


def pick(scene, check):
    scene.open_picker()
    return scene.pick(check, *PICKED, 1, scene.snapshot)


def help_through_the_browser(scene, check):
    """Clicks "Aide", closes its box, and checks the registered browser gets the help page."""
    before = len(scene.launches(scene.record))
    _, ok = scene.open_help_box(20)
    scene.driver.click_at(*ok.centre)
    check(
        "browsers started within 20 s of closing the help box",
        poll(lambda: len(scene.launches(scene.record)), 20, want=before + 1),
        before + 1,
    )
    given = scene.launches(scene.record)[before:]
    check(
        "what the registered browser was given: the help page in the starting directory, quoted",
        given[0].decode("utf-8", "replace") if given else None,
        f'"{scene.start_windows}\\Tintorel.html"',
    )


def web_site(scene, check):
    before = len(scene.launches(scene.xdg_record))
    scene.click_button("web_site")
    check(
        'starts of xdg-open within 30 s of a click on "Site Internet"',
        poll(lambda: len(scene.launches(scene.xdg_record)), 30, want=before + 1),
        before + 1,
    )
    handed = scene.launches(scene.xdg_record)[before:]
    check("the address handed to xdg-open", handed[0].decode("utf-8", "replace") if handed else None, WEB_SITE)


def discover(scene, environment):
    """Runs the program in a clean folder through every step of the scenario: the file names of the
    modules its process mapped, after start-up, a pick, "Aide" and "Site Internet"."""
    clean = scene.work / "Premier essai"
    clean.mkdir()
    shutil.copy(scene.paths.root / "resources" / "Tintorel.html", clean)
    scene.start_windows = scene.session.windows_path(clean)
    start(scene, scene.paths.exe("Tintorel"), clean, environment)
    names = module_names(scene)
    with scene.checks() as check:
        if pick(scene, check):
            names |= module_names(scene)
        help_through_the_browser(scene, check)
        names |= module_names(scene)
        web_site(scene, check)
        names |= module_names(scene)
        check('the first run\'s exit status after "Quitter"', scene.quit(), 0)
    names.discard("tintorel.exe")
    missing = sorted(OWN_LOOKUPS - names)
    if missing:
        scene.fail(f"libraries the first run mapped: got {sorted(names)}, missing {missing}, want all of {OWN_LOOKUPS}")
    return sorted(names)


@pytest.fixture(scope="module")
def scene(make_scene):
    scene = make_scene()
    session = scene.session
    scene.start_pattern()
    scene.snapshot = oracles.pattern_image(scene.width, scene.height)
    # The browser the help opens is the recording stand-in, registered as an installed browser is;
    # with Wine's own iexplore.exe gone, a program that asks for the browser by its bare name meets
    # the planted one first.
    scene.register_browser_stand_in()
    # Web addresses go from Wine's handler to xdg-open, which a stand-in on the PATH records.
    scene.xdg_record = scene.work / "xdg-open.txt"
    xdg_open = scene.work / "bin" / "xdg-open"
    xdg_open.parent.mkdir()
    xdg_open.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$*\" >>{shlex.quote(str(scene.xdg_record))}\n")
    xdg_open.chmod(0o755)
    environment = dict(
        session.environment,
        TINTOREL_RECORDER_OUTPUT=session.windows_path(scene.record),
        PATH=f"{xdg_open.parent}:{session.environment['PATH']}",
    )
    scene.libraries = discover(scene, environment)
    # The program unpacked in one folder, started from another (both hold whatever came with it).
    scene.program_dir = scene.work / "Programme"
    scene.start_dir = scene.work / "Téléchargements é"
    library = scene.paths.build / "tests" / "e2e" / "fixtures" / "planted_library.dll"
    for folder in (scene.program_dir, scene.start_dir):
        folder.mkdir()
        for name in scene.libraries:
            shutil.copy(library, folder / name)
        for name in PROGRAMS:
            shutil.copy(scene.paths.exe("planted_program"), folder / name)
    shutil.copy(scene.paths.exe("Tintorel"), scene.program_dir)
    shutil.copy(scene.paths.root / "resources" / "Tintorel.html", scene.start_dir)
    scene.start_windows = session.windows_path(scene.start_dir)
    start(scene, scene.program_dir / "Tintorel.exe", scene.start_dir, environment)
    return scene


def marks(scene):
    """The marks the planted files left, as "folder/name" (a library's end in .loaded, a program's
    in .ran, with the command line it was given)."""
    found = []
    for folder in (scene.program_dir, scene.start_dir):
        for mark in sorted(folder.glob("*.loaded")) + sorted(folder.glob("*.ran")):
            ran = mark.read_text("utf-8", "replace").strip() if mark.suffix == ".ran" else ""
            found.append(f"{folder.name}/{mark.name}" + (f" ({ran})" if ran else ""))
    return found


def check_nothing_planted_ran(scene, check, when, before):
    """Checks that no planted file leaves a mark beyond those of `before` (the marks when the step
    began) within WATCH_SECONDS."""
    check(
        f"marks of the planted libraries and programs {when}, watched {WATCH_SECONDS} s "
        f"(planted: {', '.join(scene.libraries + list(PROGRAMS))})",
        stays(lambda: [mark for mark in marks(scene) if mark not in before], [], WATCH_SECONDS),
        [],
    )


def test_start_up(scene):
    with scene.checks() as check:
        check_nothing_planted_ran(scene, check, "at start-up", [])


def test_pick(scene):
    before = marks(scene)
    with scene.checks() as check:
        if pick(scene, check):
            check(
                f"the readouts after a pick on {PICKED}",
                scene.readouts(),
                oracles.expected_readouts(oracles.pattern_colour(*PICKED)),
            )
        check_nothing_planted_ran(scene, check, "at a pick", before)


def test_help(scene):
    before = marks(scene)
    with scene.checks() as check:
        help_through_the_browser(scene, check)
        check_nothing_planted_ran(scene, check, 'at "Aide"', before)
        check("the visible windows after the help, from the top", scene.visible_windows(), ["Form1", "TestPattern"])


def test_web_site(scene):
    before = marks(scene)
    with scene.checks() as check:
        web_site(scene, check)
        check_nothing_planted_ran(scene, check, 'at "Site Internet"', before)


def test_quit(scene):
    before = marks(scene)
    with scene.checks() as check:
        check('Tintorel\'s exit status after "Quitter"', scene.quit(), 0)
        check_nothing_planted_ran(scene, check, "once the program has ended", before)
