#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The measuring half of bench/program_figures.sh, which brings up the virtual desktop and calls
# this with DISPLAY set. Prints figures; asserts nothing. Run through the shell script.
#
# Instants come from the X server's notices (a window mapped, the menu's window unmapped) and
# from a notification service of our own on a private session bus, all stamped on receipt with
# the same wall clock. Memory is proportional memory counted against the desktop's own processes
# only: for every physical page the program maps (its page table, /proc/PID/pagemap), the page
# counts 1/k, where k is how many of {the program, Xvfb, icewm, the buses, the notification
# service} map that same page. Pages it shares with unrelated programs on the machine (other Qt
# programs) count in full, as they would on a desktop where it is the only Qt program.
import argparse
import array
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# The menu's entries found by object name, as the desktop tests find them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
from menu_entries import keys_to  # noqa: E402

PAGE = os.sysconf("SC_PAGE_SIZE")
# Qt's menu window is typed as a normal window; its tray balloon as a tooltip.
MENU = ("NORMAL", "POPUP_MENU", "DROPDOWN_MENU")
BALLOON = ("TOOLTIP",)
# A person's pace between one menu closing and the next click, and how long a menu must stay open
# to be taken as open.
SETTLE = 0.5
MENU_STAYS = 0.1
# What the bench measures, each of which it can run alone (--only): start-up, memory with CPU and
# wake-ups, the alert after a Restart, the end error of the long runs, the callgrind counts.
PARTS = ("startup", "cpu", "alert", "ends", "instructions")
# How long a program stays on one processor while its CPU is measured, before they trade.
TURN_SECONDS = 5


def now():
    return time.time()


# ---------------------------------------------------------------------------------------------
# The notification service: answers org.freedesktop.Notifications on a session bus and writes
# one line per Notify call: receipt time, the caller's process id, the summary.
def run_notifier(log_path):
    import dbus
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    log = open(log_path, "a", buffering=1)

    class Notifications(dbus.service.Object):
        counter = 0

        # Byte arrays as bytes: the notice's picture (image-data, 9 KB) would otherwise be
        # unpacked into a Python object per byte before the stamp, about as long as the alert's
        # delay the figure measures.
        @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i",
                             out_signature="u", sender_keyword="sender", byte_arrays=True)
        def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout, sender):
            stamp = now()
            pid = int(bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                        "s", (sender,)))
            log.write(f"{stamp:.6f} {pid} notify {summary!s}\n")
            Notifications.counter += 1
            return dbus.UInt32(Notifications.counter)

        @dbus.service.method("org.freedesktop.Notifications", in_signature="u")
        def CloseNotification(self, notification_id):
            pass

        @dbus.service.method("org.freedesktop.Notifications", out_signature="as")
        def GetCapabilities(self):
            return ["body", "icon-static"]

        @dbus.service.method("org.freedesktop.Notifications", out_signature="ssss")
        def GetServerInformation(self):
            return ("bench-notifier", "countdown-timer bench", "1", "1.2")

    name = dbus.service.BusName("org.freedesktop.Notifications", bus)
    Notifications(name, "/org/freedesktop/Notifications")
    log.write(f"{now():.6f} {os.getpid()} ready\n")
    GLib.MainLoop().run()


# ---------------------------------------------------------------------------------------------
# X notices: every window mapped (at the root, and, for windows that are reparented such as tray
# icons, on the window itself) and every one unmapped, with its owner's _NET_WM_PID and type.
class XEvents:
    def __init__(self, name):
        from Xlib import X, display

        self.X = X
        self.display = display.Display(name)
        # Windows often go before their notice is read: their errors mean nothing here.
        self.display.set_error_handler(lambda *error: None)
        self.lock = threading.Lock()
        self.events = []  # (time, kind, window id, pid, window type)
        self.seen = set()
        root = self.display.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.atom_pid = self.display.intern_atom("_NET_WM_PID")
        self.atom_type = self.display.intern_atom("_NET_WM_WINDOW_TYPE")
        self.display.sync()
        threading.Thread(target=self.loop, daemon=True).start()

    def describe(self, window):
        pid, kind = 0, ""
        try:
            prop = window.get_full_property(self.atom_pid, self.X.AnyPropertyType)
            if prop and len(prop.value):
                pid = int(prop.value[0])
            prop = window.get_full_property(self.atom_type, self.X.AnyPropertyType)
            if prop and len(prop.value):
                kind = self.display.get_atom_name(int(prop.value[0]))
                kind = kind.replace("_KDE_NET_WM_WINDOW_TYPE_", "").replace("_NET_WM_WINDOW_TYPE_", "")
            # A window mapped inside another one (a tray icon in the panel) is marked so.
            if window.query_tree().parent.id != self.display.screen().root.id:
                kind += "/embedded"
        except Exception:
            pass
        return pid, kind

    def loop(self):
        X = self.X
        while True:
            event = self.display.next_event()
            stamp = now()
            if event.type == X.CreateNotify:
                try:
                    event.window.change_attributes(event_mask=X.StructureNotifyMask)
                except Exception:
                    pass
                continue
            if event.type not in (X.MapNotify, X.UnmapNotify):
                continue
            kind = "map" if event.type == X.MapNotify else "unmap"
            # A root child's notice comes twice (at the root and on itself): queries take the first.
            pid, wtype = self.describe(event.window)
            with self.lock:
                self.events.append((stamp, kind, event.window.id, pid, wtype))

    def first(self, kind, after, pid=None, wtype=None, until=None, window=None, event=False):
        with self.lock:
            for stamp, k, w, p, t in self.events:
                if k != kind or stamp < after or (until and stamp > until):
                    continue
                if window is not None and w != window:
                    continue
                if pid is not None and p != pid:
                    continue
                if wtype is not None and t not in wtype:
                    continue
                return (stamp, w) if event else stamp
        return None

    def wait_first(self, kind, after, deadline, **match):
        while now() < deadline:
            found = self.first(kind, after, **match)
            if found is not None:
                return found
            time.sleep(0.02)
        return None


