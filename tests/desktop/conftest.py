"""Desktop tests: the real program on real desktops, each on its own display and session bus.

A desktop is a fixture (`desktop`, shared by the tests of one desktop; `fresh_desktop`, a new one
for a test that breaks it). The program is a fixture too (`app`): each start runs a copy of the
executable in a fresh folder, so its config.ini and language.ini land there. Everything started
is stopped by process id at teardown. Waits poll for the expected state against a deadline.

Options: --desktop NAME (repeatable; default all), --program PATH, --artifacts DIR, --build-dir DIR.
"""

import json
import os
import pathlib
import re
import select
import shutil
import signal
import subprocess
import sysconfig
import tempfile
import time

import pytest
from PIL import Image, ImageChops, ImageGrab
from Xlib import X
from Xlib import display as xdisplay
from Xlib import error as xerror

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent.parent
from menu_entries import keys_to  # noqa: E402
# Every desktop by name ("NAME_two" and "NAME_150" variants aside), each a subclass of Desktop that
# names itself (class Xfce(Desktop, kind="xfce", every_test=True)); a new desktop is one subclass,
# and its name in tests/desktop/CMakeLists.txt.
KINDS = {}
# The desktops an unmarked test runs on, in the order their classes are written.
DESKTOPS = []
SCREEN = (1280, 800)
POLL = 0.02
YELLOW = (255, 255, 0)  # the digits' colour in a fresh profile


def multiarch_lib():
    """Where Debian puts architecture-specific programs (xfconfd, xfce4-notifyd) on this machine."""
    return pathlib.Path("/usr/lib") / sysconfig.get_config_var("MULTIARCH")



# ---------------------------------------------------------------------------------------------
# Options, selection of desktops


def pytest_addoption(parser):
    group = parser.getgroup("desktop")
    group.addoption("--desktop", action="append", default=[], help="run on this desktop only (repeatable)")
    group.addoption("--program", default=os.environ.get("COUNTDOWN_TIMER", str(SOURCE / "build/program/countdown-timer")))
    group.addoption("--artifacts", default=str(SOURCE / "build/tests/desktop/artifacts"))
    group.addoption("--build-dir", default="", help="build folder with CPackConfig.cmake (for the .deb walk)")


def pytest_configure(config):
    config.addinivalue_line("markers", "desktops(*names): the desktops a test runs on (default: all)")


def _chosen(config, names):
    wanted = config.getoption("--desktop")
    if names is DESKTOPS:  # an unmarked test runs on GNOME's variants too when --desktop names them
        names = DESKTOPS + [n for n in wanted if n in KINDS and n not in DESKTOPS and n.startswith("gnome")]
    return [n for n in names if not wanted or n in wanted]


def pytest_generate_tests(metafunc):
    marker = metafunc.definition.get_closest_marker("desktops")
    names = list(marker.args) if marker else DESKTOPS
    names = _chosen(metafunc.config, names)
    if "desktop" in metafunc.fixturenames:
        metafunc.parametrize("desktop", names, indirect=True, scope="session")
    elif "fresh_desktop" in metafunc.fixturenames:
        metafunc.parametrize("fresh_desktop", names, indirect=True)


# ---------------------------------------------------------------------------------------------
# Waiting


class Timeout(AssertionError):
    pass


