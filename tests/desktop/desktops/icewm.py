"""icewm with its taskbar and XEmbed tray; keeps windows in the work area itself. The program's
in-depth tests run here (test_program.py)."""

from harness.desktop import Desktop
from harness.waiting import wait_until


class IceWM(Desktop, kind="icewm", setups=("two", "150")):
    has_separate_tray = False  # the tray is icewm's own taskbar

    def start(self):
        super().start()
        prefs = self.dir / "icewm"
        prefs.mkdir()
        (prefs / "preferences").write_text(
            "ShowTaskBar=1\nTaskBarShowTray=1\nTaskBarShowClock=0\nTaskBarShowStartMenu=0\n"
            "TaskBarShowWorkspaces=0\nShowWorkspaceStatus=0\n" + getattr(self, "extra_prefs", ""))
        self.env["ICEWM_PRIVCFG"] = str(prefs)
        self.wm = self.spawn(["icewm"], "icewm.log")
        wait_until(lambda: self.wm_ready() and self.x.find_by_name("SystemTray")
                   and self.x.find_by_name("TaskPane"), 20, "icewm's taskbar and tray")
        self.taskpane = self.x.find_by_name("TaskPane")[0]
        self.tray_area = self.x.find_by_name("SystemTray")[0]
        self.tray_proc = self.wm

    def taskbar_buttons(self):
        return len(self.x.children(self.taskpane))