def read_notices(path, after, pid):
    try:
        with open(path) as log:
            for line in log:
                parts = line.split(" ", 3)
                if parts[2] == "notify" and int(parts[1]) == pid and float(parts[0]) >= after:
                    return float(parts[0])
    except FileNotFoundError:
        pass
    return None


# ---------------------------------------------------------------------------------------------
# Per-process counters.
def cpu_seconds(pid):
    """Time on a processor, all threads, to the nanosecond (the scheduler's own count): utime and
    stime come in 10 ms ticks, and a counting minute is only a few of them."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def voluntary_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


def counters(pid):
    return cpu_seconds(pid), voluntary_switches(pid), now()


def rates(pid, start):
    cpu0, switches0, t0 = start
    cpu1, switches1, t1 = counters(pid)
    seconds = t1 - t0
    return (cpu1 - cpu0) * 60 / seconds, (switches1 - switches0) / seconds


def resident_frames(pid):
    """The physical pages the process maps now, from its page table (needs root)."""
    frames = set()
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for line in maps:
            span, rest = line.split(" ", 1)
            if "[vsyscall]" in rest:
                continue
            start, end = (int(x, 16) for x in span.split("-"))
            pagemap.seek(start // PAGE * 8)
            entries = array.array("Q")
            entries.frombytes(pagemap.read((end - start) // PAGE * 8))
            for entry in entries:
                if entry >> 63 & 1:
                    frames.add(entry & ((1 << 55) - 1))
    return frames


def desktop_pss_mib(pid, desktop_pids):
    """Proportional memory with sharing counted among the program and the desktop only."""
    own = resident_frames(pid)
    if own and max(own) == 0:
        return None  # frame numbers hidden (not root)
    others = [resident_frames(p) for p in desktop_pids if p != pid]
    total = 0.0
    for frame in own:
        total += 1 / (1 + sum(frame in other for other in others))
    return total * PAGE / 2**20


def kernel_figures_mib(pid):
    figures = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            key, _, value = line.partition(":")
            if key in ("Rss", "Pss"):
                figures[key] = int(value.split()[0]) / 1024
    return figures


# ---------------------------------------------------------------------------------------------
class Desktop:
    """One of the shell script's private desktops (Xvfb + icewm), with its X notices: each program
    has one of its own, so that no other program's window comes or goes where it is measured."""

    def __init__(self, started):
        display, xvfb, wm = started.split(",")
        self.display = display
        self.pids = [int(xvfb), int(wm)]
        self.events = XEvents(display)

    def env(self, base):
        return dict(base, DISPLAY=self.display)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                              env=dict(os.environ, DISPLAY=self.display)).stdout

    def settle(self):
        """Waits until no menu has closed here for a moment, as a person's next click would."""
        while True:
            with self.events.lock:
                last = max((stamp for stamp, kind, _, _, _ in self.events.events
                            if kind == "unmap"), default=0)
            if now() - last >= SETTLE:
                return
            time.sleep(SETTLE - (now() - last))

    def wait_unmapped(self, window, after, wait, what):
        """Returns once `window` was unmapped after `after`; stops the bench if it never is: a
        figure taken "hidden" of a window still on screen would be false."""
        if self.events.wait_first("unmap", after, now() + wait, window=window) is None:
            raise RuntimeError(f"{what} is still on screen")


def on_core(core):
    """Keeps a child, and every thread it makes, on one processor (None: anywhere)."""
    return None if core is None else (lambda: os.sched_setaffinity(0, {core}))


