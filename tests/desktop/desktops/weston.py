"""weston, headless, with XWayland: only that the window is drawn is checked (test_weston.py);
its headless XWayland has no pointer to drive."""

import os
import pathlib
import re
import shutil
import subprocess
import tempfile

from harness.desktop import Desktop
from harness.waiting import wait_until
from harness.xwin import XWin


class Weston(Desktop, kind="weston"):
    """weston, headless, with XWayland; the program runs as an X client there."""

    has_tray = False
    has_tasklist = False
    has_pointer = False
    can_unplug_monitor = False
    wayland = True

    def start(self):
        self.socket = f"wayland-cdt-{os.getpid()}"
        log = self.artifacts / "weston.log"
        self.spawn(["weston", "--backend=headless-backend.so", "--xwayland", f"--socket={self.socket}",
                    "--width=1280", "--height=800", "--idle-time=0", "--debug", "--use-pixman"], "weston.log")

        def display():
            m = re.search(r"xserver listening on display (:\d+)", log.read_text(errors="replace"))
            return m.group(1) if m else None

        self.display = wait_until(display, 30, "weston's XWayland display")
        self.env.update(DISPLAY=self.display, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland")
        self.x = wait_until(lambda: XWin(self.display), 30, "XWayland answers")

    def screenshot(self, name):
        """weston's own screen (weston-screenshooter, allowed by --debug)."""
        self.shots += 1
        path = self.artifacts / f"{self.shots:02d}-{name}.png"
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.dir))
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, capture_output=True, timeout=30)
        made = wait_until(lambda: list(folder.glob("*.png")), 10, "weston's screenshot")
        shutil.move(made[0], path)
        return path
