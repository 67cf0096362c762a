"""The Windows program as shipped, run under Wine in a Wine desktop on Xvfb.

Each test runs a fresh copy of the deployed folder (the .exe, its DLLs and plugins) in a Wine
desktop of its own, with no WINEPATH: a DLL missing from the folder fails the start. What the
window system knows (classes, styles, places, titles) is asked of it through winprobe.exe; what a
person sees is taken as screenshots. Waits poll for the expected state against a deadline.

Options: --program-dir DIR (the deployed folder), --installer PATH, --winprobe PATH, --artifacts DIR.
WINEPREFIX comes from the environment (scripts/test-windows.sh makes one).
"""

import os
import pathlib
import shutil
import subprocess
import time

import pytest
from PIL import Image, ImageChops, ImageGrab

SCREEN = (1280, 800)
POLL = 0.05


def pytest_addoption(parser):
    parser.addoption("--program-dir", required=True)
    parser.addoption("--winprobe", required=True)
    parser.addoption("--installer", required=True)
    parser.addoption("--artifacts", default="artifacts")


class Timeout(AssertionError):
    pass


def wait_until(predicate, timeout=30.0, what="the expected state"):
    """Polls predicate until it returns a true value (returned); raises Timeout after timeout s."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"not within {timeout} s: {what}")
        time.sleep(POLL)


class Window:
    """One line of winprobe's answer."""

    def __init__(self, line):
        fields = line.split("\t")
        self.hwnd, self.parent = fields[0], fields[1]
        self.visible = fields[2] == "1"
        self.foreground = fields[3] != "0"
        self.focused = fields[3] == "2"  # keys typed now reach it
        self.cls = fields[4]
        self.style, self.exstyle = int(fields[5], 16), int(fields[6], 16)
        left, top, right, bottom = (int(v) for v in fields[7].split(","))
        self.rect = (left, top, right, bottom)
        self.title = fields[8] if len(fields) > 8 else ""
        self.text = fields[9].replace("\\n", "\n").replace("\\t", "\t") if len(fields) > 9 else ""  # a message box's

    @property
    def size(self):
        return (self.rect[2] - self.rect[0], self.rect[3] - self.rect[1])

    def __repr__(self):
        return f"<{self.cls} {self.title!r} {self.rect} ex={self.exstyle:08x} visible={self.visible}>"


@pytest.fixture(scope="session")
def xvfb(tmp_path_factory):
    """A bare X server; the Wine desktop is the only window on it."""
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as answer:
        display = ":" + answer.readline().strip()
    yield display
    server.terminate()
    server.wait(10)


