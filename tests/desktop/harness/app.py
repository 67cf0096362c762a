"""The program driver: one run of the program, its windows, menus, tray icon and dialogs."""

import pathlib
import shutil
import subprocess

from harness.images import YELLOW, colours, count_colour, same_image
from harness.processes import stop_process
from harness.waiting import Timeout, poll, wait_until
from menu_entries import keys_to


class App:
    """One run of the program, started from its folder."""

    def __init__(self, desk, exe, folder, log, env=None, prefix=()):
        self.desk = desk
        self.folder = pathlib.Path(folder)
        self.log = log
        if not (self.folder / "countdown-timer").exists():
            shutil.copy2(exe, self.folder / "countdown-timer")
        env = dict(env or desk.env)
        if not desk.wayland:
            env["QT_QPA_PLATFORM"] = "xcb"
        self.proc = desk.spawn([*prefix, "./countdown-timer"], log, env=env, cwd=self.folder)
        self.pid = self.proc.pid
        self.main = None
        self.tray_before = None

    # --- the process
    @property
    def config(self):
        return self.folder / "config.ini"

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"the program did not end within {timeout} s")

    def stop(self):
        stop_process(self.proc)

    # --- windows
    @property
    def x(self):
        return self.desk.x

    def windows(self):
        return self.x.pids_windows(self.pid)

    def managed(self):
        """Shown top-level windows of the program that are not override-redirect."""
        out = []
        for w in self.windows():
            i = self.x.info(w)
            if i and i["viewable"] and not i["override"] and "countdown-timer" in self.x.wm_class(w):
                out.append(w)
        return out

    def wait_window(self, timeout=20):
        def shown():
            for w in self.managed():
                if self.desk.has_wm and not self.desk.wayland and self.x.prop(w, "WM_STATE") is None:
                    continue
                if self.x.title(w) in ("Set time", "Options", "设定时间", "选项"):
                    continue
                return w
            return None

        self.main = wait_until(shown, timeout, "the main window is shown")
        return self.main

    def geometry(self):
        i = self.x.info(self.main)
        return (i["x"], i["y"], i["w"], i["h"]) if i else None

    def title(self):
        return self.x.title(self.main)

    def center(self):
        x, y, w, h = self.geometry()
        return x + w // 2, y + h // 2

    def at(self, x, y):
        g = self.geometry()
        return g is not None and g[:2] == (x, y)

    def on_screen(self):
        g = self.geometry()
        if not g:
            return False
        x, y, w, h = g
        return x >= 0 and y >= 0 and x + w <= self.desk.width and y + h <= self.desk.height

    def hidden(self):
        return not any(w == self.main for w in self.managed())

    def image(self):
        return self.x.image(self.main)

    def drawn(self):
        img = self.image()
        return img is not None and count_colour(img, YELLOW) > 40

    # --- popups: the menu (override-redirect, tall, not a tool tip) and the balloon
    def popups(self):
        out = []
        for w in self.windows():
            i = self.x.info(w)
            if not i or not i["viewable"] or not i["override"] or i["h"] <= 100:
                continue
            if "_NET_WM_WINDOW_TYPE_TOOLTIP" in self.x.types(w):
                continue
            out.append(i)
        return out

    def balloons(self):
        out = []
        for w in self.windows():
            i = self.x.info(w)
            if i and i["viewable"] and i["override"] and i["w"] > 100 and i["h"] > 40 and \
                    "_NET_WM_WINDOW_TYPE_TOOLTIP" in self.x.types(w):
                out.append(w)
        return out

    def wait_menu(self, timeout=10):
        menu = wait_until(lambda: (self.popups() or [None])[0], timeout, "the menu is shown")
        # Drawn (and so holding the keyboard, which Qt takes before painting): two alike pictures.
        previous = [None]

        def settled():
            img = self.x.image(menu["id"])
            ok = img is not None and colours(img) >= 4 and same_image(img, previous[0])
            previous[0] = img
            return ok

        poll(settled, 3)
        return menu

    def no_menu(self):
        return not self.popups()

    def open_menu(self):
        """The menu from a right click on the digits; a click that opens no menu fails with what
        stood where it went."""
        cx, cy = self.center()
        self.desk.click(cx, cy, 3)
        return self.menu_after_click("digits-click-without-menu", lambda: (
            f"a right click at {cx},{cy} (the window now at {self.geometry()}"))

    def pick(self, entry):
        """Chooses the open menu's entry named `entry`: its object name ("N16") or its caption in any
        section of the program's language file ("Exit", "退出程序"); see menu_entries.keys_to."""
        language = self.folder / "language.ini"
        self.desk.key(*keys_to(entry, language.read_bytes() if language.exists() else None))
        wait_until(self.no_menu, 5, f"the menu closes after choosing {entry}")

    def menu_pick(self, caption):
        self.open_menu()
        self.pick(caption)

    def exit(self, timeout=10):
        """Exit through the window's menu; returns the exit status."""
        self.menu_pick("Exit")
        return self.wait_exit(timeout)

    def drag_to(self, x, y, steps=10):
        """Drags the window by the middle of its digits so its corner would go to x, y."""
        gx, gy, w, h = self.geometry()
        tx = min(max(x + w // 2, 0), self.desk.width - 1)  # the pointer stays on the screen
        ty = min(max(y + h // 2, 0), self.desk.height - 1)
        self.desk.drag(gx + w // 2, gy + h // 2, tx, ty, steps)

    # --- the tray icon (XEmbed)
    def settled_tray_icon(self):
        """The tray icon once it stands still: a tray lays its icons out again as one docks, and a
        click aimed at where an icon stood a moment ago misses it."""
        previous = [None]

        def settled():
            now = self.tray_icon()
            same = now is not None and previous[0] is not None and \
                (now["x"], now["y"], now["w"], now["h"]) == \
                (previous[0]["x"], previous[0]["y"], previous[0]["w"], previous[0]["h"])
            previous[0] = now
            return now if same else None
        return wait_until(settled, 5, "the tray icon, standing still")

    def click_tray_icon(self, button=1):
        """Clicks the middle of the tray icon, once it stands still, and returns the menu it opens;
        a click that opens no menu fails with what stood where it went."""
        icon = self.settled_tray_icon()
        x, y = icon["x"] + icon["w"] // 2, icon["y"] + icon["h"] // 2
        self.desk.click(x, y, button)
        return self.menu_after_click("tray-click-without-menu", lambda: (
            f"a click at {x},{y} on the tray icon {icon} (now {self.tray_icon()}"))

    def menu_after_click(self, shot, where):
        """The menu a click just opened; none within 10 s fails with `where()` the click went and
        what stands there now, the pointer, the program's windows on screen and a screenshot."""
        try:
            return self.wait_menu()
        except Timeout:
            self.desk.screenshot(shot)
            shown = [i for i in map(self.x.info, self.windows()) if i and i["viewable"]]
            raise Timeout(f"no menu within 10 s of {where()}, the pointer at {self.x.pointer()}); "
                          f"the program's windows on screen: {shown}") from None

    def tray_icon(self):
        for w in self.windows():
            if w == self.main or self.x.prop(w, "_XEMBED_INFO") is None or self.x.prop(w, "WM_STATE") is not None:
                continue
            p = self.x.parent(w)
            i = self.x.info(w)
            if p and p != self.x.root.id and i and i["viewable"] and i["w"] <= 96:
                return i
        return None

    def dialog(self, title):
        for w in self.managed():
            if self.x.title(w) == title:
                return w
        return None
