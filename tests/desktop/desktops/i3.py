"""i3 with i3bar's XEmbed tray: tiling; floats transient and fixed-size windows, places a window
by its own rules and enforces a minimum floating size."""

import os
import pathlib
import signal

from harness.desktop import Desktop
from harness.processes import comm
from harness.waiting import wait_until


class I3(Desktop, kind="i3", setups=("two",)):
    has_tasklist = False

    def start(self):
        super().start()
        conf = self.dir / "i3.conf"
        conf.write_text("# i3 config file (v4)\nfont pango:DejaVu Sans 10\n"
                        "bar {\n  position bottom\n}\n")
        self.wm = self.spawn(["i3", "-c", str(conf)], "i3.log")
        wait_until(lambda: self.wm_ready() and self.tray_ready(), 30, "i3 and its bar's tray")
        self.tray_proc = None  # i3's own child, i3bar: tray_pid() finds it

    def take_the_tray_away(self):
        pid = self.tray_pid()
        assert pid, "no i3bar"
        os.kill(pid, signal.SIGTERM)

    def tray_pid(self):
        """i3bar: i3 starts it detached, so it is found by its name and this desktop's display."""
        for p in pathlib.Path("/proc").iterdir():
            if p.name.isdigit() and comm(p.name) == "i3bar":
                try:
                    environ = (p / "environ").read_bytes().split(b"\0")
                except OSError:
                    continue
                if f"DISPLAY={self.display}".encode() in environ:
                    return int(p.name)
        return None
