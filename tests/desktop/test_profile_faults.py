"""What the settings file goes through when the program is ended the hard way: a kill right after
the stop signal, and the display going away under it."""

import contextlib
import itertools
import os
import random
import signal
import subprocess
import time

import pytest

from desktops.icewm import IceWM
from harness import config_text, read_ini, wait_until

pytestmark = pytest.mark.desktops("icewm")

# A file that lacks keys: a save after it adds several lines at once. Its odd values (a character
# set past a byte, a height that does not follow the size) are the user's and stay as they are.
HAND_WRITTEN = (b"[Position]\r\nTop=40\r\nLeft=60\r\n[Font]\r\nCharset=390\r\nHeight=40\r\nSize=16\r\n"
                b"[Language]\r\nSelect=English\r\n")


def leftovers(folder):
    return sorted(p.name for p in folder.iterdir() if p.name.startswith("config.ini") and p.name != "config.ini")


def test_kill_after_the_stop_signal_leaves_old_or_new_file(desktop, app):
    """SIGKILL at a random moment after SIGTERM, many times: config.ini holds every old value or
    every new one, never a mix; a temporary file left beside it (killed before its rename) is gone
    once the program has started again."""
    rng = random.Random(20261215)
    new_seen = old_seen = left_seen = 0
    for run in range(24):
        a = app(config=HAND_WRITTEN)
        a.wait_window()
        os.kill(a.pid, signal.SIGTERM)
        delay = rng.uniform(0, 0.03)
        try:
            a.proc.wait(delay)
        except Exception:
            os.kill(a.pid, signal.SIGKILL)
        a.proc.wait(10)
        data = a.config.read_bytes()
        if data == HAND_WRITTEN:
            old_seen += 1
        else:
            values = read_ini(a.config)
            kept = all(line in data.split(b"\r\n") for line in HAND_WRITTEN.split(b"\r\n"))
            added = values.get("Time", {}).get("SetTime") == "00:00:06" and "Name" in values["Font"] \
                and values.get("Backgound", {}).get("Color") == "0"
            whole = kept and added
            assert whole, f"run {run}: a mixed file: {data!r}"
            new_seen += 1
        left = leftovers(a.folder)
        if left:  # killed between the temporary file and its rename: the next start removes it
            b = app(folder=a.folder)
            b.wait_window()
            b.stop()
            b.proc.wait(10)
            assert leftovers(a.folder) == [], f"run {run}: {left} left beside config.ini, kept by the next start"
            left_seen += 1
    print(f"old file {old_seen} times, new file {new_seen} times, a temporary left {left_seen} times")
    assert new_seen > 0, "the stop signal never saved"


def test_lost_display_ends_the_program_and_keeps_the_settings(artifacts_root, program, app):
    """The X server goes away: the program ends without a crash and its settings are written."""
    desk = IceWM("icewm", artifacts_root / "icewm-lost-display")
    desk.start()
    try:
        a = app(desk=desk)
        a.wait_window()
        assert not a.config.exists()
        # Painting when the server goes is a write to a closed socket: an error, not a SIGPIPE.
        ignored = int(next(line for line in open(f"/proc/{a.pid}/status") if line.startswith("SigIgn:")).split()[1], 16)
        assert ignored & (1 << (signal.SIGPIPE - 1)), "SIGPIPE would end the program mid-paint"
        xvfb = next(p for p in desk.procs if "Xvfb" in str(p.args))
        xvfb.terminate()
        status = a.wait_exit(15)
        assert status == 1, f"exit status {status} (a negative one is a signal: a crash)"
        values = read_ini(a.config)
        assert values["Position"] == {"Top": "0", "Left": "0"}
        assert values["Time"]["SetTime"] == "00:00:06"
    finally:
        desk.stop()


def test_a_hung_session_bus_holds_up_neither_the_window_nor_the_stop_signal(desktop, app):
    """The session bus daemon stops answering (stopped here): the window still comes up at once,
    and SIGTERM still saves and ends the program."""
    bus = next(p for p in desktop.procs if "dbus-daemon" in str(p.args))
    os.kill(bus.pid, signal.SIGSTOP)
    try:
        start = time.monotonic()
        a = app()
        a.wait_window(timeout=10)
        wait_until(a.drawn, 10, "the digits are drawn")
        shown_after = time.monotonic() - start
        os.kill(a.pid, signal.SIGTERM)
        status = a.wait_exit(10)
    finally:
        os.kill(bus.pid, signal.SIGCONT)
    print(f"window drawn {shown_after:.1f} s after the start with a hung bus")
    assert status == 0, f"exit status {status}"
    assert read_ini(a.config)["Time"]["SetTime"] == "00:00:06"


FAKE_BUS = os.path.join(os.path.dirname(__file__), "fake_bus.py")
FAKE_BUS_RUNS = itertools.count(1)