class WineProgram:
    """The program started from its own copy of the deployed folder in a Wine desktop."""

    def __init__(self, request, display, folder, artifacts):
        self.display = display
        self.folder = folder
        self.artifacts = artifacts
        self.probe = pathlib.Path(request.config.getoption("--winprobe"))
        self.env = dict(os.environ, DISPLAY=display, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("WINEPATH", None)
        self.env.pop("QT_PLUGIN_PATH", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.process = None
        self.shots = 0

    def start(self, *arguments, launcher=()):
        exe = "Z:" + str(self.folder / "countdown-timer.exe").replace("/", "\\")
        log = open(self.artifacts / "wine.log", "ab")
        self.process = subprocess.Popen(
            ["wine", "explorer", f"/desktop=timer,{SCREEN[0]}x{SCREEN[1]}", *launcher, exe, *arguments],
            env=self.env, stdout=log, stderr=log)
        # Until the desktop is up, a probe would make a desktop of its own.
        wait_until(self.desktop_is_up, 60, "Wine's desktop")
        return self

    def start_as_shortcut(self, *arguments):
        """Started as from a shortcut: no console, no standard handles (through winprobe)."""
        return self.start(*arguments, launcher=(self.windows_path(self.probe), "shortcut"))

    @staticmethod
    def windows_path(path):
        return "Z:" + str(path.resolve()).replace("/", "\\")

    def desktop_is_up(self):
        out = subprocess.run(["xdotool", "search", "--name", "Wine desktop"], env=self.env,
                             capture_output=True, timeout=30)
        return out.returncode == 0 and out.stdout.strip()

    def windows(self):
        """Every top-level window, and the taskbar's children, as the window system lists them."""
        text = self.run_probe().stdout.decode("utf-8", errors="replace")
        return [Window(line) for line in text.splitlines() if line.count("\t") >= 7]

    def qt_windows(self):
        """The program's visible Qt windows: the timer, its menus and dialogs."""
        return [w for w in self.windows() if w.cls.startswith("Qt") and "QWindow" in w.cls and w.visible]

    def menus(self):
        return [w for w in self.qt_windows() if "Popup" in w.cls]

    def main_window(self):
        """The timer's own window: Qt's tool window, visible."""
        tools = [w for w in self.qt_windows() if "Tool" in w.cls]
        return tools[0] if tools else None

    def screenshot(self, name):
        self.shots += 1
        image = ImageGrab.grab(xdisplay=self.display)
        image.save(self.artifacts / f"{self.shots:02d}-{name}.png")
        return image

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *[str(a) for a in arguments]], env=self.env, check=True, timeout=30)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def keys(self, *names):
        self.xdotool("key", "--delay", "60", *names)

    def type(self, text):
        self.xdotool("type", "--delay", "60", text)

    def send_end_session(self):
        self.run_probe("endsession")

    def run_probe(self, *arguments):
        """winprobe.exe in the program's Wine desktop: windows are listed per desktop."""
        return subprocess.run(["wine", "explorer", "/desktop=timer", self.windows_path(self.probe), *arguments],
                              env=self.env, capture_output=True, timeout=60)

    def tray_icon(self):
        """The centre of the tray icon: the only thing drawn at the right end of Wine's taskbar."""
        taskbar = [w for w in self.windows() if w.cls == "Shell_TrayWnd" and w.visible]
        if not taskbar:
            return None
        left, top, right, bottom = taskbar[0].rect
        strip = ImageGrab.grab(xdisplay=self.display).convert("RGB").crop((right - 64, top, right, bottom))
        background = strip.getpixel((0, (bottom - top) // 2))
        mask = Image.new("1", strip.size)
        mask.putdata([pixel != background for pixel in strip.getdata()])
        box = mask.getbbox()
        if not box:
            return None
        return (right - 64 + (box[0] + box[2]) // 2, top + (box[1] + box[3]) // 2)

    def region(self, rect):
        return ImageGrab.grab(xdisplay=self.display).crop(rect)

    def stop(self):
        subprocess.run(["wineserver", "--kill"], env=self.env, timeout=60)
        if self.process:
            self.process.wait(30)


@pytest.fixture
def program_folder(request, tmp_path):
    """A fresh copy of the deployed folder, as a user unpacks the zip."""
    folder = tmp_path / "countdown-timer"
    shutil.copytree(request.config.getoption("--program-dir"), folder)
    return folder


@pytest.fixture
def wine_program(request, xvfb, program_folder):
    artifacts = pathlib.Path(request.config.getoption("--artifacts")) / request.node.name
    shutil.rmtree(artifacts, ignore_errors=True)
    artifacts.mkdir(parents=True)
    program = WineProgram(request, xvfb, program_folder, artifacts)
    yield program
    if program.process:
        program.screenshot("last")  # what the screen showed when the test ended
    program.stop()
    for name in ("config.ini", "language.ini"):
        if (program_folder / name).exists():
            shutil.copy(program_folder / name, artifacts / name)


def differs(a, b):
    return ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getbbox() is not None


@pytest.fixture
def installer_env(request, xvfb):
    """Wine's environment for running the installer, and the installer's Windows path."""
    env = dict(os.environ, DISPLAY=xvfb, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    setup = "Z:" + str(pathlib.Path(request.config.getoption("--installer")).resolve()).replace("/", "\\")
    yield env, setup
    subprocess.run(["wineserver", "--wait"], env=env, timeout=120)
