"""Desktop tests: the real program on real desktops, each on its own display and session bus.

A desktop is a fixture (`desktop`, shared by the tests of one desktop; `fresh_desktop`, a new one
for a test that breaks it). The program is a fixture too (`app`): each start runs a copy of the
executable in a fresh folder, so its config.ini and language.ini land there. Everything started
is stopped by process id at teardown. Waits poll for the expected state against a deadline.

Where a test runs: `needs("tray")` chooses every desktop whose class offers a tray (the flags in
harness/desktop.py, CAPABILITIES), `needs("pointer", setups=("one", "two"))` those on two
monitors too; `desktops("openbox")` names the desktops of a test about their own behaviour; an
unmarked test runs on every desktop with a pointer to drive, on one monitor. The desktops
themselves are one file each in desktops/; what tests are built from is in harness/.

Options: --desktop NAME (repeatable; default all), --program PATH, --artifacts DIR, --build-dir DIR.
"""

import os
import pathlib
import re
import shutil
import tempfile

import pytest

from harness import registry
from harness.app import App
from harness.paths import SOURCE
from desktops.icewm import IceWM

# What an unmarked test asks of a desktop.
DEFAULT_NEEDS = ("pointer",)


# ---------------------------------------------------------------------------------------------
# Options, selection of desktops


def pytest_addoption(parser):
    group = parser.getgroup("desktop")
    group.addoption("--desktop", action="append", default=[], help="run on this desktop only (repeatable)")
    group.addoption("--program",
                    default=os.environ.get("COUNTDOWN_TIMER", str(SOURCE / "build/program/countdown-timer")))
    group.addoption("--artifacts", default=str(SOURCE / "build/tests/desktop/artifacts"))
    group.addoption("--build-dir", default="", help="build folder with CPackConfig.cmake (for the .deb walk)")


def pytest_configure(config):
    config.addinivalue_line("markers", "needs(*capabilities, setups=('one',)): run on every desktop that offers "
                            "them (harness/desktop.py CAPABILITIES), started in one of setups (harness/registry.py)")
    config.addinivalue_line("markers", "desktops(*names): run on these desktops only (a test of their own behaviour)")
    known = registry.names()
    unknown = [n for n in config.getoption("--desktop") if n not in known]
    if unknown:
        raise pytest.UsageError(f"no desktop {', '.join(unknown)}; there are {', '.join(known)}")


def _chosen(definition, config):
    """The desktops a test runs on: its closest marker's, among those --desktop names."""
    wanted = config.getoption("--desktop")
    marker = next((m for m in definition.iter_markers() if m.name in ("desktops", "needs")), None)
    if marker is None:
        # An unmarked test runs on a desktop started another way (gnome_scale2) too, when --desktop
        # names it.
        names = registry.offering(DEFAULT_NEEDS)
        names += [n for n in registry.offering(DEFAULT_NEEDS, registry.SETUPS) if n in wanted and n not in names]
    elif marker.name == "needs":
        names = registry.offering(marker.args, marker.kwargs.get("setups", ("one",)))
    else:
        names = list(marker.args)
        unknown = [n for n in names if n not in registry.names()]
        assert not unknown, f"{definition.nodeid}: no desktop {', '.join(unknown)}"
    return [n for n in names if not wanted or n in wanted]


def pytest_generate_tests(metafunc):
    names = _chosen(metafunc.definition, metafunc.config)
    if "desktop" in metafunc.fixturenames:
        metafunc.parametrize("desktop", names, indirect=True, scope="session")
    elif "fresh_desktop" in metafunc.fixturenames:
        metafunc.parametrize("fresh_desktop", names, indirect=True)


# ---------------------------------------------------------------------------------------------
# Desktops


@pytest.fixture(scope="session")
def artifacts_root(request):
    root = pathlib.Path(request.config.getoption("--artifacts"))
    root.mkdir(parents=True, exist_ok=True)
    return root


@pytest.fixture(scope="session")
def program(request):
    path = pathlib.Path(request.config.getoption("--program")).resolve()
    assert os.access(path, os.X_OK), f"not an executable: {path} (build it, or pass --program)"
    return path


_FAILED_TO_START = {}


def _emptied(folder):
    """`folder`, made anew for this run; the run before's stays beside it as `NAME.before`, so
    that a test that failed and then passed when run again keeps its failure's screenshots."""
    before = folder.with_name(folder.name + ".before")
    shutil.rmtree(before, ignore_errors=True)
    if folder.exists():
        folder.rename(before)
    return folder


@pytest.fixture(scope="session")
def desktop(request, artifacts_root):
    name = request.param
    if name in _FAILED_TO_START:
        pytest.fail(f"{name} did not start: {_FAILED_TO_START[name]}")
    try:
        desk = registry.make_desktop(name, _emptied(artifacts_root / name))
    except BaseException as e:
        _FAILED_TO_START[name] = e
        raise
    yield desk
    desk.stop()


@pytest.fixture
def fresh_desktop(request, artifacts_root):
    name = request.param
    folder = _emptied(artifacts_root / f"{name}-{request.node.originalname}")
    desk = registry.make_desktop(name, folder)
    yield desk
    desk.stop()


@pytest.fixture
def icewm_factory(artifacts_root):
    """New icewm desktops (with extra preferences) for a test that needs more than one."""
    made = []

    def make(label, extra_prefs=""):
        desk = IceWM("icewm", artifacts_root / label)
        shutil.rmtree(desk.artifacts, ignore_errors=True)
        desk.artifacts.mkdir(parents=True)
        desk.extra_prefs = extra_prefs
        made.append(desk)
        desk.start()
        return desk

    yield make
    for desk in made:
        desk.stop()


# ---------------------------------------------------------------------------------------------
# The program


# ---------------------------------------------------------------------------------------------
# The program


@pytest.fixture
def app(request, program, desktop):
    """start(config=bytes or None, folder=None, env=None, prefix=()) -> App; all stopped at the end."""
    started = []
    name = re.sub(r"[^A-Za-z0-9_.-]+", "-", request.node.name)[:80]

    def start(config=None, folder=None, env=None, prefix=(), desk=None):
        desk = desk or desktop
        if folder is None:
            folder = pathlib.Path(tempfile.mkdtemp(prefix="app-", dir=desk.dir))
        folder = pathlib.Path(folder)
        folder.mkdir(parents=True, exist_ok=True)
        if config is not None:
            (folder / "config.ini").write_bytes(config)
        a = App(desk, program, folder, f"{name}-program-{len(started) + 1}.log", env=env, prefix=prefix)
        started.append(a)
        return a

    yield start
    for a in started:
        a.stop()