@contextlib.contextmanager
def fake_bus(desktop, mode):
    """A session bus that goes silent as `mode` says (fake_bus.py); yields the program's
    environment for it and the bus's log."""
    run = next(FAKE_BUS_RUNS)  # logs are appended to: each bus has its own, read from the start
    socket_path = desktop.dir / f"fake-bus-{mode}-{run}"
    log = f"fake-bus-{mode}-{run}.log"
    bus = desktop.spawn(["python3", FAKE_BUS, str(socket_path), mode], log)
    try:
        wait_until(socket_path.exists, 10, "the fake bus")
        yield dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=f"unix:path={socket_path}"), desktop.artifacts / log
    finally:
        bus.kill()
        bus.wait(10)


def stop_and_time(a):
    """SIGTERM: the exit status, and the seconds the program took to end."""
    stopping = time.monotonic()
    os.kill(a.pid, signal.SIGTERM)
    status = a.wait_exit(10)
    return status, time.monotonic() - stopping


# On desktops that ask the bus more at the start: GNOME's accessibility, KWin's tray and theme.
@pytest.mark.desktops("icewm", "gnome", "kwin")
@pytest.mark.parametrize("silent_after", ["auth", "hello", "calls", "calls2"])
def test_a_bus_that_goes_silent_holds_up_neither_the_window_nor_the_stop_signal(desktop, app, silent_after):
    """A session bus (or a proxy in front of one) that answers the login, or the login and Hello,
    or those and a call or two on every connection (so any short check at the start), and then
    nothing: the window still comes up at once, its menu works, and SIGTERM still saves and ends
    the program. Bounded at 10 s here; a client that waits for the bus takes 25 s or more."""
    with fake_bus(desktop, silent_after) as (env, _):
        start = time.monotonic()
        a = app(env=env)
        a.wait_window(timeout=10)
        wait_until(a.drawn, 10, "the digits are drawn")
        shown_after = time.monotonic() - start
        a.menu_pick("N3")  # a menu opened and used: the tray's availability asked again
        status, stopped_after = stop_and_time(a)
    print(f"silent after {silent_after}: window drawn {shown_after:.2f} s after the start, "
          f"ended {stopped_after:.2f} s after SIGTERM")
    assert status == 0, f"exit status {status}"
    assert read_ini(a.config)["Time"]["SetTime"] == "00:00:06"


@pytest.mark.desktops("icewm", "gnome", "kwin")
def test_a_bus_that_hangs_in_mid_use_holds_up_no_stop_signal(desktop, app):
    """A bus that answers every connection's first calls, and so any short check, and hangs in the
    middle of what Qt asks at the first show: SIGTERM still saves and ends the program. Bounded at
    10 s here; Qt's own wait for the answer is 25 s."""
    with fake_bus(desktop, "calls") as (env, log):
        a = app(env=env)
        wait_until(lambda: "left unanswered" in log.read_text(), 10,
                   "the program waiting on a call the bus leaves unanswered")
        status, stopped_after = stop_and_time(a)
    print(f"hanging in mid-use: ended {stopped_after:.2f} s after SIGTERM")
    assert status == 0, f"exit status {status}"
    assert read_ini(a.config)["Time"]["SetTime"] == "00:00:06"


def test_a_window_destroyed_from_outside_ends_the_program_with_its_settings(desktop, app):
    """`xdotool windowclose` destroys the timer's X window from another client: as after xkill or
    a close, the program ends and its settings are written, rather than running on with nothing
    left to show."""
    a = app(config=config_text(top=120, left=200))
    a.wait_window()
    wait_until(a.drawn, 10, "the digits are drawn")
    subprocess.run(["xdotool", "windowclose", str(a.main)], env=desktop.env, capture_output=True, timeout=10,
                   check=True)
    status = a.wait_exit(10)
    assert status == 0, f"exit status {status}"
    values = read_ini(a.config)
    assert values["Position"] == {"Top": "120", "Left": "200"}
    assert values["Time"]["SetTime"] == "00:00:06"


def test_a_window_killed_from_outside_ends_the_program_with_its_settings(desktop, app):
    """xkill on the timer window cuts the program off from the X server: it ends (no crash, no
    window left to bring back) and its settings are written."""
    a = app(config=config_text(top=120, left=200))
    a.wait_window()
    wait_until(a.drawn, 10, "the digits are drawn")
    subprocess.run(["xkill", "-id", str(a.main)], env=desktop.env, capture_output=True, timeout=10, check=True)
    status = a.wait_exit(10)
    assert status == 1, f"exit status {status} (a negative one is a signal: a crash)"
    values = read_ini(a.config)
    assert values["Position"] == {"Top": "120", "Left": "200"}
    assert values["Time"]["SetTime"] == "00:00:06"
