"""The window stays where the user can see it: on every desktop, one monitor or two, whatever the
hand does (a drag held still before the release, a saved place that no longer fits, a dialog
opened from a corner), and it appears without taking the keyboard.

Places are compared in Qt's pixels (config.ini's Position); a desktop at scale 2 counts screen
pixels, so its rectangles are divided by its `scale`.
"""

import time

import pytest

from harness import config_text, ini_value, poll, wait_until

# Where these run: each desktop with a pointer to drive on one monitor, on two where it starts so
# (NAME_two: of different sizes where the desktop allows), at scale 2 where it starts so.
EVERYWHERE = pytest.mark.needs("pointer", setups=("one", "two", "scale2"))
HOLD = 0.5  # s the pointer rests before the release: the hand that pauses


def scale(desktop):
    return getattr(desktop, "scale", 1)


def logical(desktop, rect):
    return tuple(v // scale(desktop) for v in rect)


def monitors(desktop):
    return [logical(desktop, m) for m in desktop.monitors()]


def contains(outer, inner):
    ox, oy, ow, oh = outer
    x, y, w, h = inner
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def monitor_of(desktop, rect):
    """Index of the monitor the rectangle stands whole on, or None."""
    return next((i for i, m in enumerate(monitors(desktop)) if contains(m, rect)), None)


def nearest_monitor(desktop, left, top, w, h):
    """The monitor a window at left, top reaches by the shortest push (the program's rule)."""
    def push(start, length, a_start, a_length):
        return min(max(start, a_start), a_start + a_length - length)

    def distance(m):
        x, y = push(left, w, m[0], m[2]), push(top, h, m[1], m[3])
        return (x - left) ** 2 + (y - top) ** 2

    found = monitors(desktop)
    return min(range(len(found)), key=lambda i: distance(found[i]))


def saved_place(a):
    top, left = ini_value(a.config, "Position", "Top"), ini_value(a.config, "Position", "Left")
    return (int(left), int(top)) if top is not None and left is not None else None


def place(desktop, a):
    g = a.geometry()
    return logical(desktop, g) if g else None


def start_shown(app, desktop, left, top):
    a = app(config=config_text(top=top, left=left))
    a.wait_window()
    wait_until(a.drawn, 15, "the digits are drawn")
    return a


def still(look):
    """The same in two looks a moment apart: it has stopped moving."""
    first = look()
    time.sleep(0.05)
    return first is not None and first == look()


def settled(desktop, a):
    """Whole on a monitor and standing still."""
    return still(lambda: place(desktop, a)) and monitor_of(desktop, place(desktop, a)) is not None


# ---------------------------------------------------------------------------------------------
# A drag that rests past an edge before the release


@EVERYWHERE
@pytest.mark.parametrize("monitor", [0, 1])
def test_held_drag_past_each_edge_ends_whole_and_is_saved(desktop, app, monitor):
    found = monitors(desktop)
    if monitor >= len(found):
        pytest.skip(f"{desktop.name}: one monitor")
    mx, my, mw, mh = found[monitor]
    a = start_shown(app, desktop, mx + mw // 2 - 60, my + mh // 2 - 20)
    k = scale(desktop)
    for edge in ("left", "top", "right", "bottom"):
        x, y, w, h = a.geometry()  # screen pixels, as the pointer goes
        cx, cy = x + w // 2, y + h // 2
        # The pointer goes 20 px past the monitor's edge, where it can: off a monitor's outer
        # edge it stops a pixel short of the screen's (xfwm4 turns a window dragged onto the very
        # edge into a workspace switch), so there the window's centre is on the edge.
        past = {"left": (mx * k - 20, cy), "top": (cx, my * k - 20),
                "right": ((mx + mw) * k + 20, cy), "bottom": (cx, (my + mh) * k + 20)}[edge]
        target = (min(max(past[0], 1), desktop.width - 2), min(max(past[1], 1), desktop.height - 2))
        desktop.drag(cx, cy, *target, steps=8, release=False)
        try:
            time.sleep(HOLD)  # the hand rests, the button still held
        finally:
            desktop.release()
        ok = poll(lambda: settled(desktop, a), 10)
        desktop.screenshot(f"monitor-{monitor}-held-past-{edge}")
        now = place(desktop, a)
        assert ok, f"held past the {edge} edge of monitor {monitor}: window at {now}, monitors {found}"
        wait_until(lambda: saved_place(a) == now[:2], 10,
                   f"config.ini holds where the window stands, {now[:2]} (holds {saved_place(a)})")
    assert a.exit() == 0


# ---------------------------------------------------------------------------------------------
# A saved place that no longer fits


def saved_cases(desktop, w, h):
    """(name, left, top) of saved places that are partly or wholly off, for this layout."""
    found = monitors(desktop)
    last = found[-1]
    cases = [
        ("partly past the right", last[0] + last[2] - w // 4, last[1] + 300),
        ("digits cut by the top", found[0][0] + 600, found[0][1] - 20),
        ("wholly off", 50000, 50000),
        ("where a monitor right of the last one was", last[0] + last[2] + 200, last[1] + 100),
        ("integer limits", 2147483647, -2147483648),
    ]
    lower = [m for m in found if m[1] + m[3] < max(n[1] + n[3] for n in found)]
    if lower:  # the dead area below the smaller monitor
        m = lower[0]
        cases.append(("in the dead area", m[0] + 400, m[1] + m[3] + 10))
    return cases


@EVERYWHERE
def test_saved_place_opens_whole_on_the_nearest_monitor(desktop, app):
    probe = start_shown(app, desktop, 100, 100)
    w, h = place(desktop, probe)[2:]
    assert probe.exit() == 0
    failures = []
    for name, left, top in saved_cases(desktop, w, h):
        a = start_shown(app, desktop, left, top)
        expected = nearest_monitor(desktop, left, top, w, h)
        ok = poll(lambda: settled(desktop, a) and monitor_of(desktop, place(desktop, a)) == expected, 10)
        desktop.screenshot(f"saved-{name.replace(' ', '-')}")
        now = place(desktop, a)
        if not ok:
            failures.append(f"{name} ({left},{top}): window at {now}, expected whole on monitor {expected}")
        assert a.exit() == 0
        if ok and saved_place(a) != now[:2]:
            failures.append(f"{name}: saved {saved_place(a)}, stood at {now[:2]}")
    assert not failures, "; ".join(failures) + f"; monitors {monitors(desktop)}"


# ---------------------------------------------------------------------------------------------
# Dialogs, from corners of each monitor, the timer moved between opens


@EVERYWHERE
def test_dialogs_open_whole_on_the_timers_monitor(desktop, app):
    found = monitors(desktop)
    a = start_shown(app, desktop, found[0][0] + 200, found[0][1] + 200)
    w, h = place(desktop, a)[2:]
    k = scale(desktop)
    corners = []
    for m in found:
        corners += [(m[0], m[1]), (m[0] + m[2] - w, m[1] + m[3] - h)]
    failures = []
    for left, top in corners:
        a.drag_to(left * k, top * k)
        poll(lambda: settled(desktop, a), 10)
        timer = place(desktop, a)
        home = monitor_of(desktop, timer)
        for caption in ("Set time", "Options"):
            a.menu_pick(caption)
            wid = wait_until(lambda: a.dialog(caption), 10, f"the {caption} dialog is shown")
            wait_until(lambda: desktop.frame_rect(wid, caption), 5, "the dialog's frame")

            seen = []  # where the frame stood, each place once, for a failure's message

            def whole_at_home():
                frame = desktop.frame_rect(wid, caption)
                if frame and (not seen or seen[-1] != frame):
                    seen.append(frame)
                return frame and home is not None and contains(found[home], logical(desktop, frame)) \
                    and still(lambda: desktop.frame_rect(wid, caption))

            poll(whole_at_home, 5)
            rect = logical(desktop, desktop.frame_rect(wid, caption))
            desktop.screenshot(f"{caption.replace(' ', '-').lower()}-timer-at-{timer[0]}-{timer[1]}")
            if home is None or not contains(found[home], rect):
                failures.append(f"{caption} with the timer at {timer}: frame {rect} "
                                f"(in turn at {seen[-8:]}; the timer now at {place(desktop, a)})")
            desktop.key("Escape")
            wait_until(lambda: a.dialog(caption) is None, 5, f"the {caption} dialog closes")
    assert not failures, "; ".join(failures) + f"; monitors {found}"


# ---------------------------------------------------------------------------------------------
# The keyboard stays where it was


@pytest.mark.needs("pointer")
def test_start_leaves_the_keyboard_where_it_was(desktop, app):
    other = desktop.spawn(["xmessage", "-geometry", "+300+300", "typing here"], "xmessage.log")
    try:
        if desktop.has_wm:
            wait_until(lambda: desktop.focused_title() == "xmessage", 10, "the other window has the keyboard")
        before = desktop.focused_title()
        a = start_shown(app, desktop, 100, 100)
        # Watched a while: a window manager may hand the keyboard over a little after the map.
        deadline = time.monotonic() + 1.5
        seen = set()
        while time.monotonic() < deadline:
            seen.add(desktop.focused_title())
            time.sleep(0.05)
        assert seen == {before}, f"the keyboard went to {seen - {before}} (was with {before!r})"
        hints = desktop.x.win(a.main).get_wm_hints()
        assert hints and hints.input == 1, "once shown, the timer does not take the keyboard even when given it"
        a.open_menu()  # and a click still reaches it
        desktop.key("Escape")
    finally:
        other.terminate()
        other.wait(5)


@pytest.mark.needs("pointer", "monitor_unplug", setups=("two",))
def test_place_on_an_unplugged_monitor_opens_on_the_other(desktop, app):
    """The second monitor goes while the program is not running (the last test here: the
    monitor comes back at its end, but the window manager has read its heads)."""
    a = start_shown(app, desktop, 1700, 300)
    assert monitor_of(desktop, place(desktop, a)) == 1
    assert a.exit() == 0
    desktop.unplug_last_monitor()
    try:
        b = app(folder=a.folder)
        b.wait_window()
        wait_until(b.drawn, 15, "the digits are drawn")
        ok = poll(lambda: settled(desktop, b) and monitor_of(desktop, place(desktop, b)) == 0, 10)
        desktop.screenshot("monitor-unplugged")
        assert ok, f"window at {place(desktop, b)}, monitors {monitors(desktop)}"
        assert b.exit() == 0
    finally:
        desktop.layout = desktop.two_monitors
        desktop.set_monitors(first=1)


# ---------------------------------------------------------------------------------------------
# At 150 % only two device pixels in three have a pixel of Qt's own


@pytest.mark.needs("pointer", setups=("150",))
def test_place_round_trips_at_150_percent(desktop, app, tmp_path):
    folder = tmp_path / "150"
    a = app(config=config_text(top=201, left=301), folder=folder)
    a.wait_window()
    wait_until(a.drawn, 15, "the digits are drawn")
    saved = (301, 201)
    for dx, dy in ((38, 23), (30, -30)):  # device pixels to places Qt has no pixel of its own for
        x, y, w, h = a.geometry()
        desktop.drag(x + w // 2, y + h // 2, x + w // 2 + dx, y + h // 2 + dy, steps=5)
        wait_until(lambda: saved_place(a) not in (None, saved) and still(a.geometry), 10, "the drag's place saved")
        saved = saved_place(a)
    before = a.geometry()
    assert a.exit() == 0
    b = app(folder=folder)
    b.wait_window()
    wait_until(b.drawn, 15, "the digits are drawn")
    poll(lambda: b.geometry()[:2] == before[:2] and still(b.geometry), 5)
    assert b.geometry()[:2] == before[:2], f"stood at {before[:2]}, came back at {b.geometry()[:2]} " \
                                           f"(saved {saved})"
    assert b.exit() == 0
    assert saved_place(b) == saved
