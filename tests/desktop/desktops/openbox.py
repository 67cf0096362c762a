"""openbox with trayer (an XEmbed tray) and dunst (notifications); does not keep a window it
moves on the screen."""

import subprocess

from harness.desktop import Desktop
from harness.waiting import wait_until


class Openbox(Desktop, kind="openbox", setups=("two",)):
    has_notification_service = True
    has_tasklist = False
    clamps_moves = False

    def start(self):
        super().start()
        self.spawn(["openbox", "--sm-disable"], "openbox.log")
        wait_until(self.wm_ready, 20, "openbox")
        self.tray_proc = self.spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                     "--height", "24", "--SetDockType", "true", "--SetPartialStrut", "true"],
                                    "trayer.log")
        wait_until(self.tray_ready, 20, "trayer's tray")
        # dunst's menu of a notice's actions (dunstctl context) asks dmenu for the choice: here a
        # stand-in that always chooses the timer's Restart.
        pick = self.artifacts / "dunst-pick-restart.sh"
        pick.write_text("#!/bin/sh\nexec grep -m1 -E 'Restart|重新开始'\n")
        pick.chmod(0o755)
        config = self.artifacts / "dunstrc"
        config.write_text(f'[global]\n    dmenu = "{pick}"\n')
        self.spawn(["dunst", "-config", str(config)], "dunst.log")
        wait_until(lambda: self.bus_has("org.freedesktop.Notifications"), 20, "dunst on the bus")

    def dunstctl(self, *arguments):
        """dunstctl's answer on this desktop's bus."""
        return subprocess.run(["dunstctl", *arguments], env=self.env, capture_output=True, text=True,
                              timeout=10).stdout.strip()