def wait_until(predicate, timeout=10.0, what="the expected state"):
    """Polls predicate until it returns a true value (returned); raises Timeout after timeout s."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = predicate()
        except (xerror.XError, xerror.DisplayError, xerror.ConnectionClosedError, OSError, ValueError):
            last = None
        if last:
            return last
        if time.monotonic() > deadline:
            raise Timeout(f"not within {timeout} s: {what}")
        time.sleep(POLL)


def poll(predicate, timeout):
    """As wait_until, but returns None instead of raising."""
    try:
        return wait_until(predicate, timeout)
    except Timeout:
        return None


# ---------------------------------------------------------------------------------------------
# The program's ini files: bytes, each line UTF-8 or else GB18030


def decode_line(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("gb18030", errors="replace")


def read_ini(path):
    """{section: {key: value}} of an ini file as the program writes it (CR LF, mixed encodings)."""
    sections = {}
    current = None
    path = pathlib.Path(path)
    if not path.exists():
        return sections
    for raw in path.read_bytes().split(b"\n"):
        line = decode_line(raw.rstrip(b"\r"))
        if line.startswith("[") and line.rstrip().endswith("]"):
            current = sections.setdefault(line.strip()[1:-1], {})
        elif current is not None and "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            current.setdefault(key.strip(), value.strip())
    return sections


def ini_value(path, section, key):
    return read_ini(path).get(section, {}).get(key)


def config_text(top=None, left=None, set_time=None, language="English", extra=""):
    """A config.ini to start with (CR LF lines); None leaves a value to the program."""
    lines = []
    if top is not None or left is not None:
        lines += ["[Position]", f"Top={top or 0}", f"Left={left or 0}"]
    if set_time:
        lines += ["[Time]", f"SetTime={set_time}"]
    if language:
        lines += ["[Language]", f"Select={language}"]
    return ("\r\n".join(lines) + "\r\n" + extra).encode("utf-8")


# ---------------------------------------------------------------------------------------------
# Pictures


def colours(image):
    return len(image.getcolors(1 << 20) or [])


def count_colour(image, rgb):
    return sum(n for n, c in (image.convert("RGB").getcolors(1 << 20) or []) if c == rgb)


def same_image(a, b):
    return a is not None and b is not None and a.size == b.size and ImageChops.difference(
        a.convert("RGB"), b.convert("RGB")).getbbox() is None


def difference_count(a, b):
    if a.size != b.size:
        return a.size[0] * a.size[1]
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).convert("L")
    return sum(1 for p in diff.getdata() if p)


# ---------------------------------------------------------------------------------------------
# Processes


def stop_process(proc, timeout=3.0):
    if proc.poll() is None:
        try:
            proc.send_signal(signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(5)


def base_env():
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                 "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE", "DESKTOP_SESSION", "XAUTHORITY",
                 "DBUS_SESSION_BUS_PID", "ICEWM_PRIVCFG", "GNOME_SETUP_DISPLAY", "XDG_SESSION_DESKTOP"):
        env.pop(name, None)
    env["PATH"] = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"
    # A system language of no section of language.ini: a first run speaks the default (Chinese)
    # whatever the machine's language; tests that want another choose it in config.ini.
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(name, None)
    env["LANG"] = "C.UTF-8"
    return env


# ---------------------------------------------------------------------------------------------
# X


def _own_extension_tables():
    """python-xlib keeps the extensions' event and error codes in tables shared by every
    connection; two servers numbering them differently (Xvfb, then XWayland) clash in them."""
    from Xlib.protocol import display as protocol_display
    from Xlib.protocol import event as xevent
    base_init = protocol_display.Display.__init__

    def init(self, *args, **kw):
        self.extension_major_opcodes = {}
        self.error_classes = xerror.xerror_class.copy()
        self.event_classes = xevent.event_class.copy()
        base_init(self, *args, **kw)

    protocol_display.Display.__init__ = init


_own_extension_tables()


class XWin:
    """Window facts through python-xlib; every call tolerates windows that have gone."""

    def __init__(self, name, auth=None):
        if auth:
            os.environ["XAUTHORITY"] = auth
        self.d = xdisplay.Display(name)
        self.d.set_error_handler(lambda *a: None)
        self.root = self.d.screen().root
        self._atoms = {}

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.d.intern_atom(name)
        return self._atoms[name]

    def atom_name(self, atom):
        try:
            return self.d.get_atom_name(atom)
        except xerror.XError:
            return str(atom)

    def win(self, wid):
        return self.d.create_resource_object("window", wid)

    def prop(self, wid, name, type_=X.AnyPropertyType):
        try:
            p = self.win(wid).get_full_property(self.atom(name), type_)
        except xerror.XError:
            return None
        return p.value if p is not None else None

    def prop_int(self, wid, name):
        v = self.prop(wid, name)
        return int(v[0]) if v is not None and len(v) else None

    def title(self, wid):
        v = self.prop(wid, "_NET_WM_NAME")
        if v is None:
            v = self.prop(wid, "WM_NAME")
        if v is None:
            return ""
        return v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v)

    def wm_class(self, wid):
        v = self.prop(wid, "WM_CLASS")
        return v.decode("latin-1").split("\0")[:2] if isinstance(v, bytes) else []

    def states(self, wid):
        v = self.prop(wid, "_NET_WM_STATE")
        return {self.atom_name(a) for a in v} if v is not None else set()

    def types(self, wid):
        v = self.prop(wid, "_NET_WM_WINDOW_TYPE")
        return {self.atom_name(a) for a in v} if v is not None else set()

    def tree(self, wid=None):
        wid = wid or self.root.id
        try:
            children = self.win(wid).query_tree().children
        except xerror.XError:
            return []
        out = []
        for c in children:
            out.append(c.id)
            out.extend(self.tree(c.id))
        return out

    def children(self, wid=None):
        """Children bottom to top (the stacking order of top-level windows when wid is the root)."""
        try:
            return [c.id for c in self.win(wid or self.root.id).query_tree().children]
        except xerror.XError:
            return []

    def parent(self, wid):
        try:
            return self.win(wid).query_tree().parent.id
        except (xerror.XError, AttributeError):
            return None

    def info(self, wid):
        """dict x, y (on the screen), w, h, viewable, override; None when gone."""
        try:
            w = self.win(wid)
            g = w.get_geometry()
            a = w.get_attributes()
            t = w.translate_coords(self.root, 0, 0)
        except (xerror.XError, AttributeError):
            return None
        return dict(id=wid, x=-t.x, y=-t.y, w=g.width, h=g.height,
                    viewable=a.map_state == X.IsViewable, override=bool(a.override_redirect))

    def frame(self, wid):
        """The top-level ancestor (the window manager's frame, or the window itself)."""
        while True:
            p = self.parent(wid)
            if p is None:
                return None
            if p == self.root.id:
                return wid
            wid = p

    def frame_extents(self, wid):
        v = self.prop(wid, "_NET_FRAME_EXTENTS")
        return list(v) if v is not None else None

    def pointer(self):
        p = self.root.query_pointer()
        return p.root_x, p.root_y

    def image(self, wid, box=None):
        """Pixels of a mapped window (its own contents), as RGB."""
        i = self.info(wid)
        if not i:
            return None
        x, y, w, h = box or (0, 0, i["w"], i["h"])
        try:
            raw = self.win(wid).get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        except xerror.XError:
            return None
        if len(raw.data) < w * h * 4:
            return None
        return Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")

    def pids_windows(self, pid):
        return [w for w in self.tree() if self.prop_int(w, "_NET_WM_PID") == pid]

    def find_by_name(self, name):
        return [w for w in self.tree() if self.title(w) == name]

    def selection_owner(self, name):
        try:
            return self.d.get_selection_owner(self.atom(name))
        except xerror.XError:
            return 0


# ---------------------------------------------------------------------------------------------
# Desktops


class Desktop:
    """One running desktop. Flags say what it offers; tests read them for what to expect."""

    has_wm = True
    has_tray = True
    has_notification_service = False
    has_tasklist = True
    clamps_moves = True
    keeps_above = True
    wayland = False

    def __init_subclass__(cls, kind=None, every_test=False, **kw):
        super().__init_subclass__(**kw)
        if kind:
            KINDS[kind] = cls
            if every_test:
                DESKTOPS.append(kind)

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

    # Monitors (x, y, width, height), the first primary; a "NAME_two" desktop has TWO_MONITORS.
    layout = [(0, 0) + SCREEN]
    xft_dpi = None  # a "NAME_150" desktop tells its programs 144 dpi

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
            self.pointer_to(x - 2 if x + 2 >= self.width else x + 2, y)
        self.pointer_to(x, y)
        if self.wayland:
            poll(lambda: self.x.pointer() == (x, y), 2)

    def press(self):
        """The left button down, where the pointer is."""
        self.xdotool("mousedown", 1)

    def release(self):
        self.xdotool("mouseup", 1)


class IceWM(Desktop, kind="icewm", every_test=True):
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


class Openbox(Desktop, kind="openbox", every_test=True):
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
        self.spawn(["dunst"], "dunst.log")
        wait_until(lambda: self.bus_has("org.freedesktop.Notifications"), 20, "dunst on the bus")


XFCE_PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="false"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=640;y=786"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="2"/>
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
"""


class Xfce(Desktop, kind="xfce", every_test=True):
    has_notification_service = True

    def start(self):
        super().start()
        conf = pathlib.Path(self.env["XDG_CONFIG_HOME"]) / "xfce4/xfconf/xfce-perchannel-xml"
        conf.mkdir(parents=True)
        (conf / "xfce4-panel.xml").write_text(XFCE_PANEL)
        self.env["XDG_CURRENT_DESKTOP"] = "XFCE"
        self.spawn([str(multiarch_lib() / "xfce4/xfconf/xfconfd")], "xfconfd.log")
        wait_until(lambda: self.bus_has("org.xfce.Xfconf"), 20, "xfconfd on the bus")
        self.spawn(["xfwm4", "--compositor=off", "--sm-client-disable"], "xfwm4.log")
        wait_until(self.wm_ready, 20, "xfwm4")
        self.tray_proc = self.spawn(["xfce4-panel", "--disable-wm-check", "--sm-client-disable"], "xfce4-panel.log")
        wait_until(lambda: self.bus_has("org.kde.StatusNotifierWatcher"), 30, "the panel's StatusNotifier host")
        self.spawn([str(multiarch_lib() / "xfce4/notifyd/xfce4-notifyd")], "xfce4-notifyd.log")
        wait_until(lambda: self.bus_has("org.freedesktop.Notifications"), 20, "xfce4-notifyd on the bus")
        self.panel_empty = wait_until(self._panel_settled, 20, "the panel is drawn")

    def _panel_strip(self):
        return ImageGrab.grab(bbox=(0, self.height - 40, self.width, self.height), xdisplay=self.display).convert("RGB")

    def _panel_settled(self):
        a = self._panel_strip()
        time.sleep(0.1)
        b = self._panel_strip()
        return b if colours(b) > 2 and same_image(a, b) else None

    def tray_icon_rect(self, app):
        return super().tray_icon_rect(app) or self.sni_icon_rect()

    def sni_icon_rect(self):
        """The StatusNotifier icon: the systray is the panel's first item, so the first run of
        columns that changed since the panel started (the task list, right of it, may change too)."""
        diff = ImageChops.difference(self._panel_strip(), self.panel_empty).convert("L")
        box = diff.getbbox()
        if not box:
            return None
        columns = [any(diff.getpixel((x, y)) for y in range(box[1], box[3])) for x in range(self.width)] + [False]
        x0 = columns.index(True, 10)  # left of it, the panel's handle
        x1 = x0
        while x1 < self.width and any(columns[x1:x1 + 4]):
            x1 += 1
        return x0, self.height - 40 + box[1], max(x1 - x0, box[3] - box[1]), box[3] - box[1]


class I3(Desktop, kind="i3", every_test=True):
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
            if p.name.isdigit() and _comm(p.name) == "i3bar":
                try:
                    environ = (p / "environ").read_bytes().split(b"\0")
                except OSError:
                    continue
                if f"DISPLAY={self.display}".encode() in environ:
                    return int(p.name)
        return None


class Bare(Desktop, kind="bare", every_test=True):
    has_wm = False
    has_tray = False
    has_tasklist = False
    clamps_moves = False
    keeps_above = False  # nobody raises a window that asks to stay above


class Gnome(Desktop, kind="gnome", every_test=True):
    """GNOME Shell 43 on Wayland, headless, in its own mount namespace; X clients via XWayland."""

    has_tray = False
    has_notification_service = True
    clamps_moves = True
    wayland = True
    extensions = ""
    # Screen pixels per pixel of Qt's (and of config.ini's Position). The layout stays physical:
    # the shell, XWayland, the pointer and screenshots all count screen pixels.
    scale = 1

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
            poll(lambda: not os.path.exists(f"/proc/{self.pid}") or _zombie(self.pid), 10)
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


class GnomeAppIndicator(Gnome, kind="gnome_appindicator", every_test=True):
    has_tray = True
    extensions = "'ubuntu-appindicators@ubuntu.com'"


class GnomeTwo(Gnome, kind="gnome_two"):
    """Two monitors, tops aligned; below the smaller B lies an area of no monitor."""

    layout = [(0, 0, 1280, 800), (1280, 0, 1024, 768)]


class GnomeScale2(Gnome, kind="gnome_scale2"):
    """One monitor at 200 %: 2560x1600 screen pixels, 1280x800 of Qt's (Xft.dpi 192)."""

    layout = [(0, 0, 2560, 1600)]
    scale = 2


class Weston(Desktop, kind="weston"):
    """weston, headless, with XWayland; the program runs as an X client there."""

    has_tray = False
    has_tasklist = False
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


def _comm(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def descendants(pid):
    """Process ids below pid (children, their children...)."""
    parents = {}
    for p in pathlib.Path("/proc").iterdir():
        if p.name.isdigit():
            try:
                ppid = int((p / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            parents.setdefault(ppid, []).append(int(p.name))
    out, todo = [], [pid]
    while todo:
        for c in parents.get(todo.pop(), []):
            out.append(c)
            todo.append(c)
    return out


def _zombie(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/stat").read_text().split(") ")[1].startswith("Z")
    except OSError:
        return True




TWO_MONITORS = [(0, 0, 1280, 800), (1280, 0, 1024, 768)]  # B smaller, its top on A's


def make_desktop(name, artifacts):
    """NAME, or NAME_two: an X desktop on two monitors of different sizes."""
    if name not in KINDS and name.endswith("_two"):
        desk = KINDS[name.removesuffix("_two")](name, artifacts)
        desk.layout = TWO_MONITORS
    elif name not in KINDS and name.endswith("_150"):
        desk = KINDS[name.removesuffix("_150")](name, artifacts)
        desk.xft_dpi = 144  # Qt scales by 1.5, as a desktop set to 150 % tells it
    else:
        desk = KINDS[name](name, artifacts)
    try:
        desk.start()
    except BaseException:
        desk.stop()
        raise
    return desk


@pytest.fixture(scope="session")
def artifacts_root(request):
    root = pathlib.Path(request.config.getoption("--artifacts"))
    root.mkdir(parents=True, exist_ok=True)
    return root


@pytest.fixture(scope="session")
def program(request):
    path = pathlib.Path(request.config.getoption("--program")).resolve()
    assert os.access(path, os.X_OK), f"not an executable: {path} (build it, or pass --program)"
    return path


_FAILED_TO_START = {}


@pytest.fixture(scope="session")
def desktop(request, artifacts_root):
    name = request.param
    if name in _FAILED_TO_START:
        pytest.fail(f"{name} did not start: {_FAILED_TO_START[name]}")
    shutil.rmtree(artifacts_root / name, ignore_errors=True)
    try:
        desk = make_desktop(name, artifacts_root / name)
    except BaseException as e:
        _FAILED_TO_START[name] = e
        raise
    yield desk
    desk.stop()


@pytest.fixture
def fresh_desktop(request, artifacts_root):
    name = request.param
    folder = artifacts_root / f"{name}-{request.node.originalname}"
    shutil.rmtree(folder, ignore_errors=True)
    desk = make_desktop(name, folder)
    yield desk
    desk.stop()


@pytest.fixture
def icewm_factory(artifacts_root):
    """New icewm desktops (with extra preferences) for a test that needs more than one."""
    made = []

    def make(label, extra_prefs=""):
        desk = IceWM("icewm", artifacts_root / label)
        shutil.rmtree(desk.artifacts, ignore_errors=True)
        desk.artifacts.mkdir(parents=True)
        desk.extra_prefs = extra_prefs
        made.append(desk)
        desk.start()
        return desk

    yield make
    for desk in made:
        desk.stop()


# ---------------------------------------------------------------------------------------------
# The program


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
        """The menu from a right click on the digits."""
        cx, cy = self.center()
        self.desk.click(cx, cy, 3)
        return self.wait_menu()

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
        try:
            return self.wait_menu()
        except Timeout:
            self.desk.screenshot("tray-click-without-menu")
            shown = [i for i in map(self.x.info, self.windows()) if i and i["viewable"]]
            raise Timeout(f"no menu within 10 s of a click at {x},{y} on the tray icon {icon} (now "
                          f"{self.tray_icon()}, the pointer at {self.x.pointer()}); the program's "
                          f"windows on screen: {shown}") from None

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


@pytest.fixture
def app(request, program, desktop):
    """start(config=bytes or None, folder=None, env=None, prefix=()) -> App; all stopped at the end."""
    started = []
    name = re.sub(r"[^A-Za-z0-9_.-]+", "-", request.node.name)[:80]

    def start(config=None, folder=None, env=None, prefix=(), desk=None):
        desk = desk or desktop
        if folder is None:
            folder = pathlib.Path(tempfile.mkdtemp(prefix="app-", dir=desk.dir))
        folder = pathlib.Path(folder)
        folder.mkdir(parents=True, exist_ok=True)
        if config is not None:
            (folder / "config.ini").write_bytes(config)
        a = App(desk, program, folder, f"{name}-program-{len(started) + 1}.log", env=env, prefix=prefix)
        started.append(a)
        return a

    yield start
    for a in started:
        a.stop()


class NotifyWatch:
    """Counts Notify calls on a session bus (dbus-monitor, started before they can come)."""

    def __init__(self, desk, label):
        self.desk = desk
        self.path = desk.artifacts / f"{label}-dbus-monitor.log"
        self.path.unlink(missing_ok=True)
        self.proc = desk.spawn(["dbus-monitor", "--session", "type='signal',member='NameAcquired'",
                                "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"],
                               self.path.name)
        wait_until(lambda: "NameAcquired" in self.text() or "member=" in self.text(), 10, "dbus-monitor listens")

    def text(self):
        try:
            return self.path.read_text(errors="replace")
        except OSError:
            return ""

    def count(self):
        # Only the calls to the service itself: GNOME's passes each on to the shell, as Notify too.
        return len(re.findall(r"destination=org.freedesktop.Notifications [^\n]*member=Notify\b", self.text()))

    def first_call(self):
        """(body, urgency) of the first Notify to the service; urgency None when not given."""
        text = self.text()
        m = re.search(r"destination=org.freedesktop.Notifications [^\n]*member=Notify\n(.*?)(?=\n(?:method|signal) |\Z)",
                      text, re.S)
        if not m:
            return None
        block = m.group(1)
        strings = re.findall(r'^\s*string "(.*?)"$', block, re.S | re.M)
        body = strings[3] if len(strings) > 3 else None
        u = re.search(r'string "urgency"\s*variant\s*(?:byte|u?int\d+) (\d+)', block)
        return body, int(u.group(1)) if u else None

    def stop(self):
        stop_process(self.proc)


# KWin lives in its own file; it builds on the classes above.
import kwin  # noqa: E402,F401
