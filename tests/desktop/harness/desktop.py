"""The desktop every desktop class builds on: an X server of its own (Xvfb), a session bus, and
the ways tests look at it and drive it. A desktop that differs overrides what differs, in its own
file under desktops/.
"""

import os
import pathlib
import re
import select
import shutil
import subprocess
import tempfile
import time

from PIL import ImageGrab
from Xlib import X

from harness.processes import base_env, stop_process
from harness.registry import register
from harness.waiting import poll, wait_until
from harness.xwin import XWin

SCREEN = (1280, 800)
TWO_MONITORS = [(0, 0, 1280, 800), (1280, 0, 1024, 768)]  # B smaller, its top on A's

# What a test asks for with needs(...): each the flag of Desktop that says it.
CAPABILITIES = {
    "wm": "has_wm",
    "tray": "has_tray",
    "separate_tray": "has_separate_tray",
    "notifications": "has_notification_service",
    "tasklist": "has_tasklist",
    "pointer": "has_pointer",
    "monitor_unplug": "can_unplug_monitor",
    "clamps_moves": "clamps_moves",
    "keeps_above": "keeps_above",
    "wayland": "wayland",
}


class Desktop:
    """One running desktop. Flags say what it offers; tests read them for what to expect, and
    needs(...) reads them to choose where a test runs (CAPABILITIES)."""

    has_wm = True
    has_tray = True
    has_separate_tray = True  # its tray can end while the window manager goes on
    has_notification_service = False
    has_tasklist = True
    has_pointer = True  # tests drive its pointer and keys (clicks, drags, menus)
    can_unplug_monitor = True  # a monitor can go while it runs (RandR monitors on Xvfb)
    clamps_moves = True
    keeps_above = True
    wayland = False
    scale = 1  # screen pixels per pixel of Qt's (and of config.ini's Position)

    # Monitors (x, y, width, height), the first primary; NAME_two starts with two_monitors.
    layout = [(0, 0) + SCREEN]
    two_monitors = TWO_MONITORS
    xft_dpi = None  # NAME_150 tells its programs 144 dpi

    def __init_subclass__(cls, kind=None, setups=(), **kw):
        """kind: the desktop's name; setups: the other ways it starts (SETUPS), each a desktop
        named NAME_SETUP. A subclass that names no kind is no desktop of its own."""
        super().__init_subclass__(**kw)
        if kind:
            register(cls, kind, setups)

    @classmethod
    def offers(cls, capabilities):
        unknown = [c for c in capabilities if c not in CAPABILITIES]
        assert not unknown, f"no capability {', '.join(unknown)} (one of {', '.join(CAPABILITIES)})"
        return all(getattr(cls, CAPABILITIES[c]) for c in capabilities)

    def set_up(self, setup):
        """Starts another way than on one monitor at 100 % (before start())."""
        if setup == "two":
            self.layout = list(self.two_monitors)
        elif setup == "150":
            self.xft_dpi = 144  # Qt scales by 1.5, as a desktop set to 150 % tells it
        elif setup == "scale2":
            self.layout = [(0, 0, 2 * SCREEN[0], 2 * SCREEN[1])]
            self.scale = 2

    def __init__(self, name, artifacts):
        self.name = name
        self.artifacts = pathlib.Path(artifacts)
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix=f"cdt-{name}-"))
        self.procs = []
        self.env = base_env()
        home = self.dir / "home"
        (home / ".config").mkdir(parents=True)
        runtime = self.dir / "run"
        runtime.mkdir(mode=0o700)
        self.env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                        XDG_CACHE_HOME=str(home / ".cache"), XDG_DATA_HOME=str(home / ".local/share"),
                        XDG_RUNTIME_DIR=str(runtime))
        self.display = None
        self.x = None
        self.width, self.height = SCREEN
        self.shots = 0

    # --- processes
    def wrap(self, args, cwd=None):
        return list(args)

    def spawn(self, args, log, env=None, cwd=None, **kw):
        logf = open(self.artifacts / log, "ab")
        proc = subprocess.Popen(self.wrap(args, cwd), stdout=logf, stderr=subprocess.STDOUT,
                                env=env or self.env, cwd=cwd, **kw)
        logf.close()
        self.procs.append(proc)
        return proc

    def run(self, args, timeout=20, check=True, **kw):
        return subprocess.run(self.wrap(args), env=self.env, capture_output=True, text=True,
                              timeout=timeout, check=check, **kw)

    def stop(self):
        for proc in reversed(self.procs):
            stop_process(proc)
        self.procs.clear()
        if self.x:
            try:
                self.x.d.close()
            except Exception:
                pass
        shutil.rmtree(self.dir, ignore_errors=True)

    # --- start
    def start_xvfb(self):
        self.width = max(x + w for x, y, w, h in self.layout)
        self.height = max(y + h for x, y, w, h in self.layout)
        r, w = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(w,), stdout=open(self.artifacts / "xvfb.log", "ab"), stderr=subprocess.STDOUT,
            env=self.env)
        self.procs.append(proc)
        os.close(w)
        data = b""
        deadline = time.monotonic() + 30
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([r], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                break
            chunk = os.read(r, 64)
            if not chunk:
                break
            data += chunk
        os.close(r)
        assert data.strip(), f"Xvfb did not start (xvfb.log in {self.artifacts})"
        self.display = ":" + data.decode().strip()
        self.env["DISPLAY"] = self.display
        self.x = wait_until(lambda: XWin(self.display), 20, f"Xvfb on {self.display} answers")
        self.set_monitors()
        if self.xft_dpi:
            subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {self.xft_dpi}\n", text=True,
                           env=self.env, check=True, timeout=20)

    def set_monitors(self, first=0):
        """RandR 1.5 monitors on Xvfb's one screen, before the window manager reads its heads: the
        first takes Xvfb's output (the primary), the others none. Physical sizes at 96 dpi. From
        `first` on: the monitors before it are there (one plugged back in)."""
        if len(self.layout) < 2:
            return
        for i, (x, y, w, h) in enumerate(self.layout):
            if i < first:
                continue
            mm = f"{w}/{round(w * 25.4 / 96)}x{h}/{round(h * 25.4 / 96)}+{x}+{y}"
            self.run(["xrandr", "--setmonitor", f"Mon{'AB'[i]}", mm, "screen" if i == 0 else "none"])
        wait_until(lambda: len(self.monitors()) == len(self.layout), 10, "xrandr's monitors")

    def unplug_last_monitor(self):
        """The last monitor goes; the root keeps its size, as when a monitor is removed."""
        self.run(["xrandr", "--delmonitor", f"Mon{'AB'[len(self.layout) - 1]}"])
        self.layout = self.layout[:-1]
        wait_until(lambda: len(self.monitors()) == len(self.layout), 10, "one monitor less")

    def start_bus(self):
        address = f"unix:path={self.dir}/bus"
        self.spawn(["dbus-daemon", "--session", "--nofork", f"--address={address}"], "dbus.log")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        wait_until(lambda: (self.dir / "bus").exists(), 10, "the session bus")

    def bus_has(self, name):
        r = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                            "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name],
                           env=self.env, capture_output=True, text=True, timeout=10)
        return "true" in r.stdout

    def wm_ready(self):
        v = self.x.prop(self.x.root.id, "_NET_SUPPORTING_WM_CHECK")
        return v is not None and len(v) > 0

    def tray_ready(self):
        return self.x.selection_owner("_NET_SYSTEM_TRAY_S0") not in (0, None) and \
            self.x.selection_owner("_NET_SYSTEM_TRAY_S0") != X.NONE

    def start(self):
        self.start_xvfb()
        self.start_bus()

    # --- looking
    def screenshot(self, name):
        self.shots += 1
        path = self.artifacts / f"{self.shots:02d}-{name}.png"
        ImageGrab.grab(xdisplay=self.display).save(path)
        return path

    def workarea(self):
        v = self.x.prop(self.x.root.id, "_NET_WORKAREA")
        if v is not None and len(v) >= 4:
            return tuple(int(a) for a in v[:4])
        return (0, 0, self.width, self.height)

    def monitors(self):
        """(x, y, width, height) of each monitor as X lists them, the primary first."""
        out = self.run(["xrandr", "--listmonitors"]).stdout
        found = re.findall(r"^\s*\d+: \S+ (\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)", out, re.M)
        return [(int(x), int(y), int(w), int(h)) for w, h, x, y in found]

    def work_areas(self):
        """Each monitor's part of the desktop's work area."""
        ax, ay, aw, ah = self.workarea()
        out = []
        for x, y, w, h in self.monitors():
            left, top = max(x, ax), max(y, ay)
            out.append((left, top, min(x + w, ax + aw) - left, min(y + h, ay + ah) - top))
        return out

    def focused_title(self):
        """Title of the window that has the keyboard (X's input focus), "" for none or the root."""
        focus = self.x.d.get_input_focus().focus
        wid = focus if isinstance(focus, int) else focus.id
        if wid in (X.NONE, X.PointerRoot, self.x.root.id):
            return ""
        while wid and wid != self.x.root.id:  # the client itself, a child of it, or its frame
            for w in [wid] + self.x.tree(wid):
                if self.x.title(w):
                    return self.x.title(w)
            wid = self.x.parent(wid)
        return ""

    def skip_taskbar(self, wid, title):
        return "_NET_WM_STATE_SKIP_TASKBAR" in self.x.states(wid)

    def above_state(self, wid, title):
        return "_NET_WM_STATE_ABOVE" in self.x.states(wid)

    def stacking_titles(self):
        """Titles of top-level windows, bottom to top."""
        out = []
        for f in self.x.children():
            i = self.x.info(f)
            if not i or not i["viewable"]:
                continue
            inside = [f] + self.x.tree(f)
            clients = [w for w in inside if self.x.prop(w, "WM_STATE") is not None] or inside
            out.append(next((t for t in map(self.x.title, clients) if t), ""))
        return out

    def frame_rect(self, wid, title):
        f = self.x.frame(wid)
        i = self.x.info(f) if f else None
        return (i["x"], i["y"], i["w"], i["h"]) if i else None

    # --- driving
    # --- the tray and the desktop's own menus (a desktop that differs overrides these)
    def tray_icon_rect(self, app):
        """x, y, w, h of the program's tray icon on the screen (XEmbed, in an X tray), or None."""
        icon = app.tray_icon()
        return (icon["x"], icon["y"], icon["w"], icon["h"]) if icon else None

    def own_menus(self):
        """Menus of the desktop itself (a panel's menu for an SNI icon): override-redirect, tall."""
        out = []
        for w in self.x.children():
            i = self.x.info(w)
            if i and i["viewable"] and i["override"] and i["h"] > 60 and i["w"] > 50 and \
                    i["w"] < self.width // 2:
                out.append(i)
        return out

    def close_own_menus(self):
        """Closes a menu of the desktop's own that the Escape typed with xdotool did not reach."""

    def take_the_tray_away(self):
        """Ends whatever holds the tray, as a panel that crashes or is removed."""
        self.tray_proc.terminate()
        self.tray_proc.wait(10)

    def within_top_limit(self, y):
        """Whether a window standing at `y` (screen pixels) after a drag past the top edge is where
        this desktop keeps it: no limit of its own but the screen."""
        return True

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                              timeout=20)

    def pointer_to(self, x, y):
        if self.x.pointer() == (x, y):
            return
        self.xdotool("mousemove", x, y)
        wait_until(lambda: self.x.pointer() == (x, y), 5, f"pointer at {x},{y}")

    DOUBLE_CLICK = 0.45  # s; Qt's double-click interval is 400 ms
    _last_press = None  # (x, y, when) of the last press the test made

    def press_apart(self, x, y):
        """Two presses at one spot within the double-click interval are a double-click, which Qt
        delivers as no press at all to a window that a menu opened from in between. A person
        clicking twice means two clicks: the second waits out the interval."""
        last = self._last_press
        if last and abs(last[0] - x) <= 4 and abs(last[1] - y) <= 4:
            remaining = self.DOUBLE_CLICK - (time.monotonic() - last[2])
            if remaining > 0:
                time.sleep(remaining)
        self._last_press = (x, y, time.monotonic())

    def click(self, x, y, button=1):
        self.pointer_to(x, y)
        self.press_apart(x, y)
        self.xdotool("click", button)

    def key(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)

    def drag(self, fx, fy, tx, ty, steps=10, release=True, follow=None):
        """Presses the left button at fx, fy, moves to tx, ty in steps, lets go."""
        self.approach(fx, fy)
        self.press_apart(fx, fy)
        self.press()
        for i in range(1, steps + 1):
            self.pointer_to(fx + (tx - fx) * i // steps, fy + (ty - fy) * i // steps)
            if follow:
                poll(follow, 0.5)
        if release:
            self.release()

    def approach(self, x, y):
        """The pointer onto x, y before a press. On a compositor it comes from beside, as a hand
        brings it: mutter tells a window mapped under a pointer that has not moved since nothing
        of it. Over an X window the press then waits until XWayland has the pointer there too; a
        press sent before goes to nobody."""
        if self.wayland:
            aside = (x - 2 if x + 2 >= self.width else x + 2, y)
            # XWayland still telling the spot from an earlier click there proves nothing: it must
            # be seen to follow the pointer aside first.
            stale = self.x.pointer() == (x, y)
            self.pointer_to(*aside)
            if stale:
                poll(lambda: self.x.pointer() == aside, 2)
        self.pointer_to(x, y)
        if self.wayland:
            poll(lambda: self.x.pointer() == (x, y), 2)

    def press(self):
        """The left button down, where the pointer is."""
        self.xdotool("mousedown", 1)

    def release(self):
        self.xdotool("mouseup", 1)
