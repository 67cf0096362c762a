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

        @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i",
                             out_signature="u", sender_keyword="sender")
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
    def __init__(self):
        from Xlib import X, display

        self.X = X
        self.display = display.Display()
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
def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout


class Ours:
    """One copy of the program in a folder of its own, its settings written beforehand."""

    def __init__(self, exe, parent, name, set_time=None, top=0, left=0, env=None):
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
        self.env = env
        self.process = None

    def start(self):
        started = now()
        self.process = subprocess.Popen([self.exe], cwd=self.folder, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return started

    @property
    def pid(self):
        return self.process.pid

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def geometry(self):
        """The main window's place (its tray icon is the other window of the process)."""
        for window in xdotool("search", "--onlyvisible", "--pid", self.pid).split():
            geometry = dict(line.split("=") for line in
                            xdotool("getwindowgeometry", "--shell", window).split())
            if int(geometry["WIDTH"]) >= 60:
                return geometry
        return None

    def menu(self, entry, events):
        """Opens the window's context menu and takes its entry `entry` (an object name: N3 Restart,
        N4 Pause, N5 Resume, N13 Hide); returns when the menu's window was unmapped, as the X
        server saw it."""
        geometry = self.geometry()
        clicked = now()
        xdotool("mousemove", int(geometry["X"]) + 20, int(geometry["Y"]) + 10, "click", "3")
        opened = events.wait_first("map", clicked, now() + 5, pid=self.pid, wtype=MENU)
        sent = now()
        xdotool("key", *keys_to(entry))
        closed = None
        if opened:
            menu = events.first("map", clicked, pid=self.pid, wtype=MENU, event=True)[1]
            closed = events.wait_first("unmap", sent, now() + 5, window=menu)
        xdotool("mousemove", 1270, 10)  # no hover tooltips over the program meanwhile
        return closed if opened and closed else sent


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(value, pattern):
    return pattern.format(value) if value is not None else "—"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe")
    parser.add_argument("--tick-bench")
    parser.add_argument("--desktop-pids", help="Xvfb's and the window manager's, comma-separated")
    parser.add_argument("--peer", action="store_true")
    parser.add_argument("--long", action="store_true")
    parser.add_argument("--cpu-seconds", type=int, default=120)
    parser.add_argument("--end-runs", default="120,300", help="lengths of the end-error runs (s)")
    parser.add_argument("--notifier", help=argparse.SUPPRESS)
    options = parser.parse_args()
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
    desktop_pids = [int(p) for p in options.desktop_pids.split(",")] + [
        bus_with.pid, bus_without.pid, notifier.pid]

    events = XEvents()
    figures = {}
    try:
        run(options, work, events, env_with, env_without, notices, desktop_pids, figures)
    finally:
        for process in processes:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(work, ignore_errors=True)


def run(options, work, events, env_with, env_without, notices, desktop_pids, figures):
    long_runs = [int(s) for s in options.end_runs.split(",") if s] + ([3600] if options.long else [])
    everyone = []

    def ours(name, **kwargs):
        copy = Ours(options.exe, work, name, env=kwargs.pop("env", env_with), **kwargs)
        everyone.append(copy)
        return copy

    # The long runs go first and count through everything else: each is Restarted from its menu
    # once its window is up, and its alert is due exactly `length` seconds after that Restart.
    long_copies = []
    for index, length in enumerate(long_runs):
        copy = ours(f"run{length}", set_time=time_text(length - 1), top=500, left=40 + 160 * index)
        copy.start()
        events.wait_first("map", now() - 1, now() + 20, pid=copy.pid)
        long_copies.append((length, copy))
    tick_bench = None
    ticks = max(long_runs, default=0)
    if options.tick_bench and ticks:
        tick_bench = subprocess.Popen([options.tick_bench, str(ticks)], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True,
                                      env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    time.sleep(1)
    long_restarts = {length: copy.menu("N3", events) for length, copy in long_copies}

    # Start-up to the first window mapped: a warm-up run each, then seven, alternating.
    startup = {"ours": [], "peer": []}
    probe = ours("startup")
    rounds = 8
    for round_index in range(rounds):
        started = probe.start()
        mapped = events.wait_first("map", started, started + 20, pid=probe.pid)
        time.sleep(0.3)
        probe.stop()
        if round_index:
            startup["ours"].append(None if mapped is None else (mapped - started) * 1000)
        if options.peer:
            started = now()
            peer = subprocess.Popen(["kteatime"], env=env_with, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            mapped = events.wait_first("map", started, started + 20, pid=peer.pid)
            time.sleep(0.3)
            peer.terminate()
            peer.wait()
            if round_index:
                startup["peer"].append(None if mapped is None else (mapped - started) * 1000)
        time.sleep(0.3)
    peer_first_kind = None
    if options.peer:
        with events.lock:
            kinds = [t for _, k, _, p, t in events.events if k == "map" and p == peer.pid]
        peer_first_kind = kinds[0] if kinds else None

    # The alert after a Restart with a two-second start time: on the bus with the notification
    # service, and on the one without (tray balloon), a fresh copy each time.
    alerts = {"dbus": [], "balloon": []}
    for attempt in range(3):
        for path, env in (("dbus", env_with), ("balloon", env_without)):
            copy = ours(f"alert-{path}-{attempt}", set_time="00:00:02", top=300, left=500, env=env)
            copy.start()
            events.wait_first("map", now() - 1, now() + 20, pid=copy.pid)
            time.sleep(1.5)
            restart = copy.menu("N3", events)
            designed = restart + 3
            events.wait_first("map", designed - 0.5, designed + 3, pid=copy.pid, wtype=BALLOON)
            time.sleep(0.3)
            balloon = events.first("map", designed - 0.5, pid=copy.pid, wtype=BALLOON)
            notice = read_notices(notices, restart, copy.pid)
            alerts[path].append({"balloon": ms_after(balloon, designed),
                                 "notify": ms_after(notice, designed)})
            copy.stop()

    # The counting copy (ten hours) and KTeaTime brewing a one-hour tea, side by side.
    main = ours("main", set_time="10:00:00", top=100, left=100)
    main.start()
    peer = None
    if options.peer:
        peer = subprocess.Popen(["kteatime", "--time", "3600", "--name", "bench"], env=env_with,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(10)
    memory = {"ours": (desktop_pss_mib(main.pid, desktop_pids), kernel_figures_mib(main.pid))}
    if peer:
        memory["peer"] = (desktop_pss_mib(peer.pid, desktop_pids), kernel_figures_mib(peer.pid))

    def measure(name, seconds):
        """CPU and wake-ups of ours (and the peer's) over the next `seconds`."""
        ours = counters(main.pid)
        peer_start = counters(peer.pid) if peer else None
        # Nothing else starts or opens meanwhile: every window that comes or goes changes the
        # desktop's properties, which wakes every Qt program on it.
        time.sleep(seconds)
        figures[name] = rates(main.pid, ours)
        if peer:
            figures[f"peer {name}"] = rates(peer.pid, peer_start)

    measure("shown", options.cpu_seconds)
    # The same on a busy machine: two CPU-bound processes of the bench's own beside both
    # programs, as a compiler and a fuzzer would be.
    hogs = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(2)]
    try:
        measure("shown, loaded", options.cpu_seconds)
    finally:
        for hog in hogs:
            hog.kill()
            hog.wait()

    main.menu("N4", events)  # Pause
    time.sleep(2)
    paused = counters(main.pid)
    time.sleep(20)
    figures["paused"] = rates(main.pid, paused)
    main.menu("N5", events)  # Resume
    main.menu("N13", events)  # Hide
    time.sleep(2)
    measure("hidden", options.cpu_seconds)

    # The long runs' alerts.
    ends = {}
    for length, copy in long_copies:
        designed = long_restarts[length] + length
        if now() < designed + 3:
            time.sleep(designed + 3 - now())
        balloon = events.first("map", designed - 0.5, pid=copy.pid, wtype=BALLOON)
        notice = read_notices(notices, long_restarts[length], copy.pid)
        ends[length] = (ms_after(balloon, designed), ms_after(notice, designed))
    tick_output = tick_bench.communicate()[0] if tick_bench else ""

    for copy in everyone:
        copy.stop()
    if peer:
        peer.terminate()
        peer.wait()

    report(options, startup, peer_first_kind, memory, figures, alerts, ends, tick_output)


def time_text(seconds):
    return f"{seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def ms_after(stamp, designed):
    return None if stamp is None else (stamp - designed) * 1000


def report(options, startup, peer_first_kind, memory, figures, alerts, ends, tick_output):
    rows = []

    def row(what, ours, peer=None, ratio=None):
        rows.append((what, ours, peer, ratio))

    def ratio(a, b):
        return f"{a / b:.2f}" if a is not None and b else "—"

    ours_start, peer_start = median(startup["ours"]), median(startup["peer"])
    row("start-up to the first window mapped, warm, median of 7 (ms)", fmt(ours_start, "{:.0f}"),
        fmt(peer_start, "{:.0f}") if options.peer else None, ratio(ours_start, peer_start))
    ours_pss = memory["ours"][0]
    peer_pss = memory["peer"][0] if "peer" in memory else None
    row("proportional memory after 10 s, desktop only (MiB)", fmt(ours_pss, "{:.1f}"),
        fmt(peer_pss, "{:.1f}") if options.peer else None, ratio(ours_pss, peer_pss))
    row("  the kernel's PSS (shared machine-wide) / RSS (MiB)",
        "{Pss:.1f} / {Rss:.1f}".format(**memory["ours"][1]),
        "{Pss:.1f} / {Rss:.1f}".format(**memory["peer"][1]) if "peer" in memory else None)
    for state in ("shown", "shown, loaded", "hidden"):
        peer_cpu, _ = figures.get(f"peer {state}", (None, None))
        row(f"CPU per counting minute, window {state} (ms)", f"{figures[state][0] * 1000:.1f}",
            fmt(None if peer_cpu is None else peer_cpu * 1000, "{:.1f}") if options.peer else None,
            ratio(figures[state][0], peer_cpu))
    for state in ("shown", "shown, loaded", "hidden"):
        _, peer_wakeups = figures.get(f"peer {state}", (None, None))
        row(f"wake-ups per second, counting, {state}", f"{figures[state][1]:.2f}",
            fmt(peer_wakeups, "{:.2f}") if options.peer else None,
            ratio(figures[state][1], peer_wakeups))
    row("wake-ups per second, paused", f"{figures['paused'][1]:.2f}")
    for path, title in (("dbus", "notification service on the bus"),
                        ("balloon", "no notification service")):
        runs = alerts[path]
        notify = [r["notify"] for r in runs]
        balloon = [r["balloon"] for r in runs]
        row(f"alert after the designed instant, {title}: Notify sent (ms)",
            " ".join(fmt(v, "{:+.1f}") for v in notify))
        row(f"alert after the designed instant, {title}: balloon mapped (ms)",
            " ".join(fmt(v, "{:+.1f}") for v in balloon))
    for length, (balloon, notice) in ends.items():
        row(f"end error of a {length} s run: balloon mapped / Notify sent (ms)",
            f"{fmt(balloon, '{:+.1f}')} / {fmt(notice, '{:+.1f}')}")

    print(f"countdown-timer on a virtual desktop (Xvfb + icewm), {os.cpu_count()} cores")
    if options.peer:
        print(f"peer: KTeaTime ({peer_version()}); its start-up is read off its first window "
              f"mapped, which is its {describe_kind(peer_first_kind)}; its CPU and wake-ups "
              "are taken over the same minutes as ours, while a one-hour tea brews (it has no window)")
    width = max(len(r[0]) for r in rows) + 2
    header = f"{'':{width}}{'ours':>22}"
    if options.peer:
        header += f"{'KTeaTime':>14}{'ours/KTeaTime':>15}"
    print(header)
    for what, ours, peer, ratio_text in rows:
        line = f"{what:{width}}{ours:>22}"
        if options.peer and peer is not None:
            line += f"{peer:>14}{ratio_text or '':>15}"
        print(line)
    print("start-up runs (ms): ours " + " ".join(fmt(v, "{:.0f}") for v in startup["ours"]) +
          ("; KTeaTime " + " ".join(fmt(v, "{:.0f}") for v in startup["peer"])
           if options.peer else ""))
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