def move_to(pid, core):
    """Moves every thread of a running process to one processor."""
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            os.sched_setaffinity(int(task), {core})
        except OSError:
            pass  # a thread that ended meanwhile


def stop(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Ours:
    """One copy of the program in a folder of its own, its settings written beforehand."""

    def __init__(self, exe, parent, name, desktop, env, set_time=None, top=0, left=0):
        self.folder = os.path.join(parent, name)
        os.makedirs(self.folder, exist_ok=True)
        self.exe = os.path.join(self.folder, "countdown-timer")
        if not os.path.exists(self.exe):
            shutil.copy2(exe, self.exe)  # its settings and language files go beside it
        lines = f"[Position]\r\nTop={top}\r\nLeft={left}\r\n"
        if set_time:
            lines += f"[Time]\r\nSetTime={set_time}\r\n"
        with open(os.path.join(self.folder, "config.ini"), "w") as config:
            config.write(lines)
        self.desktop = desktop
        self.env = desktop.env(env)
        self.process = None

    def start(self, core=None, prefix=()):
        started = now()
        self.process = subprocess.Popen([*prefix, self.exe], cwd=self.folder, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        preexec_fn=on_core(core))
        return started

    @property
    def pid(self):
        return self.process.pid

    def stop(self):
        stop(self.process)

    def window(self):
        """The main window, (id, geometry), while it is mapped (its tray icon is the other window
        of the process)."""
        return main_window(self.desktop, self.pid)

    def menu(self, entry, wait=5, tries=3):
        """Opens the window's context menu and takes its entry `entry` (an object name: N3 Restart,
        N4 Pause, N5 Resume, N13 Hide); returns when the menu's window was unmapped, as the X
        server saw it. A menu opened moments after another one closed can close by itself at
        once (icewm's late focus change for the menu before), and the keys then go to the main
        window and choose nothing: the menu is opened again, and the bench stops rather than
        measure a state the program is not in."""
        events, xdotool = self.desktop.events, self.desktop.xdotool
        for _ in range(tries):
            self.desktop.settle()
            _, geometry = self.window()
            clicked = now()
            xdotool("mousemove", int(geometry["X"]) + 20, int(geometry["Y"]) + 10, "click", "3")
            opened = events.wait_first("map", clicked, now() + wait, pid=self.pid, wtype=MENU,
                                       event=True)
            if opened is None:
                continue
            menu = opened[1]
            # Still open a moment after it was mapped: it takes the keys.
            time.sleep(MENU_STAYS)
            if events.first("unmap", clicked, window=menu) is not None:
                continue
            sent = now()
            xdotool("key", *keys_to(entry))
            closed = events.wait_first("unmap", sent, now() + wait, window=menu)
            xdotool("mousemove", 1270, 10)  # no hover tooltips over the program meanwhile
            if closed is not None:
                return closed
        raise RuntimeError(f"the program's menu did not take {entry} in {tries} tries")

    def hide(self, wait=5):
        """Hide, from the menu; returns once the main window is unmapped."""
        window, _ = self.window()
        before = now()
        self.menu("N13", wait)
        self.desktop.wait_unmapped(window, before, wait, "the program's window after Hide")


def main_window(desktop, pid):
    """A program's main window, (id, its geometry), while mapped: the visible window at least 60
    pixels wide (a tray icon is narrower)."""
    for window in desktop.xdotool("search", "--onlyvisible", "--pid", pid).split():
        geometry = dict(line.split("=") for line in
                        desktop.xdotool("getwindowgeometry", "--shell", window).split())
        if int(geometry["WIDTH"]) >= 60:
            return int(window), geometry
    raise RuntimeError(f"no window of process {pid} on screen")


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(value, pattern):
    return pattern.format(value) if value is not None else "—"


def hog(core):
    """A CPU-bound process of the bench's own, as a compiler or a fuzzer would be."""
    return subprocess.Popen([sys.executable, "-c", "while True: pass"], preexec_fn=on_core(core))


def installed_copy(path, work):
    """A copy of the program at `path` stripped of its debug information, as the package ships
    it (the copy's own folder holds nothing else)."""
    folder = os.path.join(work, "installed", os.path.basename(path))
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, os.path.basename(path))
    subprocess.run(["objcopy", "--strip-debug", "--remove-section=.comment", path, copy],
                   check=True)
    return copy


def drop_page_cache():
    """Every clean file page out of memory (root only): the next start reads from disk."""
    try:
        os.sync()
        with open("/proc/sys/vm/drop_caches", "w") as caches:
            caches.write("3")
        return True
    except OSError:
        return False


