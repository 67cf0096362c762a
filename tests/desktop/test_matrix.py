"""What the program must do on every desktop it is tested on (one file each in desktops/).

What differs between desktops is in the desktop fixture: its flags (has_tray,
has_notification_service, has_tasklist, clamps_moves, keeps_above), which each test reads for what
to expect, and its methods (tray_icon_rect, own_menus, close_own_menus, take_the_tray_away,
within_top_limit), which each desktop's class answers its own way; no test branches on a
desktop's name: markers choose where a test runs, needs(...) by the flags, desktops(...) for a
test of one desktop's own behaviour.
"""

import json
import time

import pytest

from harness import App, NotifyWatch, config_text, ini_value, poll, same_image, wait_until

TITLE = "Countdown timer"  # the window's title in English


def start_shown(app, **config):
    a = app(config=config_text(**config))
    a.wait_window()
    wait_until(a.drawn, 10, "the digits are drawn")
    return a


def saved_place(a):
    top, left = ini_value(a.config, "Position", "Top"), ini_value(a.config, "Position", "Left")
    return (int(left), int(top)) if top is not None and left is not None else None


def in_qt(desktop, x, y):
    """A place on the screen in Qt's pixels, which config.ini holds: at GNOME's 200 % one of
    Qt's pixels is two of the screen's (Qt rounds halves up)."""
    s = getattr(desktop, "scale", 1)
    return (x + s // 2) // s, (y + s // 2) // s


def test_window_at_saved_place_borderless_off_taskbar(desktop, app):
    a = start_shown(app, top=120, left=200)
    desktop.screenshot("timer-at-200-120")
    assert poll(lambda: in_qt(desktop, *a.geometry()[:2]) == (200, 120), 5), \
        f"window at {a.geometry()[:2]} (screen pixels), saved 200,120"
    x, y, w, h = a.geometry()
    assert 40 <= w <= 400 and 15 <= h <= 160, f"size {w}x{h}"
    assert desktop.frame_rect(a.main, TITLE) == (x, y, w, h), "a window-manager frame around the window"
    extents = desktop.x.frame_extents(a.main)
    assert extents in (None, [0, 0, 0, 0]), f"_NET_FRAME_EXTENTS {extents}"
    wait_until(lambda: desktop.above_state(a.main, TITLE), 5, "the window asks to stay above")
    if desktop.has_wm:
        wait_until(lambda: desktop.skip_taskbar(a.main, TITLE), 5, "no task-list entry (skip taskbar)")
    else:
        assert "_NET_WM_STATE_SKIP_TASKBAR" in desktop.x.states(a.main)


def test_above_a_later_window(desktop, app):
    if not desktop.keeps_above:
        pytest.skip(f"{desktop.name}: no window manager keeps a window above")
    start_shown(app, top=100, left=100)
    other = desktop.spawn(["xmessage", "-geometry", "+90+90", "a later window"], "xmessage.log")
    try:
        wait_until(lambda: "xmessage" in desktop.stacking_titles(), 10, "the later window is shown")

        def order():
            titles = desktop.stacking_titles()
            return TITLE in titles and titles.index(TITLE) > titles.index("xmessage")

        ok = poll(order, 5)
        desktop.screenshot("timer-above-a-later-window")
        assert ok, f"stacking bottom to top: {desktop.stacking_titles()}"
    finally:
        other.terminate()
        other.wait(5)


def test_menu_from_the_digits(desktop, app):
    a = start_shown(app, top=200, left=300)
    menu = a.open_menu()
    desktop.screenshot("menu-from-the-digits")
    assert menu["w"] > 50 and menu["h"] > 100
    assert menu["x"] >= 0 and menu["y"] >= 0 and menu["x"] + menu["w"] <= desktop.width and \
        menu["y"] + menu["h"] <= desktop.height, f"menu {menu} off the screen"
    desktop.key("Escape")
    wait_until(a.no_menu, 5, "Escape closes the menu")
    assert a.exit() == 0


@pytest.mark.needs("pointer", "tray")
@pytest.mark.parametrize("button", [1, 3], ids=["left", "right"])
def test_menu_from_the_tray_at_the_icon(desktop, app, button):
    a = start_shown(app, top=200, left=300)
    rect = wait_until(lambda: _steady_icon_rect(desktop, a), 15, "the tray icon is shown")
    ix, iy, iw, ih = rect
    assert iw >= 16 and ih >= 16, f"tray icon {rect}"
    desktop.click(ix + iw // 2, iy + ih // 2, button)
    side = "left" if button == 1 else "right"

    def any_menu():
        return (a.popups() or desktop.own_menus() or [None])[0]

    menu = poll(any_menu, 10)
    desktop.screenshot(f"tray-menu-{side}-click")
    assert menu, f"no menu after a {side} click on the tray icon at {rect}"
    near = menu["x"] - 60 <= ix + iw and ix <= menu["x"] + menu["w"] + 60 and \
        menu["y"] - 60 <= iy + ih and iy <= menu["y"] + menu["h"] + 60
    desktop.key("Escape")
    desktop.close_own_menus()
    closed = poll(lambda: not a.popups() and not desktop.own_menus(), 5)
    assert near, f"the menu {menu} is not at the icon {rect}"
    assert closed, "Escape leaves the menu open"


def _steady_icon_rect(desktop, a):
    """The icon's place once it has stopped moving (GNOME's panel slides an icon aside while the
    icon of a program that just ended leaves it)."""
    first = desktop.tray_icon_rect(a)
    time.sleep(0.3)
    return first if first and first == desktop.tray_icon_rect(a) else None


@pytest.mark.parametrize("edge", ["left", "top", "right", "bottom"])
def test_drag_past_an_edge_ends_on_screen_and_is_saved(desktop, app, edge):
    a = start_shown(app, top=300, left=500)
    x, y, w, h = a.geometry()
    cx, cy = x + w // 2, y + h // 2
    target = {"left": (1, cy), "top": (cx, 1), "right": (desktop.width - 2, cy),
              "bottom": (cx, desktop.height - 2)}[edge]
    desktop.drag(cx, cy, *target, steps=12)

    def at_the_edge():
        """At the edge it was pushed against (a busy window manager may still be on its way)."""
        gx, gy, gw, gh = a.geometry()
        if edge == "left":
            return gx <= 5
        if edge == "top":
            return in_qt(desktop, gx, gy)[1] <= 40 and desktop.within_top_limit(gy)
        if edge == "right":
            return gx + gw >= desktop.width - 5
        return gy + gh >= desktop.workarea()[1] + desktop.workarea()[3] - 40

    moved = poll(lambda: a.on_screen() and at_the_edge() and _settled(a), 10)
    _wait_saved_where_it_stands(desktop, a)
    desktop.screenshot(f"dragged-past-{edge}")
    gx, gy, gw, gh = a.geometry()
    assert moved, f"let go past the {edge} edge: window at {gx},{gy} {gw}x{gh}, screen " \
                  f"{desktop.width}x{desktop.height}, work area {desktop.workarea()}"
    assert a.exit() == 0
    assert saved_place(a) == in_qt(desktop, gx, gy), f"saved {saved_place(a)}, on screen {gx},{gy}"


def test_drag_with_a_pause_ends_where_it_is_let_go(desktop, app):
    """A drag that stops a while before it goes on past the left edge: where the program cannot
    see the button (XWayland) the pause looks like the end, and the rest must still count."""
    a = start_shown(app, top=300, left=500)
    x, y, w, h = a.geometry()
    cx, cy = x + w // 2, y + h // 2
    desktop.drag(cx, cy, cx - 200, cy + 100, steps=6, release=False)
    try:
        poll(lambda: a.geometry()[:2] != (x, y) and _settled(a), 10)
        # The pause: until the program took it for the end, or two seconds where it sees the button.
        poll(lambda: saved_place(a) == in_qt(desktop, *a.geometry()[:2]), 2)
        for i in range(1, 7):
            desktop.pointer_to(cx - 200 - (cx - 201) * i // 6, cy + 100)
    finally:
        desktop.release()
    moved = poll(lambda: a.on_screen() and a.geometry()[0] <= 5 and _settled(a), 10)
    _wait_saved_where_it_stands(desktop, a)
    desktop.screenshot("dragged-with-a-pause")
    gx, gy, gw, gh = a.geometry()
    assert moved, f"let go past the left edge after a pause: window at {gx},{gy} {gw}x{gh}"
    assert a.exit() == 0
    assert saved_place(a) == in_qt(desktop, gx, gy), f"saved {saved_place(a)}, on screen {gx},{gy}"


def _wait_saved_where_it_stands(desktop, a):
    """Waits for the end of the program's own work after a drag: it keeps the window on screen
    and saves that place. Near the edge the window may look still for a moment before that last
    move on a busy machine, and a click taken from where it stood then misses it."""
    poll(lambda: saved_place(a) == in_qt(desktop, *a.geometry()[:2]) and _settled(a), 5)


def _settled(a):
    first = a.geometry()
    time.sleep(0.05)  # two samples apart: the window has stopped moving
    return first == a.geometry()


def test_one_notification_or_balloon_at_zero(desktop, app):
    watch = NotifyWatch(desktop, "zero") if desktop.has_notification_service else None
    try:
        a = start_shown(app, top=100, left=100, set_time="00:00:02")
        seen = set()

        def balloon_or_notification():
            seen.update(a.balloons())
            return seen or (watch and watch.count())

        got = poll(balloon_or_notification, 15)
        desktop.screenshot("at-zero")
        # Watched a while longer: nothing more comes for the same zero.
        deadline = time.monotonic() + 4
        while time.monotonic() < deadline:
            seen.update(a.balloons())
            time.sleep(0.05)
        notifications = watch.count() if watch else 0
        if desktop.has_notification_service:
            assert notifications == 1 and not seen, \
                f"{notifications} Notify calls on the session bus, {len(seen)} balloons of Qt's own"
            body, urgency = watch.first_call()
            assert urgency != 0, "the notification has low urgency: GNOME files it without a banner"
            assert body.strip("\r\n") == body, f"the notification's text has blank lines around it: {body!r}"
        elif desktop.has_tray:
            assert got and len(seen) == 1, f"{len(seen)} balloons at zero (no notification service here)"
        else:
            # Neither a notification service nor a tray: the blinking digits are all there is.
            assert not seen, f"{len(seen)} balloons without a tray"
    finally:
        if watch:
            watch.stop()


@pytest.mark.desktops("openbox")
def test_the_notice_stays_and_its_actions_act(desktop, app):
    """dunst keeps the time-up notice on screen (it dropped a 10 s one); a click on it shows the
    hidden timer, and its Restart counts again, taking the notice away."""
    watch = NotifyWatch(desktop, "stays")
    try:
        a = start_shown(app, top=100, left=100, set_time="00:00:02")
        a.menu_pick("Hide")
        wait_until(a.hidden, 10, "the window hidden")
        wait_until(lambda: desktop.dunstctl("count", "displayed") == "1", 15, "the notice on screen")
        shown_at = time.monotonic()
        desktop.screenshot("notice-on-screen")
        while time.monotonic() < shown_at + 15:  # looked at all along, not once at the end
            assert desktop.dunstctl("count", "displayed") == "1", \
                f"the notice went after {time.monotonic() - shown_at:.1f} s"
            time.sleep(0.2)
        desktop.dunstctl("action", "0")  # a click on the notice: its default action
        wait_until(lambda: not a.hidden(), 10, "the timer shown by a click on the notice")

        # Shown after Hide, the timer counted again from its start time: the next time-up. Restart
        # from the menu takes its notice away; the one after comes 2 s later.
        wait_until(lambda: watch.count() == 2 and desktop.dunstctl("count", "displayed") == "1", 10,
                   "the next time-up's notice")
        a.menu_pick("Restart")
        wait_until(lambda: desktop.dunstctl("count", "displayed") == "0", 10,
                   "the notice taken back when the countdown restarted")
        wait_until(lambda: watch.count() == 3 and desktop.dunstctl("count", "displayed") == "1", 10,
                   "the time-up after the Restart")
        # The notice's own Restart, from dunst's menu of its actions.
        desktop.dunstctl("context")
        wait_until(lambda: desktop.dunstctl("count", "displayed") == "0", 10,
                   "the notice taken back by its own Restart")
        wait_until(lambda: watch.count() == 4, 10, "a time-up again, 2 s after the notice's Restart")
        # The program ends: its notice goes with it.
        wait_until(lambda: desktop.dunstctl("count", "displayed") == "1", 10, "that time-up's notice")
        assert a.exit() == 0
        wait_until(lambda: desktop.dunstctl("count", "displayed") == "0", 10, "the notice gone at Exit")
    finally:
        watch.stop()


@pytest.mark.desktops("gnome")
def test_the_shell_shows_the_programs_picture(desktop, app):
    """Run from a build folder, where no icon theme has the program's icon, the shell's notice
    still has its picture: the notice carries it (GNOME drew a placeholder for the icon's name
    alone), and it is critical, which GNOME keeps until it is dealt with."""
    a = start_shown(app, top=100, left=100, set_time="00:00:02")

    def notices():
        """[icon, urgency] of the shell's notices from the timer (urgency 3: critical)."""
        return json.loads(desktop.eval(
            "JSON.stringify(Main.messageTray.getSources().flatMap(s => s.notifications)"
            ".filter(n => n.title.startsWith('Tarnovel')).map(n => [String(n.gicon), n.urgency]))"))

    found = wait_until(notices, 15, "the shell's notice at zero")
    desktop.screenshot("shell-notice")
    assert len(found) == 1 and "GdkPixbuf.Pixbuf" in found[0][0] and found[0][1] == 3, \
        f"the shell's notices have icon and urgency {found}, not the picture sent and critical"
    assert a.running()


def test_unmoved_window_keeps_its_place_over_three_runs(desktop, app, tmp_path):
    folder = tmp_path / "three-runs"
    places = []
    for run in range(3):
        a = app(config=config_text(top=200, left=300) if run == 0 else None, folder=folder)
        a.wait_window()
        wait_until(a.drawn, 10, "the digits are drawn")
        assert a.exit() == 0
        places.append(saved_place(a))
    assert places == [(300, 200)] * 3, f"saved Left,Top after each run: {places}"


def test_exit_saves_config(desktop, app):
    a = app()
    a.wait_window()
    wait_until(a.drawn, 10, "the digits are drawn")  # before that, a click may find no window yet
    assert not a.config.exists()
    assert a.exit() == 0
    assert a.config.stat().st_size > 0
    assert saved_place(a) is not None
    assert ini_value(a.config, "Time", "SetTime") == "00:00:06"


def test_screenshot_with_the_timer(desktop, app):
    a = start_shown(app, top=300, left=500)
    path = desktop.screenshot("desktop-with-timer")
    from PIL import Image
    with Image.open(path) as shot:
        x, y, w, h = a.geometry()
        region = shot.convert("RGB").crop((x, y, x + w, y + h))
        assert sum(n for n, c in region.getcolors(1 << 20) if c == (255, 255, 0)) > 40, \
            "the screenshot does not show the yellow digits where the window is"


@pytest.mark.parametrize("dialog,caption", [("Set time", "Set time"), ("Options", "Options")])
def test_dialog_opens_whole_on_screen_from_the_top_edge(desktop, app, dialog, caption):
    a = start_shown(app, top=0, left=400)
    a.menu_pick(caption)
    wid = wait_until(lambda: a.dialog(dialog), 10, f"the {dialog} dialog is shown")
    wait_until(lambda: desktop.frame_rect(wid, dialog), 5, "the dialog's frame")

    def whole():
        x, y, w, h = desktop.frame_rect(wid, dialog)
        return x >= 0 and y >= 0 and x + w <= desktop.width and y + h <= desktop.height

    # Some window managers (i3) place a dialog themselves, after the program did: it is put back.
    poll(lambda: whole() and _settled_rect(desktop, wid, dialog), 5)
    rect = desktop.frame_rect(wid, dialog)
    desktop.screenshot(f"{dialog.replace(' ', '-').lower()}-dialog")
    x, y, w, h = rect
    desktop.key("Escape")
    poll(lambda: a.dialog(dialog) is None, 5)
    assert x >= 0 and y >= 0 and x + w <= desktop.width and y + h <= desktop.height, \
        f"{dialog} dialog with its frame at {x},{y} {w}x{h}: not whole on the screen"


# i3 took the place Qt asks for at a showing as the frame's; icewm and KWin frame it otherwise.
@pytest.mark.desktops("i3", "icewm", "kwin")
@pytest.mark.parametrize("dialog,caption", [("Set time", "Set time"), ("Options", "Options")])
def test_dialog_reopens_where_it_was(desktop, app, dialog, caption):
    """Ten openings, each closed with Escape, find the dialog where the first one left it: a
    window manager's frame is never counted twice (i3 moved it 22 px down at every opening)."""
    a = start_shown(app, top=200, left=400)
    places = []
    for _ in range(10):
        a.menu_pick(caption)
        wid = wait_until(lambda: a.dialog(dialog), 10, f"the {dialog} dialog is shown")
        wait_until(lambda: desktop.frame_rect(wid, dialog), 5, "the dialog's frame")
        places.append(wait_until(lambda: _steady_rect(desktop, wid, dialog), 10,
                                 f"the {dialog} dialog stands still")[:2])
        desktop.key("Escape")
        wait_until(lambda: a.dialog(dialog) is None, 5, f"the {dialog} dialog is closed")
    assert places == places[:1] * 10, f"the {dialog} dialog opened at {places}"


def _steady_rect(desktop, wid, title, seconds=0.6):
    """The frame's place once it has not changed for `seconds` (the program checks a new dialog's
    place for its first 1.5 s, while a window manager may still move it); None while it moves."""
    first = desktop.frame_rect(wid, title)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if desktop.frame_rect(wid, title) != first:
            return None
        time.sleep(0.02)
    return first


def _settled_rect(desktop, wid, title):
    first = desktop.frame_rect(wid, title)
    time.sleep(0.05)
    return first == desktop.frame_rect(wid, title)


@pytest.mark.needs("pointer", "tray", "separate_tray")
def test_window_shown_when_the_tray_goes_away_while_hidden(fresh_desktop, program, tmp_path):
    desk = fresh_desktop
    folder = tmp_path / "app"
    folder.mkdir()
    (folder / "config.ini").write_bytes(config_text(top=100, left=100))
    a = App(desk, program, folder, "program.log")
    a.wait_window()
    wait_until(lambda: desk.tray_icon_rect(a), 15, "a tray icon")
    a.menu_pick("Hide")
    wait_until(a.hidden, 5, "Hide takes the window off the screen")
    desk.take_the_tray_away()
    shown = poll(lambda: not a.hidden(), 10)
    desk.screenshot("after-the-tray-went-away")
    a.stop()
    assert shown, "the tray went away while the window was hidden: nothing of the program is left to reach"


def bus_signals(log):
    """The signals a dbus-monitor log holds, in order: (member, its string arguments)."""
    found = []
    for line in log.read_text(errors="replace").splitlines():
        if line.startswith("signal "):
            found.append((line.rpartition("member=")[2], []))
        elif found and line.lstrip().startswith("string \""):
            found[-1][1].append(line.strip()[len("string \""):-1])
    return found


@pytest.mark.needs("tray")
def test_a_hidden_window_opens_no_bus_connection_at_each_tick(desktop, app):
    """On a StatusNotifier desktop Qt's own answer to "is there a tray" opens a bus connection of
    its own and waits for the watcher each time: the hidden window, which looks for the tray at
    every tick, knows it without asking. Five ticks (the tray icon's tooltip, new each second)
    pass with no new connection to the bus."""
    if not desktop.bus_has("org.kde.StatusNotifierWatcher"):
        pytest.skip(f"{desktop.name}: no StatusNotifier watcher")
    a = start_shown(app, top=100, left=100, set_time="10:00:00")
    wait_until(lambda: desktop.tray_icon_rect(a), 15, "a tray icon")
    a.menu_pick("Hide")
    wait_until(a.hidden, 5, "Hide takes the window off the screen")
    log = desktop.artifacts / "bus-while-hidden.log"
    monitor = desktop.spawn(["dbus-monitor", "--session", "type='signal',member='NameOwnerChanged'",
                             "type='signal',member='NewToolTip'"], log.name)
    try:
        def ticks():
            return [i for i, (member, _) in enumerate(bus_signals(log)) if member == "NewToolTip"]
        wait_until(lambda: len(ticks()) >= 6, 20, "six ticks of the hidden window's tooltip")
        first, last = ticks()[0], ticks()[5]
        opened = [names[0] for member, names in bus_signals(log)[first:last]
                  if member == "NameOwnerChanged" and len(names) == 3 and names[0].startswith(":")
                  and not names[1]]
    finally:
        monitor.terminate()
        monitor.wait(5)
    assert a.hidden(), "the window came back: the tray was lost meanwhile"
    assert not opened, f"connections opened over five hidden ticks: {opened}"


@pytest.mark.desktops("xfce")
def test_no_button_in_the_xfce_task_list(desktop, app):
    """The panel's task list, right of its systray, shows nothing for the timer; an ordinary
    window gets a button there (the way of looking works)."""
    a = start_shown(app, top=200, left=300)
    icon = wait_until(desktop.sni_icon_rect, 15, "the tray icon")
    start = icon[0] + icon[2] + 8

    def task_list():
        strip = desktop._panel_strip()
        return strip.crop((start, 0, desktop.width, strip.size[1]))

    empty = desktop.panel_empty.crop((start, 0, desktop.width, 40))
    wait_until(lambda: desktop.skip_taskbar(a.main, TITLE), 5, "skip taskbar")
    assert same_image(task_list(), empty), "the task list shows something for the timer"
    other = desktop.spawn(["xmessage", "-geometry", "+600+400", "an ordinary window"], "xmessage.log")
    try:
        wait_until(lambda: not same_image(task_list(), empty), 10, "the ordinary window's button")
        desktop.screenshot("task-list-with-an-ordinary-window")
    finally:
        other.terminate()
        other.wait(5)
