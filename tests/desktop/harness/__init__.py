"""What the desktop tests are built from, one module a job; tests import from here.

    waiting.py        wait_until, poll: polling for the expected state against a deadline
    profile.py        the program's ini files: read_ini, ini_value, config_text
    images.py         pictures: colours, count_colour, same_image, difference_count
    processes.py      stop_process, base_env, the process tree under /proc
    xwin.py           XWin: X window queries (titles, states, geometry, pixels)
    desktop.py        Desktop: what every desktop does, its flags (CAPABILITIES)
    registry.py       every desktop by name (NAME, NAME_two ...), make_desktop, needs(...)'s choice
    app.py            App: the program driver (windows, menus, tray icon, dialogs)
    notifications.py  NotifyWatch: the Notify calls on a desktop's bus
    walk.py           the whole walk a person takes (test_program.py, test_walk_deb.py)

A helper of one of these kinds goes into its module; the desktops themselves are one file each
under desktops/; pytest's fixtures and options are in conftest.py.
"""

from harness.app import App
from harness.desktop import SCREEN, TWO_MONITORS, Desktop
from harness.images import YELLOW, colours, count_colour, difference_count, same_image
from harness.notifications import NotifyWatch
from harness.processes import base_env, descendants, stop_process
from harness.profile import config_text, decode_line, ini_value, read_ini
from harness.waiting import Timeout, poll, wait_until
from harness.xwin import XWin

__all__ = ["App", "SCREEN", "TWO_MONITORS", "Desktop", "YELLOW", "colours", "count_colour", "difference_count",
           "same_image", "NotifyWatch", "base_env", "descendants", "stop_process", "config_text", "decode_line",
           "ini_value", "read_ini", "Timeout", "poll", "wait_until", "XWin"]