# ---------------------------------------------------------------------------------------------
# Callgrind: instructions, which do not depend on what else the machine does.
def callgrind_dumps(out):
    """The dumps callgrind wrote to `out`.N, in order."""
    parts = [f for f in os.listdir(os.path.dirname(out)) if f.startswith(os.path.basename(out) + ".")]
    numbered = sorted((int(f.rsplit(".", 1)[1]), f) for f in parts if f.rsplit(".", 1)[1].isdigit())
    return [os.path.join(os.path.dirname(out), f) for _, f in numbered]


def read_dump(path, counted=None):
    """A dump's total instructions, its trigger and how often `counted` (a function) was called."""
    total, trigger, calls, names, callee = 0, "", 0, {}, None
    with open(path, errors="replace") as dump:
        for line in dump:
            if line.startswith("summary:"):
                total = int(line.split()[1])
            elif line.startswith("desc: Trigger:"):
                trigger = line.split(":", 2)[2].strip()
            elif line.startswith(("fn=", "cfn=")):
                # Names are given once, at their first use as a caller or a callee, then by number.
                key, _, name = line.split("=", 1)[1].rstrip("\n").partition(" ")
                if name:
                    names[key] = name
                if line.startswith("cfn="):
                    callee = names.get(key, key)
            elif line.startswith("calls=") and counted and callee == counted:
                calls += int(line[6:].split()[0])
    return total, trigger, calls


def top_entries(path, ticks, count=8):
    """The functions that ran the most instructions of their own: (per tick, share, name)."""
    out = subprocess.run(["callgrind_annotate", "--inclusive=no", path], capture_output=True,
                         text=True).stdout
    entries, total = [], None
    for line in out.splitlines():
        found = re.match(r"^\s*([\d,]+)\s+\(\s*[\d.]+%\)\s+(.*)$", line)
        if not found:
            continue
        instructions, name = int(found[1].replace(",", "")), found[2]
        if "PROGRAM TOTALS" in name:
            total = instructions
            continue
        name = name.replace("???:", "")
        if " [" in name:  # the library it is in, by its short name
            name, library = name.rsplit(" [", 1)
            name = f"{name} ({os.path.basename(library.rstrip(']')).split('.so')[0]})"
        entries.append((instructions / max(ticks, 1), instructions / total if total else 0, name))
        if len(entries) == count:
            break
    return entries


class Callgrind:
    """One program run under callgrind on its own desktop."""

    def __init__(self, work, kind, desktop):
        self.work, self.kind, self.desktop = work, kind, desktop

    def prefix(self, out, *options):
        return ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *options]

    def start_figures(self, launch):
        """Instructions from exec to the first window's map request, and to the end of its first
        paint (its pixels sent to the X server), as callgrind dumps them when the program gets
        there."""
        out = os.path.join(self.work, f"callgrind-start-{self.kind}")
        process = launch(self.prefix(out, "--dump-before=xcb_map_window",
                                     "--dump-after=QWidgetRepaintManager::paintAndFlush*"))
        mapped = drawn = None
        deadline = now() + 300
        while now() < deadline and drawn is None and process.poll() is None:
            time.sleep(1)
            total = 0
            for path in callgrind_dumps(out):
                instructions, trigger, _ = read_dump(path)
                total += instructions
                if mapped is None and "xcb_map_window" in trigger:
                    mapped = total
                if "paintAndFlush" in trigger:
                    drawn = total
                    break
        stop(process)
        return mapped, drawn

    def tick_figures(self, launch, hide, counted, seconds=20):
        """Instructions per tick, window shown and hidden, with where they go."""
        out = os.path.join(self.work, f"callgrind-ticks-{self.kind}")
        started = now()
        process = launch(self.prefix(out, "--instr-atstart=no"))
        figures = {}
        if self.desktop.events.wait_first("map", started, started + 300, pid=process.pid):
            time.sleep(15)  # past the start's deferred work (the tray, handing back memory)
            figures["shown"] = self.ticks(process.pid, out, counted, seconds)
            hide(process)
            time.sleep(5)
            figures["hidden"] = self.ticks(process.pid, out, counted, seconds)
        stop(process)
        return figures

    def ticks(self, pid, out, counted, seconds):
        before = set(callgrind_dumps(out))
        control = ["callgrind_control"]
        subprocess.run([*control, "-i", "on", str(pid)], capture_output=True)
        subprocess.run([*control, "-z", str(pid)], capture_output=True)
        time.sleep(seconds)
        subprocess.run([*control, "-d", str(pid)], capture_output=True)
        deadline = now() + 60
        while now() < deadline and not set(callgrind_dumps(out)) - before:
            time.sleep(0.5)
        new = sorted(set(callgrind_dumps(out)) - before)
        if not new:
            return None
        total = calls = 0
        for path in new:
            instructions, _, called = read_dump(path, counted)
            total += instructions
            calls += called
        return total / max(calls, 1), calls, top_entries(new[-1], calls)


