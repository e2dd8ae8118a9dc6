"""On Linux, "Aide" and "Site Internet" reach the desktop's own browser, as scripts/run sets Wine up:
a stand-in for xdg-open on the PATH records what it is handed. The help box comes first; once it is
closed the browser gets the help page beside the program, as a file address, and the web site its
address; Wine's own browser never opens and no failure is reported."""

import shlex
import shutil
import urllib.parse

import pytest

from harness.polling import poll, stays

WEB_SITE = "https://www.tintorel.fr/"
# How long the scenario watches that nothing reaches xdg-open while the help box is open, and after
# the program has ended.
WATCH_SECONDS = 3
# What bash sets for itself, whatever the function it ran did.
SHELL_OWN = {"SHLVL", "_", "PWD", "OLDPWD"}


def linux_browser_environment(scene):
    """The environment scripts/lib/linux-browser.sh gives the programs started after it, with the
    Wine prefix set up by it as it does for scripts/run."""
    script = scene.paths.root / "scripts" / "lib" / "linux-browser.sh"
    status, output = scene.session.run(
        ["bash", "-c", 'source "$1" && wine_use_linux_browser && env -0', "bash", str(script)], seconds=90
    )
    if status != 0:
        scene.fail(f"wine_use_linux_browser: got exit status {status}, want 0 (see wine-run.log)")
    after = dict(entry.split("=", 1) for entry in output.split("\0") if "=" in entry)
    environment = dict(scene.session.environment)
    environment.update({name: value for name, value in after.items() if name not in SHELL_OWN})
    return environment


@pytest.fixture(scope="module")
def scene(make_scene):
    scene = make_scene()
    environment = linux_browser_environment(scene)
    scene.record = scene.work / "xdg-open.txt"
    stand_in = scene.work / "bin" / "xdg-open"
    stand_in.parent.mkdir()
    stand_in.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$*\" >>{shlex.quote(str(scene.record))}\n")
    stand_in.chmod(0o755)
    environment["PATH"] = f"{stand_in.parent}:{environment['PATH']}"
    # The program where an install puts it, its help page beside it, in a folder whose name needs
    # quoting and encoding on its way to the browser.
    scene.install_dir = scene.work / "Mes outils" / "Pipette é"
    scene.install_dir.mkdir(parents=True)
    scene.help_page = scene.paths.root / "resources" / "Tintorel.html"
    shutil.copy(scene.help_page, scene.install_dir)
    scene.start_tintorel(scene.install_dir, environment)
    return scene


def starts(scene):
    return len(scene.launches(scene.record))


def new_start(scene, before):
    """What xdg-open was handed at its first start after `before` starts, within 30 s; None if it was
    not started again, and the number of starts then."""
    poll(lambda: starts(scene) > before, 30)
    lines = scene.launches(scene.record)
    return (lines[before] if len(lines) > before else None), len(lines)


def same_as_help_page(scene, page):
    try:
        same = open(page, "rb").read() == scene.help_page.read_bytes()
    except OSError:
        same = False
    return "same" if same else f"different or missing: '{page}'"


def test_help(scene):
    before = starts(scene)
    box, ok = scene.open_help_box(20)
    with scene.checks() as check:
        check(
            f"starts of xdg-open over {WATCH_SECONDS} s with the help box open",
            stays(lambda: starts(scene), before, WATCH_SECONDS),
            before,
        )
        scene.driver.click_at(*ok.centre)
        check(
            "the help box after a click on its OK",
            poll(lambda: scene.window_state("Tintorel"), 10, want="hidden"),
            "hidden",
        )
        handed, count = new_start(scene, before)
        check("starts of xdg-open within 30 s of closing the help box", count, before + 1)
        page = urllib.parse.unquote_to_bytes(handed or b"").decode("utf-8", "replace")
        check(
            "the help page handed to xdg-open, its %XX escapes undone",
            page,
            f"file://{scene.install_dir}/Tintorel.html",
        )
        check(
            "the file xdg-open was given, compared with resources/Tintorel.html",
            same_as_help_page(scene, page.removeprefix("file://")),
            "same",
        )
        # Neither a failure box nor Wine's own browser.
        check("the visible windows after the help", scene.visible_windows(), ["Form1"])


def test_web_site(scene):
    before = starts(scene)
    scene.click_button("web_site")
    handed, count = new_start(scene, before)
    with scene.checks() as check:
        check('starts of xdg-open within 30 s of a click on "Site Internet"', count, before + 1)
        check('the address handed to xdg-open by "Site Internet"', (handed or b"").decode("utf-8", "replace"), WEB_SITE)
        check('the visible windows after "Site Internet"', scene.visible_windows(), ["Form1"])


def test_quit(scene):
    before = starts(scene)
    status = scene.quit()
    with scene.checks() as check:
        check('Tintorel\'s exit status after "Quitter"', status, 0)
        check(
            f"starts of xdg-open over {WATCH_SECONDS} s once the program has ended",
            stays(lambda: starts(scene), before, WATCH_SECONDS),
            before,
        )
