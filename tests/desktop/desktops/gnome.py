"""GNOME Shell 43 on Wayland, headless (gnome-up.sh), in its own mount namespace; the program
runs through XWayland. Eval answers what the shell knows; a Clutter virtual device is the pointer."""

import json
import os
import pathlib
import re
import signal
import subprocess

from harness.desktop import Desktop
from harness.paths import HERE
from harness.processes import stop_process, zombie
from harness.waiting import poll, wait_until
from harness.xwin import XWin


class Gnome(Desktop, kind="gnome", setups=("two", "scale2")):
    """GNOME Shell 43 on Wayland, headless, in its own mount namespace; X clients via XWayland."""

    has_tray = False
    has_notification_service = True
    clamps_moves = True
    can_unplug_monitor = False  # "unplugged" only by a new start with one monitor less
    wayland = True
    extensions = ""
    # gnome_two: two monitors, tops aligned; below the smaller B lies an area of no monitor.
    # gnome_scale2: one monitor at 200 %, 2560x1600 screen pixels, 1280x800 of Qt's (Xft.dpi 192).
    # The layout stays physical: the shell, XWayland, the pointer and screenshots all count
    # screen pixels.

    def start(self):
        self.socket = f"wayland-cdt-{os.getpid()}-{self.name}"
        sizes = " ".join(f"{w}x{h}" for x, y, w, h in self.layout)  # mutter puts them left to right
        r = subprocess.run([str(HERE / "gnome-up.sh"), str(self.dir), self.socket, self.extensions],
                           env=dict(self.env, GNOME_MONITORS=sizes, GNOME_SCALE=str(self.scale)),
                           capture_output=True, text=True, timeout=120)
        (self.artifacts / "gnome-up.log").write_text(r.stdout + r.stderr)
        assert r.returncode == 0 and r.stdout.strip(), f"GNOME Shell did not start: {r.stderr}"
        self.pid = int(r.stdout.strip().splitlines()[-1])
        env_line = (self.dir / "env").read_text().strip()
        for item in env_line.removeprefix("export ").split():
            k, v = item.split("=", 1)
            self.env[k] = v
        self.display = self.env["DISPLAY"]
        self.env.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        self.x = wait_until(lambda: XWin(self.display, self.env["XAUTHORITY"]), 20, "XWayland answers")
        self.eval("const { Clutter } = imports.gi; global.testPointer = Clutter.get_default_backend()"
                  ".get_default_seat().create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE); 1")
        # A banner (the shell's own "privileged user" notice, a time-up message) lies over the top
        # of the screen, above every window, until the pointer leaves it: clicks meant for a window
        # there would hit it. The tests read notifications from the bus and the message tray.
        self.eval("Main.messageTray.bannerBlocked = true; 1")
        self._monitors = self.monitors()
        self.width = max(x + w for x, y, w, h in self._monitors)
        self.height = max(y + h for x, y, w, h in self._monitors)

    def wrap(self, args, cwd=None):
        # nsenter starts in the shell's folder unless told otherwise.
        cwd = cwd or os.getcwd()
        self.reach(cwd)
        return ["nsenter", "-t", str(self.pid), "-m", f"--wd={cwd}", "--", *args]

    def reach(self, folder):
        """With two monitors the shell has a /tmp of its own (gnome-up.sh), the real one at /mnt
        there: a folder under /tmp that a client starts in or a screenshot goes to is bound in."""
        top = pathlib.Path(*pathlib.Path(folder).parts[:3])  # /tmp/NAME
        if len(self.layout) > 1 and top.parent == pathlib.Path("/tmp"):
            subprocess.run(["nsenter", "-t", str(self.pid), "-m", "--", "sh", "-c",
                            'mountpoint -q "$1" || { mkdir -p "$1" && mount --bind "/mnt/${1#/tmp/}" "$1"; }',
                            "sh", str(top)], check=True, capture_output=True, timeout=10)

    def stop(self):
        try:
            ns = os.readlink(f"/proc/{self.pid}/ns/mnt")
        except OSError:
            ns = None
        for proc in reversed(self.procs):
            stop_process(proc)
        self.procs.clear()
        try:
            os.kill(self.pid, signal.SIGTERM)
            poll(lambda: not os.path.exists(f"/proc/{self.pid}") or zombie(self.pid), 10)
        except ProcessLookupError:
            pass
        if ns:
            for p in pathlib.Path("/proc").iterdir():
                if p.name.isdigit():
                    try:
                        if os.readlink(p / "ns/mnt") == ns:
                            os.kill(int(p.name), signal.SIGTERM)
                    except OSError:
                        pass
        super().stop()

    def eval(self, js):
        r = subprocess.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                            "/org/gnome/Shell", "--method", "org.gnome.Shell.Eval", js],
                           env=self.env, capture_output=True, text=True, timeout=20)
        m = re.match(r"^\((true|false), '(.*)'\)$", r.stdout.strip(), re.S)
        assert m and m.group(1) == "true", f"Eval failed: {js}: {r.stdout} {r.stderr}"
        value = re.sub(r"\\(.)", r"\1", m.group(2))  # gdbus quotes ' and \\ in its answer
        return json.loads(value) if value.startswith('"') else value

    def screenshot(self, name):
        self.shots += 1
        path = self.artifacts / f"{self.shots:02d}-{name}.png"
        self.reach(self.artifacts)  # the shell writes it
        r = subprocess.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell.Screenshot", "--object-path",
                            "/org/gnome/Shell/Screenshot", "--method", "org.gnome.Shell.Screenshot.Screenshot",
                            "false", "false", str(path)], env=self.env, capture_output=True, text=True, timeout=30)
        assert "true" in r.stdout, r.stderr
        return path

    def windows(self):
        """(title, x, y, w, h, above, skip_taskbar) of the shell's windows, bottom to top."""
        text = self.eval('global.get_window_actors().map(a => { const w = a.meta_window, r = w.get_frame_rect(); '
                         'return [r.x, r.y, r.width, r.height, w.is_above(), w.is_skip_taskbar(), w.get_title()]'
                         '.join("|"); }).join("\\\\n")')
        out = []
        for line in text.splitlines():
            parts = line.split("|", 6)
            if len(parts) == 7:
                out.append((parts[6], int(parts[0]), int(parts[1]), int(parts[2]), int(parts[3]),
                            parts[4] == "true", parts[5] == "true"))
        return out

    def shell_window(self, title):
        return next((w for w in self.windows() if w[0] == title), None)

    def skip_taskbar(self, wid, title):
        w = self.shell_window(title)
        return bool(w and w[6])

    def above_state(self, wid, title):
        w = self.shell_window(title)
        return bool(w and w[5])

    def stacking_titles(self):
        return [w[0] for w in self.windows()]

    def frame_rect(self, wid, title):
        w = self.shell_window(title)
        return (w[1], w[2], w[3], w[4]) if w else None

    def workarea(self):
        v = self.eval("const r = Main.layoutManager.getWorkAreaForMonitor(0); [r.x, r.y, r.width, r.height].join(',')")
        return tuple(int(a) for a in v.split(","))

    def _rects(self, js):
        return [tuple(int(a) for a in r.split(",")) for r in self.eval(js).split(";") if r]

    def monitors(self):
        """(x, y, width, height) of each monitor in the shell's order (0 is the primary here)."""
        return self._rects("Main.layoutManager.monitors.map(m => [m.x, m.y, m.width, m.height].join(',')).join(';')")

    def work_areas(self):
        """Each monitor's work area: the primary's lacks the top bar."""
        return self._rects("Main.layoutManager.monitors.map(m => { const r = Main.layoutManager"
                           ".getWorkAreaForMonitor(m.index); return [r.x, r.y, r.width, r.height].join(','); })"
                           ".join(';')")

    def shell_pointer(self):
        v = self.eval("global.get_pointer().slice(0, 2).join(',')")
        return tuple(int(a) for a in v.split(","))

    def pointer_to(self, x, y):
        """Returns where the pointer ends: mutter stops a pointer sent outside every monitor at
        the edge of the monitor it was on (two monitors: never into the area below the smaller)."""
        def inside(m, px, py):
            return m[0] <= px < m[0] + m[2] and m[1] <= py < m[1] + m[3]

        if not any(inside(m, x, y) for m in self._monitors):
            px, py = self.shell_pointer()
            mx, my, mw, mh = next((m for m in self._monitors if inside(m, px, py)), self._monitors[0])
            end = (min(max(x, mx), mx + mw - 1), min(max(y, my), my + mh - 1))
        else:
            end = (x, y)
        self.eval(f"global.testPointer.notify_absolute_motion(GLib.get_monotonic_time(), {x}, {y}); 1")
        wait_until(lambda: self.shell_pointer() == end, 5, f"pointer at {end[0]},{end[1]}")
        return end

    def click(self, x, y, button=1):
        self.approach(x, y)
        self.press_apart(x, y)
        for state in ("PRESSED", "RELEASED"):
            self.eval("const { Clutter } = imports.gi; global.testPointer.notify_button(GLib.get_monotonic_time(), "
                      f"{button}, Clutter.ButtonState.{state}); 1")

    def press(self):
        self.eval("const { Clutter } = imports.gi; global.testPointer.notify_button(GLib.get_monotonic_time(), 1, "
                  "Clutter.ButtonState.PRESSED); 1")

    def release(self):
        self.eval("const { Clutter } = imports.gi; global.testPointer.notify_button(GLib.get_monotonic_time(), 1, "
                  "Clutter.ButtonState.RELEASED); 1")
        # A window move ends with the release, at its last place; until then (slow frames at
        # scale 2) the window may still stand a step behind the pointer and look settled.
        wait_until(lambda: self.eval("global.display.get_grab_op()") == "0", 5, "the shell ends the move")

    def tray_icon_rect(self, app):
        """The AppIndicator extension shows icons (SNI or XEmbed) as actors of the top bar."""
        text = self.eval(
            "Object.keys(Main.panel.statusArea).filter(k => k.startsWith('appindicator')).map(k => { "
            "const a = Main.panel.statusArea[k]; const [x, y] = a.get_transformed_position(); "
            "const [w, h] = a.get_transformed_size(); return [Math.round(x), Math.round(y), Math.round(w), "
            "Math.round(h)].join(','); }).join(';')")
        rects = [tuple(int(v) for v in r.split(",")) for r in text.split(";") if r]
        # Two while the icon of a program that ended a moment ago is still there: a click could
        # hit that one.
        return rects[0] if len(rects) == 1 else None

    def own_menus(self):
        text = self.eval(
            "Object.keys(Main.panel.statusArea).filter(k => k.startsWith('appindicator')).map(k => "
            "Main.panel.statusArea[k].menu).filter(m => m && m.isOpen).map(m => { "
            "const [x, y] = m.actor.get_transformed_position(); const [w, h] = m.actor.get_transformed_size(); "
            "return [x, y, w, h].map(Math.round).join(','); }).join(';')")
        return [dict(zip("xywh", map(int, r.split(",")))) for r in text.split(";") if r]

    def close_own_menus(self):
        if self.own_menus():
            self.escape_shell_menus()

    def take_the_tray_away(self):
        """The extension that hosts the tray is turned off."""
        self.eval("Main.extensionManager.disableExtension('ubuntu-appindicators@ubuntu.com'); 1")

    def within_top_limit(self, y):
        """mutter keeps a window below its top bar, where it can be grabbed."""
        return y >= self.workarea()[1]

    def escape_shell_menus(self):
        """Escape as the keyboard gives it: to a menu of the shell itself (the tray icon's), which
        xdotool's keys, typed into XWayland, never reach."""
        self.eval("const { Clutter } = imports.gi; if (!global.testKeyboard) global.testKeyboard = "
                  "Clutter.get_default_backend().get_default_seat().create_virtual_device("
                  "Clutter.InputDeviceType.KEYBOARD_DEVICE); for (const state of [Clutter.KeyState.PRESSED, "
                  "Clutter.KeyState.RELEASED]) global.testKeyboard.notify_keyval(GLib.get_monotonic_time(), "
                  "Clutter.KEY_Escape, state); 1")


class GnomeAppIndicator(Gnome, kind="gnome_appindicator"):
    has_tray = True
    extensions = "'ubuntu-appindicators@ubuntu.com'"
