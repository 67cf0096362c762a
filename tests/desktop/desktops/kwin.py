"""KWin 5.27 on Wayland, headless, in a mount namespace of its own; the program runs through XWayland.

Window facts come from KWin scripts, whose print() lines land in KWin's log. The pointer and keys
come from fake_pointer.c, a client of KWin's fake-input protocol that stays connected for the
desktop's whole life: KWin ends a window move when the client holding the button goes away.
"""

import itertools
import json
import os
import pathlib
import select
import shutil
import signal
import subprocess
import threading

import dbus
from PIL import Image

from harness.desktop import Desktop
from harness.paths import HERE
from harness.processes import descendants, stop_process, zombie
from harness.waiting import poll, wait_until
from harness.xwin import XWin

PROTOCOL = "/usr/share/plasma-wayland-protocols/fake-input.xml"

# A private /tmp: KWin's X lock files and sockets are this desktop's own, and :0-:39 look taken so
# that XWayland lands on :40 or above. The work folder is bound back from the real /tmp (at /mnt).
NAMESPACE = r"""
mount --make-rprivate /
mount --bind /tmp /mnt
mount -t tmpfs -o mode=1777,size=4m kwin-tmp /tmp
mkdir -p "$HW" && mount --bind "/mnt/${HW#/tmp/}" "$HW"
mkdir -m 1777 /tmp/.X11-unix
for i in $(seq 0 39); do printf "%10d\n" 1 > /tmp/.X$i-lock; done
dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --fork
exec "$HW/kwin_wayland" "$@"
"""

# evdev codes of the keys tests type by name; anything else goes through xdotool.
KEYS = {"Escape": 1, "Return": 28, "Tab": 15, "space": 57, "Up": 103, "Down": 108, "Left": 105,
        "Right": 106, **{c: 16 + i for i, c in enumerate("qwertyuiop")},
        **{c: 30 + i for i, c in enumerate("asdfghjkl")}, **{c: 44 + i for i, c in enumerate("zxcvbnm")}}


def build_fake_pointer(folder):
    """Compiles fake_pointer.c with the protocol code wayland-scanner makes, all in folder."""
    for kind, out in (("client-header", "fake-input-client-protocol.h"), ("private-code", "fake-input.c")):
        subprocess.run(["wayland-scanner", kind, PROTOCOL, str(folder / out)], check=True, capture_output=True)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "wayland-client"], check=True,
                           capture_output=True, text=True).stdout.split()
    exe = folder / "fake_pointer"
    subprocess.run(["gcc", "-O2", f"-I{folder}", "-o", str(exe), str(HERE / "fake_pointer.c"),
                    str(folder / "fake-input.c"), *flags], check=True, capture_output=True)
    return exe


class FakePointer:
    """The running fake_pointer: one command a line, each answered once KWin has it."""

    def __init__(self, proc):
        self.proc = proc
        assert self._line(20) == "ready", "fake_pointer did not connect to KWin (see its log)"

    def _line(self, timeout):
        out = b""
        while not out.endswith(b"\n"):
            ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
            chunk = os.read(self.proc.stdout.fileno(), 256) if ready else b""
            if not chunk:
                return None
            out += chunk
        return out.decode().strip()

    def send(self, command, timeout=10):
        self.proc.stdin.write(f"{command}\n".encode())
        self.proc.stdin.flush()
        answer = self._line(timeout)
        assert answer == "ok", f"fake_pointer: {command!r} answered {answer!r}"


