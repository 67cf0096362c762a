"""Every desktop by name, and which of them a test runs on.

Each file under desktops/ holds one desktop: a subclass of Desktop that names itself,
`class Openbox(Desktop, kind="openbox", setups=("two",))`, and so lands here. Its setups are
the other ways it starts, each a desktop of its own named NAME_SETUP (openbox_two). CMake takes
the same list (list_desktops.py), so a new desktop is its file and nothing else.
"""

import importlib
import pkgutil

# The other ways a desktop starts (Desktop.set_up); "one" is one monitor at 100 %, the plain name.
SETUPS = {
    "one": "one monitor at 100 %",
    "two": "two monitors (of different sizes where the desktop allows)",
    "scale2": "one monitor at 200 %",
    "150": "one monitor at 150 % (Xft.dpi 144)",
}

_NAMES = {}  # name -> (class, setup), in the order the classes are registered


def register(cls, kind, setups):
    for setup in ("one", *setups):
        assert setup in SETUPS, f"{cls.__name__}: no setup {setup!r} (one of {', '.join(SETUPS)})"
        _NAMES[kind if setup == "one" else f"{kind}_{setup}"] = (cls, setup)


def load():
    """Imports every file of desktops/, each registering its desktop."""
    import desktops
    for module in sorted(pkgutil.iter_modules(desktops.__path__), key=lambda m: m.name):
        importlib.import_module(f"desktops.{module.name}")
    return _NAMES


def names(setups=None):
    """Every desktop's name, or those started in one of `setups`."""
    return [n for n, (cls, setup) in load().items() if setups is None or setup in setups]


def offering(capabilities, setups=("one",)):
    """The desktops started in one of `setups` whose class offers every capability."""
    return [n for n, (cls, setup) in load().items() if setup in setups and cls.offers(capabilities)]


def make_desktop(name, artifacts):
    """The desktop called `name`, started; stopped again if its start fails."""
    cls, setup = load()[name]
    desk = cls(name, artifacts)
    desk.set_up(setup)
    try:
        desk.start()
    except BaseException:
        desk.stop()
        raise
    return desk