# ---------------------------------------------------------------------------------------------
def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe")
    parser.add_argument("--floor", help="the floor program (build/bench/bench_floor)")
    parser.add_argument("--tick-bench")
    parser.add_argument("--desktop", action="append", default=[],
                        help="NAME=DISPLAY,XVFB_PID,WM_PID: ours, floor, peer and aux")
    parser.add_argument("--peer", action="store_true")
    parser.add_argument("--long", action="store_true")
    parser.add_argument("--cpu-seconds", type=int, default=90)
    parser.add_argument("--end-runs", default="120,300", help="lengths of the end-error runs (s)")
    parser.add_argument("--only", default=",".join(PARTS),
                        help="the parts to run, of " + ", ".join(PARTS))
    parser.add_argument("--notifier", help=argparse.SUPPRESS)
    options = parser.parse_args()
    options.parts = set(options.only.split(","))
    if options.parts - set(PARTS):
        parser.error(f"--only takes {', '.join(PARTS)}")
    if options.notifier:
        run_notifier(options.notifier)
        return

    work = tempfile.mkdtemp(prefix="countdown-bench.")
    processes = []

    def spawn(args, **kwargs):
        process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   **kwargs)
        processes.append(process)
        return process

    # Two private session buses that activate nothing: one with our notification service, one
    # with none (where the alert can only be the tray balloon).
    config = os.path.join(work, "bus.conf")
    with open(config, "w") as conf:
        # Debian's session bus policy, without its service folders and included files.
        conf.write("<!DOCTYPE busconfig PUBLIC '-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN' "
                   "'http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd'>\n"
                   "<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=/tmp</listen>"
                   "<auth>EXTERNAL</auth><policy context='default'>"
                   "<allow send_destination='*' eavesdrop='true'/><allow eavesdrop='true'/>"
                   "<allow own='*'/></policy></busconfig>\n")

    def start_bus():
        bus = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork",
                                "--print-address=1"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        processes.append(bus)
        address = bus.stdout.readline().strip()
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
        return bus, env

    bus_with, env_with = start_bus()
    bus_without, env_without = start_bus()
    for env in (env_with, env_without):
        env.pop("QT_QPA_PLATFORM", None)
        env["XDG_RUNTIME_DIR"] = work
    notices = os.path.join(work, "notices.txt")
    notifier = spawn([sys.executable, os.path.abspath(__file__), "--notifier", notices],
                     env=env_with)
    deadline = now() + 15
    while now() < deadline and not (os.path.exists(notices) and os.path.getsize(notices)):
        time.sleep(0.05)
    shared_pids = [bus_with.pid, bus_without.pid, notifier.pid]
    desktops = {}
    for desktop in options.desktop:
        name, _, where = desktop.partition("=")
        desktops[name] = Desktop(where)
    try:
        run(options, work, desktops, env_with, env_without, notices, shared_pids)
    finally:
        for process in processes:
            stop(process)
        shutil.rmtree(work, ignore_errors=True)


