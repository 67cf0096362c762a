"""The program's own behaviour in depth, on icewm: the window, the tray icon, the ticking, drags,
the ways to end it, its profile files and languages, and the whole walk a person takes."""

import os
import pathlib
import shutil
import signal
import subprocess
import time

import pytest

from harness import colours, config_text, count_colour, ini_value, poll, same_image, wait_until
from harness.walk import walk
from menu_entries import DEFAULT_LANGUAGE_FILE

pytestmark = pytest.mark.desktops("icewm")


def started(app, **kw):
    a = app(**kw)
    a.wait_window()
    wait_until(a.drawn, 10, "the digits are drawn")
    return a


def written(path, timeout=5):
    """The bytes of a file the program writes right after its window is first drawn."""
    return wait_until(lambda: path.read_bytes() if path.exists() else None, timeout, f"{path.name} is written")


def place(a):
    top, left = ini_value(a.config, "Position", "Top"), ini_value(a.config, "Position", "Left")
    return None if top is None else (int(left), int(top))


def taskbar_image(desk):
    i = desk.x.info(desk.taskpane)
    tray = desk.x.info(desk.tray_area)
    w = i["w"] if not tray or tray["x"] <= i["x"] else min(i["w"], tray["x"] - i["x"])
    return desk.x.image(desk.taskpane, (0, 0, w, i["h"]))


# --- the window --------------------------------------------------------------------------------