class Kwin(Desktop, kind="kwin", setups=("two",)):
    """kwin_wayland --virtual with XWayland: no panel, so no tray, task list or notifications."""

    has_tray = False
    has_notification_service = False
    has_tasklist = False
    can_unplug_monitor = False
    clamps_moves = False  # a window it moves may stand partly off the screen
    wayland = True
    layout = [(0, 0, 1280, 800)]  # what --width, --height and --output-count give: outputs left to right
    two_monitors = [(0, 0, 1280, 800), (1280, 0, 1280, 800)]  # kwin_two: KWin makes outputs of one size
    pid = None
    bus = None

    def start(self):
        self.socket = f"wayland-cdt-{os.getpid()}-{self.name}"
        self.log = self.artifacts / "kwin.log"
        self.queries = itertools.count(1)
        # A copy: the installed kwin_wayland has file capabilities that fail here; a copy has none.
        shutil.copy(shutil.which("kwin_wayland"), self.dir / "kwin_wayland")
        fake = build_fake_pointer(self.dir)
        # What a Plasma session sets: Qt takes its KDE theme then.
        self.env.update(DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.dir}/run/bus", WAYLAND_DISPLAY=self.socket,
                        XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE", KDE_FULL_SESSION="true",
                        KDE_SESSION_VERSION="5")
        self.pid = self._start_kwin()
        self.display = wait_until(self._xwayland_display, 30, "KWin's XWayland socket")
        self.env["DISPLAY"] = self.display
        self.x = wait_until(lambda: XWin(self.display), 30, "XWayland answers")
        self.bus = wait_until(self._connect_bus, 20, "KWin's session bus")
        self._monitors = wait_until(lambda: self.monitors() == self.layout and self.layout, 30, "KWin's outputs")
        self.width = max(x + w for x, y, w, h in self._monitors)
        self.height = max(y + h for x, y, w, h in self._monitors)
        self.fake = self._start_fake_pointer(fake)

    def _start_kwin(self):
        env = dict(self.env, HW=str(self.dir), KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                   KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1")
        args = ["--virtual", "--xwayland", "--socket", self.socket, "--width", "1280", "--height", "800",
                "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"]
        if len(self.layout) > 1:
            args += ["--output-count", str(len(self.layout))]
        with open(self.log, "ab") as log:
            # unshare and bash exec: the pid is KWin's own, the one nsenter joins.
            proc = subprocess.Popen(["unshare", "-m", "bash", "-c", NAMESPACE, "kwin", *args], env=env,
                                    stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc.pid

    def _xwayland_display(self):
        """The display on the command line of KWin's Xwayland (the sockets under /tmp are no
        sign: until the namespace is set up, that is the machine's /tmp)."""
        for pid in descendants(self.pid):
            args = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
            if args[0].endswith(b"/Xwayland") and len(args) > 1 and args[1].startswith(b":"):
                return args[1].decode()
        return None

    def _connect_bus(self):
        """A connection to the session bus once KWin's scripting answers there."""
        try:
            bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        except dbus.exceptions.DBusException:
            return None
        try:
            bus.get_object("org.kde.KWin", "/Scripting", introspect=False).isScriptLoaded(
                "none", dbus_interface="org.kde.kwin.Scripting")
            return bus
        except dbus.exceptions.DBusException:
            bus.close()
            return None

    def _start_fake_pointer(self, exe):
        logf = open(self.artifacts / "fake_pointer.log", "ab")
        proc = subprocess.Popen(self.wrap([str(exe)], self.dir), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=logf, env=self.env, bufsize=0)
        logf.close()
        self.procs.append(proc)
        return FakePointer(proc)

    # --- processes
    def wrap(self, args, cwd=None):
        if self.pid is None:
            return list(args)
        # nsenter opens --wd's folder before it enters: a folder the private /tmp hides still works.
        return ["nsenter", "-t", str(self.pid), "-m", f"--wd={cwd or os.getcwd()}", "--", *args]

    def stop(self):
        try:
            ns = os.readlink(f"/proc/{self.pid}/ns/mnt") if self.pid else None
        except OSError:
            ns = None
        for proc in reversed(self.procs):  # the programs, the pointer, KWin last
            stop_process(proc)
        self.procs.clear()
        if ns:
            self._end_namespace(ns)
        if self.bus:
            self.bus.close()
        super().stop()

    @staticmethod
    def _end_namespace(ns):
        """What KWin left in its namespace (the session bus, XWayland if it outlived KWin)."""
        def members():
            out = []
            for p in pathlib.Path("/proc").iterdir():
                try:
                    if p.name.isdigit() and os.readlink(p / "ns/mnt") == ns and not zombie(p.name):
                        out.append(int(p.name))
                except OSError:
                    pass
            return out

        for pid in members():
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        poll(lambda: not members(), 5)

    # --- KWin scripts
    def _kwin(self, path, interface):
        # Without introspection: dbus-python logs an error for every object not there yet.
        return dbus.Interface(self.bus.get_object("org.kde.KWin", path, introspect=False), interface)

    def query(self, expression, timeout=10):
        """The value of a JavaScript expression, evaluated by a KWin script and printed to KWin's log."""
        tag = f"cdt-q{next(self.queries)}"
        script = self.dir / f"{tag}.js"
        script.write_text(f'print("{tag} " + JSON.stringify({expression}));\n')
        start = self.log.stat().st_size
        scripting = self._kwin("/Scripting", "org.kde.kwin.Scripting")
        scripting.loadScript(str(script), tag, signature="ss")  # overloaded: name it
        try:
            scripting.start()
            line = wait_until(lambda: self._answer(start, tag), timeout, f"KWin's answer to {expression}")
        finally:
            scripting.unloadScript(tag)
            script.unlink()
        return json.loads(line)

    def _answer(self, start, tag):
        with open(self.log, "rb") as f:
            f.seek(start)
            text = f.read().decode(errors="replace")
        prefix = f"js: {tag} "
        return next((line[len(prefix):] for line in text.splitlines(keepends=True)
                     if line.startswith(prefix) and line.endswith("\n")), None)

    def windows(self):
        """dicts wid, title, x, y, w, h, above, skip_taskbar of KWin's windows, bottom to top."""
        rows = self.query("workspace.clientList().sort((a, b) => a.stackingOrder - b.stackingOrder).map(c => "
                          "[c.windowId, c.caption, c.x, c.y, c.width, c.height, c.keepAbove, c.skipTaskbar])")
        keys = ("wid", "title", "x", "y", "w", "h", "above", "skip_taskbar")
        return [dict(zip(keys, row)) for row in rows]

    def kwin_window(self, wid, title):
        """The window by its X id, else by its title."""
        found = self.windows()
        by_id = [w for w in found if w["wid"] == wid]
        return (by_id or [w for w in found if w["title"] == title] or [None])[0]

    def frame_rect(self, wid, title):
        w = self.kwin_window(wid, title)
        return (w["x"], w["y"], w["w"], w["h"]) if w else None

    def above_state(self, wid, title):
        w = self.kwin_window(wid, title)
        return bool(w and w["above"])

    def skip_taskbar(self, wid, title):
        w = self.kwin_window(wid, title)
        return bool(w and w["skip_taskbar"])

    def stacking_titles(self):
        return [w["title"] for w in self.windows()]

    def _areas(self, kind):
        return [tuple(r) for r in self.query(
            f"Array.from({{length: workspace.numScreens}}, (_, i) => workspace.clientArea(KWin.{kind}, i, 1))"
            ".map(r => [r.x, r.y, r.width, r.height])")]

    def monitors(self):
        """(x, y, w, h) of each output, in KWin's order."""
        return self._areas("ScreenArea")

    def work_areas(self):
        """(x, y, w, h) of each output's area for placing windows."""
        return self._areas("PlacementArea")

    def workarea(self):
        return self.work_areas()[0]

    def moving(self):
        """Whether KWin is moving a window for the pointer."""
        return self.query("workspace.clientList().some(c => c.move)")

    def cursor(self):
        return tuple(self.query("[workspace.cursorPos.x, workspace.cursorPos.y]"))

    # --- looking
    def screenshot(self, name):
        """KWin's own picture of every output (ScreenShot2, allowed by an environment variable)."""
        self.shots += 1
        path = self.artifacts / f"{self.shots:02d}-{name}.png"
        boxes = self.monitors()
        right, bottom = max(x + w for x, _, w, _ in boxes), max(y + h for _, y, _, h in boxes)
        r, w = os.pipe()
        data = []
        reader = threading.Thread(target=lambda: data.append(_read_all(r)))
        reader.start()
        try:
            shooter = self._kwin("/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2")
            info = shooter.CaptureArea(0, 0, right, bottom, {"native-resolution": True}, dbus.types.UnixFd(w),
                                       signature="iiuua{sv}h", timeout=30)
        finally:
            os.close(w)
            reader.join(30)
            os.close(r)
        size = (int(info["width"]), int(info["height"]))
        # QImage's 32-bit formats are B, G, R, A bytes in memory on this machine.
        Image.frombytes("RGBA", size, data[0], "raw", "BGRA", int(info["stride"])).convert("RGB").save(path)
        return path

    # --- driving
    def pointer_to(self, x, y):
        """Returns where the pointer ends: KWin keeps it on the outputs."""
        end = self._confined(x, y)
        self.fake.send(f"m {x} {y}")
        wait_until(lambda: self.x.pointer() == end or self.cursor() == end, 5, f"pointer at {end[0]},{end[1]}")
        return end

    def _confined(self, x, y):
        """KWin's rule: into the box around all outputs, then into the output the pointer was on."""
        def inside(m, px, py):
            return m[0] <= px < m[0] + m[2] and m[1] <= py < m[1] + m[3]

        def clamp(box, px, py):
            return min(max(px, box[0]), box[0] + box[2] - 1), min(max(py, box[1]), box[1] + box[3] - 1)

        x, y = clamp((0, 0, self.width, self.height), x, y)
        if any(inside(m, x, y) for m in self._monitors):
            return x, y
        px, py = self.cursor()
        return clamp(next((m for m in self._monitors if inside(m, px, py)), self._monitors[0]), x, y)

    def click(self, x, y, button=1):
        self.approach(x, y)
        self.press_apart(x, y)
        down, up = ("d", "u") if button == 1 else ("D", "U")
        self.fake.send(down)
        self.fake.send(up)

    def press(self):
        self.fake.send("d")
        # A window starting a move has KWin put the pointer back where the move began (the place
        # in _NET_WM_MOVERESIZE): motion sent before that would be undone. A press that starts no
        # move costs the second.
        poll(self.moving, 1)

    def release(self):
        self.fake.send("u")

    def key(self, *keys):
        """Keys through KWin, as a keyboard types them; combinations through xdotool."""
        if not all(k in KEYS for k in keys):
            return super().key(*keys)
        for k in keys:
            self.fake.send(f"k {KEYS[k]}")


def _read_all(fd):
    chunks = []
    while chunk := os.read(fd, 1 << 20):
        chunks.append(chunk)
    return b"".join(chunks)
