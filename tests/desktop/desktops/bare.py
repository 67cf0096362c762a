"""A bare X server, no window manager: nobody honours _NET_WM_STATE; Qt's own move fallback."""

from harness.desktop import Desktop


class Bare(Desktop, kind="bare", setups=("two",)):
    has_wm = False
    has_tray = False
    has_tasklist = False
    clamps_moves = False
    keeps_above = False  # nobody raises a window that asks to stay above
