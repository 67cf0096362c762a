"""The keys that choose an entry of the program's open context menu, found by its object name or
its caption in the language file, for the desktop tests and the benchmark alike."""

import pathlib
import re

# The language file the program carries and writes at a first run.
DEFAULT_LANGUAGE_FILE = (pathlib.Path(__file__).resolve().parent.parent.parent / "resources" /
                         "language.ini").read_bytes()

MENU_KEY = re.compile(r"^MainFm\.(\w+)\.Caption\s*=\s*'?(.*?)'?\s*$")


def menu_sections(data):
    """The menu's entries in each section of a language file, in the menu's order (a test of the
    program checks the file lists them so): {section: [(object name, caption)]}, "-" a separator."""
    sections, current = {}, None
    for raw in data.split(b"\n"):
        try:
            line = raw.rstrip(b"\r").decode("utf-8")
        except UnicodeDecodeError:  # each line in its own encoding, as the program reads them
            line = raw.rstrip(b"\r").decode("gb18030")
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], [])
        elif (found := MENU_KEY.match(line)) and current is not None:
            current.append(found.groups())
    return sections


def keys_to(entry, own_file=None):
    """The keys that choose `entry` (an object name such as "N16", or a caption of any section of
    the program's language file `own_file` or of the shipped one, "Exit", "退出程序") in the open
    menu, whatever language the menu speaks: it is counted to, with Down from none before Hide and
    with Up from none after it, since the keys pass over a disabled entry and Hide is disabled
    where there is no tray. Pause and Resume take one place between them: one of the two is
    always disabled, Pause while paused and Resume while counting. (Not by its mnemonic: the menu may speak a language the caption was
    not found in, as "Exit" chooses Exit from a Chinese menu.)"""
    shipped = menu_sections(DEFAULT_LANGUAGE_FILE)
    sections = [*shipped.values(), *(menu_sections(own_file).values() if own_file is not None else [])]
    # The entries in the menu's order, separators left out: the keys pass over them.
    names = [name for name, caption in shipped["English"] if caption != "-"]

    def named(name):
        return entry == name or any(entry in (caption, caption.replace("&", ""))
                                    for section in sections for key, caption in section if key == name)

    target = next(name for name in names if named(name))
    names.remove("N5")
    index = names.index("N4" if target == "N5" else target)
    hide = names.index("N13")
    if index > hide:
        return ["Up"] * (len(names) - index) + ["Return"]
    return ["Down"] * (index + 1) + ["Return"]