def test_window(desktop, app):
    """At 0,0, small, frameless, above, no taskbar button; still so after Hide and Show."""
    buttons = desktop.taskbar_buttons()
    before = taskbar_image(desktop)
    a = started(app)
    desktop.screenshot("started")
    x, y, w, h = a.geometry()
    assert (x, y) == (0, 0)
    assert 40 <= w <= 400 and 15 <= h <= 160
    assert desktop.frame_rect(a.main, "") == (x, y, w, h)
    wait_until(lambda: {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"} <= desktop.x.states(a.main), 5,
               "_NET_WM_STATE has ABOVE and SKIP_TASKBAR")
    assert desktop.taskbar_buttons() == buttons
    now = taskbar_image(desktop)
    # The tray grows by the icon and the task pane shrinks by as much: compared where both are.
    width = min(now.size[0], before.size[0])
    assert same_image(now.crop((0, 0, width, now.size[1])), before.crop((0, 0, width, now.size[1]))), \
        "the taskbar changed when the program started"
    # Hide from the window's menu (Chinese captions), Show from the tray's.
    a.open_menu()
    a.pick("隐藏界面")
    wait_until(a.hidden, 5, "Hide takes the window off the screen")
    wait_until(a.no_menu, 3, "the menu closes")
    a.click_tray_icon()
    desktop.screenshot("tray-menu")
    a.pick("显示界面")
    wait_until(lambda: not a.hidden(), 5, "Show brings the window back")
    assert a.at(0, 0)
    wait_until(lambda: {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"} <= desktop.x.states(a.main), 5,
               "after Hide and Show: ABOVE and SKIP_TASKBAR")
    assert desktop.taskbar_buttons() == buttons
    # An ordinary window gets a button (the way of looking works) and stays below the timer.
    other = desktop.spawn(["xmessage", "-geometry", "+0+0", "an ordinary window"], "xmessage.log")
    try:
        wait_until(lambda: desktop.taskbar_buttons() == buttons + 1, 5, "the ordinary window's button")
        titles = wait_until(lambda: (lambda t: t if "xmessage" in t else None)(desktop.stacking_titles()), 5,
                            "the ordinary window is shown")
        assert titles.index(a.title()) > titles.index("xmessage"), titles
        desktop.screenshot("above-ordinary-window")
    finally:
        other.terminate()
        other.wait(5)


def test_a_second_start_brings_the_running_timer_forward(desktop, app):
    """Started again in the same folder (a double click in a menu), the program hands over to the
    timer that runs and ends with status 0: one window, one tray icon; a hidden timer comes back.
    A copy killed with -9 leaves nothing in the way of the next start."""
    a = started(app, config=config_text(top=100, left=100, set_time="01:00:00"))
    wait_until(a.tray_icon, 10, "the tray icon")
    second = app(folder=a.folder)
    assert second.wait_exit(10) == 0, "the second start did not end with status 0"
    assert a.running() and a.on_screen()
    assert not second.windows(), "the second start left a window"

    a.menu_pick("Hide")
    wait_until(a.hidden, 10, "the window hidden")
    third = app(folder=a.folder)
    assert third.wait_exit(10) == 0
    wait_until(lambda: not a.hidden(), 10, "the hidden timer shown by another start")
    desktop.screenshot("brought-forward")

    os.kill(a.pid, signal.SIGKILL)
    a.wait_exit(10)
    after_kill = started(app, folder=a.folder)
    wait_until(after_kill.tray_icon, 10, "the tray icon of the start after a kill -9")
    assert after_kill.running()


def test_tray(desktop, app):
    """Embedded in icewm's tray (XEmbed), drawn; a left or right click opens the menu by it."""
    a = started(app)
    icon = wait_until(a.tray_icon, 5, "a window of the program in icewm's tray")
    assert icon["w"] >= 16 and icon["h"] >= 16 and icon["y"] >= desktop.height - 60
    ancestors, w = [], icon["id"]
    while w:
        ancestors.append(w)
        w = desktop.x.parent(w)
        if w == desktop.x.root.id:
            break
    assert desktop.tray_area in ancestors, "the icon is not inside icewm's SystemTray"
    assert colours(desktop.x.image(icon["id"])) >= 4, "the icon is not drawn"
    for button in (1, 3):
        desktop.click(icon["x"] + icon["w"] // 2, icon["y"] + icon["h"] // 2, button)
        m = a.wait_menu()
        desktop.screenshot(f"tray-menu-button-{button}")
        assert m["x"] >= 0 and m["y"] >= 0 and m["x"] + m["w"] <= desktop.width and m["y"] + m["h"] <= desktop.height
        assert m["x"] + m["w"] >= icon["x"] - 50 and m["x"] <= icon["x"] + icon["w"] + 50
        assert m["y"] + m["h"] >= icon["y"] - 50
        desktop.key("Escape")
        wait_until(a.no_menu, 3, "Escape closes the menu")


def test_ticking(desktop, app):
    """The window changes once a second."""
    a = started(app, config=config_text(set_time="00:01:00"))
    previous = a.image()
    assert colours(previous) >= 2
    for tick in range(3):
        now = wait_until(lambda: (lambda i: i if i is not None and not same_image(i, previous) else None)(a.image()),
                         3.5, f"change {tick + 1} of the digits")
        now.save(desktop.artifacts / f"ticking-{tick + 1}.png")
        previous = now


# --- drags ---------------------------------------------------------------------------------------


def test_drag_icewm_keeps_it_on_screen(desktop, app):
    a = started(app)
    a.drag_to(400, 300)
    wait_until(lambda: a.at(400, 300), 5, "the window follows the pointer to 400,300")
    a.drag_to(-200, -200)
    wait_until(lambda: a.at(0, 0), 5, "dragged past the top-left corner, it ends at 0,0")
    x, y, w, h = a.geometry()
    desktop.drag(x + w // 2, y + h // 2, desktop.width - 1, desktop.height - 1)
    wait_until(lambda: a.geometry()[0] + a.geometry()[2] == desktop.width, 5, "right edge at the screen's")
    x, y, w, h = a.geometry()
    wx, wy, ww, wh = desktop.workarea()
    assert y + h in (desktop.height, wy + wh), f"bottom edge {y + h}"
    desktop.screenshot("bottom-right")


def test_drag_without_the_window_managers_limit(icewm_factory, app):
    """icewm's LimitPosition=0 lets windows leave the screen: what is seen is the program's rule."""
    desk = icewm_factory("icewm-no-limit", "LimitPosition=0\n")
    a = app(desk=desk)
    a.wait_window()
    wait_until(a.drawn, 10, "the digits are drawn")
    a.drag_to(400, 300)
    wait_until(lambda: a.at(400, 300), 5, "at 400,300")
    x, y, w, h = a.geometry()
    desk.drag(x + w // 2, y + h // 2, 2, 2)
    wait_until(lambda: a.at(0, 0), 5, "let go past the top-left corner, it comes back to 0,0")
    desk.drag(w // 2, h // 2, desk.width - 2, desk.height - 2, release=False)
    left = poll(lambda: a.geometry()[0] + w > desk.width and a.geometry()[1] + h > desk.height, 5)
    desk.release()
    assert left, "while dragged past the bottom-right corner the window leaves the screen"
    ax, ay, aw, ah = desk.workarea()  # the taskbar's strip is not the timer's to cover
    wait_until(lambda: a.at(ax + aw - w, ay + ah - h), 5, "let go there, it comes back to the corner")


def test_drag_again(desktop, app):
    """After a drag past the bottom-right corner, the next drag moves with the pointer."""
    a = started(app)
    x, y, w, h = a.geometry()
    desktop.drag(x + w // 2, y + h // 2, desktop.width - 40, desktop.height - 20, release=False)
    for dx, dy in ((20, 10), (5, 3), (1, 1)):
        desktop.pointer_to(desktop.width - dx, desktop.height - dy)
    desktop.release()
    # The drag has ended once its place is saved: a press before that may meet the window still
    # being pushed into the work area, and lose the first step of the next drag.
    at_edge = poll(lambda: a.geometry()[0] == desktop.width - w and place(a) == a.geometry()[:2], 5)
    assert at_edge, f"let go past the bottom-right corner: at {a.geometry()}, saved {place(a)}"
    x, y, _, _ = a.geometry()
    desktop.drag(x + w // 2, y + h // 2, x + w // 2 - 200, y + h // 2 - 150, release=False)
    moved = poll(lambda: a.at(x - 200, y - 150), 5)
    desktop.release()
    assert moved, f"dragged again by -200,-150 from {x},{y}: at {a.geometry()[:2]}"


def test_a_tap_on_the_digits_moves_nothing(desktop, app):
    """A click with no time between press and release (a touchpad tap) is no drag: the window
    stays where it is when the pointer then moves, and the next click still reaches it."""
    a = started(app, config=config_text(top=200, left=300))
    cx, cy = a.center()
    desktop.click(cx, cy, 1)  # xdotool's press and release come back to back
    for x, y in ((cx + 150, cy + 100), (cx + 300, cy + 200)):
        desktop.pointer_to(x, y)
    moved = poll(lambda: not a.at(300, 200), 1)  # polled: a move would come within it
    assert not moved, f"after a tap the window followed the pointer to {a.geometry()[:2]}"
    a.open_menu()
    desktop.key("Escape")
    wait_until(a.no_menu, 5, "Escape closes the menu")


# --- ending -------------------------------------------------------------------------------------


def test_exit_menu(desktop, app):
    a = started(app)
    assert a.exit(5) == 0
    assert not a.windows()
    assert a.config.stat().st_size > 0


def test_wm_close(desktop, app):
    a = started(app)
    protocols = desktop.x.prop(a.main, "WM_PROTOCOLS")
    assert desktop.x.atom("WM_DELETE_WINDOW") in list(protocols)
    subprocess.run(["icesh", "-w", str(a.main), "close"], env=desktop.env, check=True, timeout=10)
    assert a.wait_exit(5) == 0
    assert a.config.stat().st_size > 0
    b = started(app)
    subprocess.run(["icesh", "-w", str(b.main), "activate"], env=desktop.env, timeout=10)
    wait_until(lambda: desktop.x.prop_int(desktop.x.root.id, "_NET_ACTIVE_WINDOW") == b.main, 5, "active")
    desktop.key("alt+F4")
    assert b.wait_exit(5) == 0


# --- profile files -------------------------------------------------------------------------------


def crlf_lines(path):
    data = pathlib.Path(path).read_bytes()
    return data.count(b"\n") > 0 and data.count(b"\n") == data.count(b"\r\n") and data.endswith(b"\r\n")


def test_settings_first_run(desktop, app):
    a = started(app)
    assert written(a.folder / "language.ini") == DEFAULT_LANGUAGE_FILE
    assert not a.config.exists()
    assert a.exit(5) == 0
    assert crlf_lines(a.config)
    face = ini_value(a.config, "Font", "Name")
    assert face
    expected = "\r\n".join(["[Position]", "Top=0", "Left=0", "[Font]", "Charset=134", "Color=65535",
                            "Height=-21", f"Name={face}", "Size=16", "[Backgound]", "Color=0", "[Time]",
                            "SetTime=00:00:06", "[Language]", "Select=简体中文"]) + "\r\n"
    assert a.config.read_bytes() == expected.encode("utf-8")


def test_settings_position_survives_a_restart(desktop, app, tmp_path):
    a = started(app, folder=tmp_path)
    a.drag_to(100, 50)
    wait_until(lambda: a.at(100, 50), 5, "dragged to 100,50")
    assert a.exit(5) == 0
    assert place(a) == (100, 50)
    b = app(folder=tmp_path)
    b.wait_window()
    wait_until(lambda: b.at(100, 50), 5, "started again at 100,50")


@pytest.mark.parametrize("sig", ["SIGTERM", "SIGINT", "SIGHUP"])
def test_settings_saved_on_a_signal(desktop, app, sig):
    a = started(app)
    if sig == "SIGTERM":
        a.drag_to(200, 120)
        wait_until(lambda: a.at(200, 120), 5, "dragged to 200,120")
        # What the user did is kept at once, not only at the end.
        wait_until(lambda: a.config.exists() and place(a) == (200, 120), 5, "the dragged place is saved")
    else:
        assert not a.config.exists()
    expected = (200, 120) if sig == "SIGTERM" else (0, 0)
    os.kill(a.pid, getattr(signal, sig))
    assert a.wait_exit(5) == 0
    assert place(a) == expected
    assert ini_value(a.config, "Language", "Select") == "简体中文"


def test_settings_hand_written_lines_survive(desktop, app, tmp_path):
    face = "DejaVu Sans"
    lines = ["[Position]", "Top=0", "; mine", "Left=0", "[Font]", "Charset=134", "Color=65535", "Height=-21",
             f"Name={face}", "Size=16", "[Backgound]", "Color=0", "[Extra]", "Keep=1", "[Time]",
             "SetTime=00:00:06", "[Language]", "Select=简体中文"]
    text = ("\r\n".join(lines) + "\r\n").encode("utf-8")
    a = started(app, config=text, folder=tmp_path)
    a.drag_to(100, 50)
    wait_until(lambda: a.at(100, 50), 5, "dragged to 100,50")
    assert a.exit(5) == 0
    assert a.config.read_bytes() == text.replace(b"Top=0\r\n", b"Top=50\r\n").replace(b"Left=0\r\n", b"Left=100\r\n")


def as_nobody(tmp_path, home, config_home):
    runtime = tmp_path / "runtime"
    runtime.mkdir(exist_ok=True)
    shutil.chown(runtime, "nobody")
    runtime.chmod(0o700)
    return ("setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "env", f"HOME={home}",
            f"XDG_CONFIG_HOME={config_home}", f"XDG_RUNTIME_DIR={runtime}")


def open_to_all(path):
    for p in [path, *path.parents]:
        if str(p) in ("/", "/tmp"):
            break
        p.chmod(p.stat().st_mode | 0o711)


@pytest.mark.skipif(os.getuid() != 0, reason="runs the program as nobody: needs root")
def test_settings_read_only_places(desktop, app, tmp_path):
    """A read-only config.ini is read and kept; a read-only folder sends both files to the user's
    folder; with nowhere to write, the program still runs and ends."""
    open_to_all(tmp_path)
    # (a) a read-only config.ini
    base = tmp_path / "a"
    (base / "app").mkdir(parents=True)
    (base / "home/.config").mkdir(parents=True)
    before = b"; kept as it is\r\n[Position]\r\nTop=50\r\nLeft=100\r\n[Time]\r\nSetTime=00:01:00\r\n"
    (base / "app/config.ini").write_bytes(before)
    (base / "app/config.ini").chmod(0o444)
    subprocess.run(["chown", "-R", "nobody", str(base)], check=True)
    a = app(folder=base / "app", prefix=as_nobody(tmp_path, base / "home", base / "home/.config"))
    a.wait_window()
    wait_until(lambda: a.at(100, 50), 5, "read-only config.ini is read")
    assert len(written(base / "app/language.ini")) > 0
    t = time.monotonic()
    assert a.exit(5) == 0 and time.monotonic() - t < 5
    assert (base / "app/config.ini").read_bytes() == before
    assert not (base / "home/.config/countdown-timer").exists()
    assert sorted(p.name for p in (base / "app").iterdir()) == ["config.ini", "countdown-timer", "language.ini"]
    # (b) a read-only folder
    base = tmp_path / "b"
    (base / "app").mkdir(parents=True)
    (base / "home/.config").mkdir(parents=True)
    shutil.copy2(a.folder / "countdown-timer", base / "app/countdown-timer")
    (base / "app").chmod(0o555)
    subprocess.run(["chown", "-R", "nobody", str(base / "home")], check=True)
    prefix = as_nobody(tmp_path, base / "home", base / "home/.config")
    b = app(folder=base / "app", prefix=prefix)
    b.wait_window()
    wait_until(b.drawn, 10, "the digits are drawn")  # a press before that may find no window yet
    user = base / "home/.config/countdown-timer"
    assert written(user / "language.ini") == DEFAULT_LANGUAGE_FILE
    wait_until(lambda: b.title() == "倒计时器", 5, "the title in the language's words")
    b.drag_to(100, 50)
    wait_until(lambda: b.at(100, 50), 5, "dragged to 100,50")
    assert b.exit(5) == 0
    assert (int(ini_value(user / "config.ini", "Position", "Left")),
            int(ini_value(user / "config.ini", "Position", "Top"))) == (100, 50)
    assert [p.name for p in (base / "app").iterdir()] == ["countdown-timer"]
    c = app(folder=base / "app", prefix=prefix)
    c.wait_window()
    wait_until(lambda: c.at(100, 50), 5, "started again at 100,50")
    c.stop()
    # (c) nowhere to write
    base = tmp_path / "c"
    for d in ("app", "home", "locked"):
        (base / d).mkdir(parents=True)
    shutil.copy2(a.folder / "countdown-timer", base / "app/countdown-timer")
    (base / "app").chmod(0o555)
    (base / "locked").chmod(0o555)
    d = app(folder=base / "app", prefix=as_nobody(tmp_path, base / "home", base / "locked/config"))
    d.wait_window()
    wait_until(lambda: d.title() == "倒计时器", 5, "the title in the language's words")
    assert d.exit(5) == 0
    assert [p.name for p in (base / "app").iterdir()] == ["countdown-timer"]
    assert not list((base / "locked").iterdir())


# --- languages -----------------------------------------------------------------------------------


def menu_picture_then_exit(a):
    m = a.open_menu()
    img = a.x.image(m["id"])
    a.pick("Exit")
    assert a.wait_exit(5) == 0
    return img


def test_language(desktop, app, tmp_path):
    first = started(app, folder=tmp_path / "first")
    lang = first.folder / "language.ini"
    # The file inside the program, byte for byte (its content is checked by test_language).
    data = written(lang)
    assert data == DEFAULT_LANGUAGE_FILE
    wait_until(lambda: first.title() == "倒计时器", 5, "the title in the language's words")
    menu_zh = menu_picture_then_exit(first)
    assert ini_value(first.config, "Language", "Select") == "简体中文"

    english = started(app, folder=tmp_path / "en", config=b"[Language]\r\nSelect=English\r\n")
    wait_until(lambda: english.title() == "Countdown timer", 5, "the title in the language's words")
    menu_en = menu_picture_then_exit(english)
    assert not same_image(menu_zh, menu_en)
    assert (english.folder / "language.ini").read_bytes() == data

    missing = started(app, folder=tmp_path / "missing", config=b"[Language]\r\nSelect=Klingon\r\n")
    wait_until(lambda: missing.title() == "Countdown timer", 5, "the title in the language's words")
    assert same_image(menu_picture_then_exit(missing), menu_en)

    own_folder = tmp_path / "own"
    own_folder.mkdir()
    own = b"[English]\r\nMainFm.N3.Caption = 'Again'\r\n"
    (own_folder / "language.ini").write_bytes(own)
    o = started(app, folder=own_folder, config=b"[Language]\r\nSelect=English\r\n")
    assert (own_folder / "language.ini").read_bytes() == own
    wait_until(lambda: o.title() == "Countdown timer", 5, "the title in the language's words")
    menu_own = menu_picture_then_exit(o)
    assert (own_folder / "language.ini").read_bytes() == own
    box = None
    if menu_own.size == menu_en.size:
        from PIL import ImageChops
        box = ImageChops.difference(menu_own, menu_en).getbbox()
    assert box and box[3] <= menu_en.size[1] // 8, f"the menu differs from the English one in {box}"

    fr_folder = tmp_path / "fr"
    fr_folder.mkdir()
    fr = data.decode("gbk").encode("utf-8") + "\r\n".join([
        "[Français]", "Title = 'Minuteur Tarnovel V1.5'", "MainFm.Caption = 'Compte à rebours'",
        "MainFm.N3.Caption = '&Recommencer'", "MainFm.N16.Caption = '&Quitter'", "Msg2 = 'Terminé. '"]
    ).encode("utf-8") + b"\r\n"
    (fr_folder / "language.ini").write_bytes(fr)
    f = started(app, folder=fr_folder, config="[Language]\r\nSelect=Français\r\n".encode("utf-8"))
    wait_until(lambda: f.title() == "Compte à rebours", 5, "the title in the language's words")
    assert not same_image(menu_picture_then_exit(f), menu_en)
    assert (fr_folder / "language.ini").read_bytes() == fr
    assert ini_value(f.config, "Language", "Select") == "Français"


# --- the walk ------------------------------------------------------------------------------------


def test_walk(desktop, app, tmp_path):
    folder = tmp_path / "walk"
    walk(desktop, lambda: app(folder=folder), folder)


def test_the_walk_s_pictures_are_the_window_s_own(desktop, app):
    """A window that stood over the digits leaves its pixels in them until the program repaints, and
    a program held up (a busy machine) repaints late: kept in storage of its own, the window's
    picture is what the program painted, here with the program stopped while the other one goes."""
    a = started(app)
    a.x.keep_own_contents(a.main)
    x, y, w, h = a.geometry()
    root = a.x.root
    cover = root.create_window(x, y, w, h, 0, desktop.x.d.screen().root_depth,
                               background_pixel=0xFF0000, override_redirect=True)
    os.kill(a.pid, signal.SIGSTOP)
    try:
        painted = a.image()
        cover.map()
        wait_until(lambda: count_colour(a.x.image(root.id, (x, y, w, h)), (255, 0, 0)) == w * h, 5,
                   "a red window over the digits")
        cover.unmap()
        a.x.d.sync()
        assert same_image(a.image(), painted), "the digits' picture shows what another window left"
    finally:
        cover.destroy()
        a.x.d.sync()
        os.kill(a.pid, signal.SIGCONT)
    a.exit()