def run(options, work, desktops, env_with, env_without, notices, shared_pids):
    parts = options.parts
    long_runs = [int(s) for s in options.end_runs.split(",") if s] + ([3600] if options.long else [])
    if "ends" not in parts:
        long_runs = []
    kinds = ["ours", "floor"] + (["peer"] if options.peer else [])
    # Each program on a processor of its own, away from the first ones, where most else runs;
    # on a machine with few, wherever the scheduler puts it.
    cores = sorted(os.sched_getaffinity(0))
    core = dict(zip(kinds, reversed(cores))) if len(cores) > len(kinds) + 1 else {}
    aux = desktops["aux"]
    everyone = []

    # Both programs run as they are installed, without their debug information: a build's
    # program carries 17 MiB of it, and reading past its code into it made a cold start of the
    # build 8 ms slower than the packaged program's. Callgrind names functions from it.
    installed = {kind: installed_copy(path, work) for kind, path in
                 (("ours", options.exe), ("floor", options.floor))}

    def ours(name, desktop, env=env_with, **kwargs):
        exe = options.exe if name == "callgrind" else installed["ours"]
        copy = Ours(exe, work, name, desktop, env, **kwargs)
        everyone.append(copy)
        return copy

    def launch(kind, prefix=(), counting=36000, probe=None, stdin=subprocess.DEVNULL):
        """Starts one program on its own desktop and processor: (process, instant)."""
        desktop = desktops[kind]
        if kind == "ours":
            started = probe.start(core.get(kind), prefix)
            return probe.process, started
        floor = options.floor if prefix else installed["floor"]  # prefix: under callgrind
        args = ([floor, str(counting or 36000)] if kind == "floor" else
                ["kteatime", "--time", "3600", "--name", "bench"] if counting else ["kteatime"])
        started = now()
        process = subprocess.Popen([*prefix, *args], env=desktop.env(env_with), stdin=stdin,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   preexec_fn=on_core(core.get(kind)))
        return process, started

    def hide_floor(process, wait=5):
        """The floor's Hide (a line on its standard input); returns once its window is unmapped."""
        window, _ = main_window(desktops["floor"], process.pid)
        before = now()
        process.stdin.write(b"hide\n")
        process.stdin.flush()
        desktops["floor"].wait_unmapped(window, before, wait, "the floor's window after hide")

    # The long runs go first and count through everything else, on the desktop of their own with
    # the alert runs: each is Restarted from its menu once its window is up, and its alert is due
    # exactly `length` seconds after that Restart.
    long_copies = []
    for index, length in enumerate(long_runs):
        copy = ours(f"run{length}", aux, set_time=time_text(length - 1), top=500,
                    left=40 + 160 * index)
        copy.start()
        aux.events.wait_first("map", now() - 1, now() + 20, pid=copy.pid)
        long_copies.append((length, copy))
    tick_bench = None
    ticks = max(long_runs, default=0)
    if options.tick_bench and ticks:
        tick_bench = subprocess.Popen([options.tick_bench, str(ticks)], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True,
                                      env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if long_copies:
        time.sleep(1)
    long_restarts = {length: copy.menu("N3") for length, copy in long_copies}

    # Start-up to the first window mapped, each program on its own desktop and processor, rounds
    # alternating: warm (after one unmeasured run), warm beside a CPU-bound process on the same
    # processor, and cold (the page cache dropped before each start).
    startup = {(kind, way): [] for kind in kinds for way in ("warm", "loaded", "cold")}
    probes = {"ours": ours("startup", desktops["ours"])}
    first_kinds = {}
    rounds = [("warm", None)] + [("warm", i) for i in range(7)] + [("loaded", i) for i in range(5)]
    if drop_page_cache():
        rounds += [("cold", i) for i in range(3)]
    if "startup" not in parts:
        rounds = []
    for way, index in rounds:
        for kind in kinds:
            hogs = [hog(core.get(kind))] if way == "loaded" else []
            if way == "cold":
                drop_page_cache()
            process, started = launch(kind, counting=None, probe=probes.get("ours"))
            mapped = desktops[kind].events.wait_first("map", started, started + 30, pid=process.pid)
            time.sleep(0.3)
            if kind not in first_kinds:
                with desktops[kind].events.lock:
                    first_kinds[kind] = next((t for _, k, _, p, t in desktops[kind].events.events
                                              if k == "map" and p == process.pid), None)
            stop(process)
            for process_ in hogs:
                process_.kill()
                process_.wait()
            if index is not None:
                startup[(kind, way)].append(None if mapped is None else (mapped - started) * 1000)
            time.sleep(0.3)

    # The alert after a Restart with a two-second start time: on the bus with the notification
    # service, and on the one without (tray balloon), a fresh copy each time.
    alerts = {"dbus": [], "balloon": []}
    for attempt in range(3 if "alert" in parts else 0):
        for path, env in (("dbus", env_with), ("balloon", env_without)):
            copy = ours(f"alert-{path}-{attempt}", aux, env=env, set_time="00:00:02", top=300,
                        left=500)
            copy.start()
            aux.events.wait_first("map", now() - 1, now() + 20, pid=copy.pid)
            time.sleep(1.5)
            restart = copy.menu("N3")
            designed = restart + 3
            aux.events.wait_first("map", designed - 0.5, designed + 3, pid=copy.pid, wtype=BALLOON)
            time.sleep(0.3)
            balloon = aux.events.first("map", designed - 0.5, pid=copy.pid, wtype=BALLOON)
            notice = read_notices(notices, restart, copy.pid)
            alerts[path].append({"balloon": ms_after(balloon, designed),
                                 "notify": ms_after(notice, designed)})
            copy.stop()

    memory, figures = {}, {}
    if "cpu" in parts:
        # The counting copies side by side, each on its own desktop and processor: ours (ten hours),
        # the floor (ten hours) and KTeaTime brewing a one-hour tea.
        main = ours("main", desktops["ours"], set_time="10:00:00", top=100, left=100)
        counting = {}
        for kind in kinds:
            counting[kind], _ = launch(kind, probe=main, stdin=subprocess.PIPE)
        time.sleep(10)
        memory = {kind: (desktop_pss_mib(p.pid, desktops[kind].pids + shared_pids),
                         kernel_figures_mib(p.pid)) for kind, p in counting.items()}

        def measure(state, seconds, loaded=False):
            """CPU and wake-ups of each over the next `seconds`; loaded, beside a CPU-bound process
            on each one's processor."""
            hogs = ([hog(core[kind]) for kind in kinds] if core else [hog(None), hog(None)]) if loaded else []
            try:
                start = {kind: counters(p.pid) for kind, p in counting.items()}
                # Nothing else starts or opens on their desktops meanwhile. Each program spends an
                # equal share of the time on each of the processors, which are not alike on a
                # shared machine (what runs beside them on the same core, how deep they sleep),
                # in short turns, so that each meets the machine's load as it comes and goes.
                turns = max(1, round(seconds / TURN_SECONDS / len(kinds))) * len(kinds) if core else 1
                for turn in range(turns):
                    for index, kind in enumerate(kinds):
                        if core:
                            move_to(counting[kind].pid, core[kinds[(index + turn) % len(kinds)]])
                    time.sleep(seconds / turns)
                for kind, p in counting.items():
                    figures[(kind, state)] = rates(p.pid, start[kind])
            finally:
                for process in hogs:
                    process.kill()
                    process.wait()

        measure("shown", options.cpu_seconds)
        measure("shown, loaded", options.cpu_seconds, loaded=True)
        main.menu("N4")  # Pause
        time.sleep(2)
        paused = counters(main.pid)
        time.sleep(20)
        figures[("ours", "paused")] = rates(main.pid, paused)
        main.menu("N5")  # Resume
        # Each window hidden, and seen to be, before the hidden minutes.
        main.hide()
        hide_floor(counting["floor"])
        time.sleep(2)
        measure("hidden", options.cpu_seconds)
        measure("hidden, loaded", options.cpu_seconds, loaded=True)
        for process in counting.values():
            stop(process)

    # The long runs' alerts.
    ends = {}
    for length, copy in long_copies:
        designed = long_restarts[length] + length
        if now() < designed + 3:
            time.sleep(designed + 3 - now())
        balloon = aux.events.first("map", designed - 0.5, pid=copy.pid, wtype=BALLOON)
        notice = read_notices(notices, long_restarts[length], copy.pid)
        ends[length] = (ms_after(balloon, designed), ms_after(notice, designed))
    tick_output = tick_bench.communicate()[0] if tick_bench else ""
    for copy in everyone:
        copy.stop()

    # Instructions, ours and the floor side by side, each under callgrind on its own desktop.
    instructions = {}
    if "instructions" in parts and shutil.which("valgrind") and shutil.which("callgrind_control"):
        grind = ours("callgrind", desktops["ours"], set_time="10:00:00", top=100, left=100)

        def hide(kind, process):
            if kind == "ours":
                grind.hide(wait=60)
            else:
                hide_floor(process, wait=60)

        def measure_instructions(kind):
            run_ = Callgrind(work, kind, desktops[kind])
            start = run_.start_figures(lambda prefix: launch(kind, prefix, probe=grind)[0])
            ticks_ = run_.tick_figures(
                lambda prefix: launch(kind, prefix, probe=grind, stdin=subprocess.PIPE)[0],
                lambda process: hide(kind, process),
                "TMainFm::Timer1Timer()" if kind == "ours" else "QLabel::setText(QString const&)")
            instructions[kind] = (start, ticks_)

        threads = [threading.Thread(target=measure_instructions, args=(kind,))
                   for kind in ("ours", "floor")]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        grind.stop()

    report(options, kinds, core, startup, first_kinds, memory, figures, instructions, alerts,
           ends, tick_output)


def time_text(seconds):
    return f"{seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def ms_after(stamp, designed):
    return None if stamp is None else (stamp - designed) * 1000


def report(options, kinds, core, startup, first_kinds, memory, figures, instructions, alerts,
           ends, tick_output):
    rows = []

    def ratio(a, b):
        return f"{a / b:.2f}" if a is not None and b else "—"

    def row(what, values, pattern="{:.1f}", scale=1):
        """A figure of each program, and ours against the floor and against KTeaTime."""
        values = {k: None if v is None else v * scale for k, v in values.items()}
        rows.append((what, *(fmt(values.get(kind), pattern) if kind in values else "" for kind in kinds),
                     ratio(values.get("ours"), values.get("floor")) if "floor" in values else "",
                     ratio(values.get("ours"), values.get("peer")) if "peer" in values else ""))

    def text_row(what, text):
        rows.append((what, text, *([""] * (len(kinds) + 1))))

    for way, title in (("warm", "warm, median of 7"), ("loaded", "warm, loaded, median of 5"),
                       ("cold", "cold (page cache dropped), median of 3")):
        if any(startup[(kind, way)] for kind in kinds):
            row(f"start-up to the first window mapped, {title} (ms)",
                {kind: median(startup[(kind, way)]) for kind in kinds}, "{:.1f}")
    if memory:
        row("proportional memory after 10 s, desktop only (MiB)",
            {kind: memory[kind][0] for kind in kinds}, "{:.2f}")
        rows.append(("  the kernel's PSS (shared machine-wide) / RSS (MiB)",
                     *("{Pss:.1f} / {Rss:.1f}".format(**memory[kind][1]) for kind in kinds), "",
                     ""))
    if figures:
        for state in ("shown", "shown, loaded", "hidden", "hidden, loaded"):
            row(f"CPU per counting minute, {state} (ms)",
                {kind: figures[(kind, state)][0] for kind in kinds}, "{:.1f}", 1000)
        for state in ("shown", "shown, loaded", "hidden", "hidden, loaded"):
            row(f"wake-ups per second, counting, {state}",
                {kind: figures[(kind, state)][1] for kind in kinds}, "{:.3f}")
        row("wake-ups per second, paused", {"ours": figures[("ours", "paused")][1]}, "{:.2f}")
    if instructions:
        def start_of(kind, which):
            return instructions.get(kind, ((None, None), {}))[0][which]

        def tick_of(kind, state):
            found = instructions.get(kind, ((None, None), {}))[1].get(state)
            return found[0] if found else None

        row("instructions from exec to the first window drawn (callgrind, M)",
            {kind: start_of(kind, 1) for kind in ("ours", "floor")}, "{:.2f}", 1e-6)
        row("  of them to the window's map request (M)",
            {kind: start_of(kind, 0) for kind in ("ours", "floor")}, "{:.2f}", 1e-6)
        for state in ("shown", "hidden"):
            row(f"instructions per tick, {state} (callgrind, k)",
                {kind: tick_of(kind, state) for kind in ("ours", "floor")}, "{:.1f}", 1e-3)
    for path, title in (("dbus", "notification service on the bus"),
                        ("balloon", "no notification service")):
        runs = alerts[path]
        if not runs:
            continue
        text_row(f"alert after its instant, {title}: Notify sent (ms)",
                 " ".join(fmt(r["notify"], "{:+.1f}") for r in runs))
        text_row(f"alert after its instant, {title}: balloon mapped (ms)",
                 " ".join(fmt(r["balloon"], "{:+.1f}") for r in runs))
    for length, (balloon, notice) in ends.items():
        text_row(f"end error of a {length} s run: balloon mapped / Notify sent (ms)",
                 f"{fmt(balloon, '{:+.1f}')} / {fmt(notice, '{:+.1f}')}")

    names = {"ours": "ours", "floor": "floor", "peer": "KTeaTime"}
    print(f"countdown-timer, each program on a virtual desktop of its own (Xvfb + icewm), "
          f"{os.cpu_count()} cores, " + (
              "each program on a processor of its own (" +
              ", ".join(f"{names[k]} {c}" for k, c in core.items()) + ")" if core else
              "processors not pinned"))
    print(f"load average at the end: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    print("floor: build/bench/bench_floor, a bare Qt window doing the same job (a QLabel, a 1000 ms "
          "QTimer, a tray icon whose tooltip follows each second)")
    if options.peer:
        print(f"peer: KTeaTime ({peer_version()}); its start-up is read off its first window "
              f"mapped, which is its {describe_kind(first_kinds.get('peer'))}; its CPU and "
              "wake-ups are taken over the same minutes as ours, while a one-hour tea brews "
              "(it has no window)")
    header = ("", *(names[k] for k in kinds), "ours/floor", "ours/KTeaTime" if options.peer else "")
    widths = [max(len(str(r[i])) for r in [header, *rows]) + 2 for i in range(len(header))]
    for line in [header, *rows]:
        print(f"{line[0]:<{widths[0]}}" + "".join(f"{str(v):>{w}}" for v, w in zip(line[1:], widths[1:])))
    for way in ("warm", "loaded", "cold") if any(startup.values()) else ():
        print(f"start-up runs, {way} (ms): " + "; ".join(
            f"{names[kind]} " + " ".join(fmt(v, "{:.0f}") for v in startup[(kind, way)])
            for kind in kinds))
    for state in ("shown", "hidden"):
        for kind in ("ours", "floor"):
            found = instructions.get(kind, (None, {}))[1].get(state) if instructions else None
            if not found:
                continue
            per_tick, calls, entries = found
            print(f"where a tick's instructions go, {names[kind]}, window {state} "
                  f"({per_tick / 1000:.1f} k a tick over {calls} ticks), its own instructions:")
            for instructions_, share, name in entries:
                print(f"  {instructions_ / 1000:7.1f} k  {share * 100:4.1f} %  {name}")
    if tick_output:
        print(tick_output.rstrip())


def describe_kind(kind):
    if kind is None:
        return "unknown window"
    if kind.endswith("/embedded"):
        return "tray icon (a window embedded in the panel; it maps no other window)"
    return f"window of type {kind or 'NORMAL'}"


def peer_version():
    try:
        out = subprocess.run(["kteatime", "--version"], capture_output=True, text=True,
                             env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        return out.stdout.strip()
    except OSError:
        return "kteatime"


if __name__ == "__main__":
    main()
