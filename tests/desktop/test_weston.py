"""weston + XWayland: the program shows its window there, as an X client."""

import pytest
from PIL import Image

from harness import YELLOW, config_text, count_colour, poll


@pytest.mark.desktops("weston")
def test_window_shown_on_westons_screen(desktop, app):
    a = app(config=config_text(top=100, left=100))
    a.wait_window()

    def on_screen():
        with Image.open(desktop.screenshot("screen")) as shot:
            return count_colour(shot, YELLOW) > 40

    # weston's xwayland pointer cannot be driven from outside: what is checked is what it shows.
    shown = poll(on_screen, 15)
    assert shown, f"the window is mapped at {a.geometry()} but weston's screen does not show its digits"
