"""The shipped Windows program under Wine, used as a person would: it comes up where it was left,
counts, opens its menu from the tray, speaks Chinese by default, raises its notice at zero and
keeps its settings beside the .exe, at Exit and when the session ends.
"""

import pathlib
import subprocess
import time

from conftest import SCREEN, differs, wait_until

SOURCE = pathlib.Path(__file__).resolve().parents[2]

WS_EX_TOPMOST = 0x00000008
WS_EX_TOOLWINDOW = 0x00000080
WS_EX_APPWINDOW = 0x00040000
SAVED = (200, 150)  # where config.ini says the window stood


def read_config(folder):
    raw = (folder / "config.ini").read_bytes()
    lines = {}
    for line in raw.split(b"\r\n"):
        if b"=" in line:
            key, _, value = line.partition(b"=")
            lines[key.decode("ascii")] = value
    return raw, lines


def write_config(folder, extra=()):
    lines = [b"[Position]", b"Top=%d" % SAVED[1], b"Left=%d" % SAVED[0]]
    for section, key, value in extra:
        lines += [b"[" + section + b"]", key + b"=" + value]
    (folder / "config.ini").write_bytes(b"\r\n".join(lines) + b"\r\n")


def dialogs(wine_program):
    """The visible Qt windows that are neither the timer nor a menu: the dialogs."""
    return [w for w in wine_program.qt_windows() if "Tool" not in w.cls and "Popup" not in w.cls]


def start_counting(wine_program):
    """Starts the program and returns its window once it is drawn and its digits have changed."""
    wine_program.start()
    window = wait_until(wine_program.main_window, 60, "the timer's window")
    first = wine_program.region(window.rect)
    wait_until(lambda: differs(first, wine_program.region(window.rect)), 10, "the digits to count")
    return window


TTS_BALLOON = 0x40


def balloons(wine_program):
    return [w for w in wine_program.windows() if w.visible and w.cls == "tooltips_class32"
            and w.style & TTS_BALLOON]


def test_window_tray_notice_and_exit(wine_program):
    folder = wine_program.folder
    write_config(folder, extra=[(b"Time", b"SetTime", b"01:00:00")])  # no notice before Set time
    # A Chinese Windows: with no language chosen in config.ini, the timer speaks Chinese.
    wine_program.env.update(LANG="zh_CN.UTF-8", LC_ALL="zh_CN.UTF-8")
    window = start_counting(wine_program)
    wine_program.screenshot("window")

    # Where it was left, borderless, above all others and off the taskbar, by its styles.
    assert window.rect[:2] == SAVED, window
    assert window.exstyle & WS_EX_TOOLWINDOW, window
    assert window.exstyle & WS_EX_TOPMOST, window
    assert not window.exstyle & WS_EX_APPWINDOW, window

    # The default language file is the copy inside the program, byte for byte: GBK, CR LF.
    language = (folder / "language.ini").read_bytes()
    assert language == (SOURCE / "resources" / "language.ini").read_bytes()
    assert language.startswith("[简体中文]\r\n".encode("gbk")), language[:40]

    # The tray icon opens the menu; Set time's dialog has the Chinese title.
    icon = wait_until(wine_program.tray_icon, 30, "the tray icon in the taskbar")
    wine_program.click(*icon)
    wait_until(wine_program.menus, 20, "the tray menu")
    wine_program.screenshot("tray-menu")
    # Restart, Pause, Resume, Set time: the fourth item.
    wine_program.keys("Down", "Down", "Down", "Down", "Return")
    dialog = wait_until(lambda: [d for d in dialogs(wine_program) if d.focused], 20,
                        "the set-time dialog, ready for keys")[0]
    assert dialog.title == "设定时间", dialog
    wine_program.screenshot("set-time")

    # Set time 00:00:02: the notice comes up at zero. Under Wine keys typed the moment a window
    # turns active can still go to the one before; a click on the title bar settles where they go.
    wine_program.click((dialog.rect[0] + dialog.rect[2]) // 2, dialog.rect[1] + 8)
    wine_program.type("000002")
    wine_program.keys("Return")
    wait_until(lambda: not dialogs(wine_program), 20, "the dialog to close")
    wait_until(lambda: balloons(wine_program), 20, "the notice at zero")
    wine_program.screenshot("notice")

    # Exit writes config.ini beside the .exe, with the new time.
    window = wine_program.main_window()
    wine_program.click(window.rect[0] + 20, window.rect[1] + 10, button=3)
    wait_until(wine_program.menus, 20, "the menu")
    wine_program.keys("Up", "Return")  # the last item
    wait_until(lambda: (folder / "config.ini").exists() and b"SetTime" in (folder / "config.ini").read_bytes(),
               20, "config.ini written at Exit")
    raw, values = read_config(folder)
    assert values["SetTime"] == b"00:00:02", raw
    # The file the test wrote was all ASCII, which reads as UTF-8: a new line follows it.
    assert values["Select"] == "简体中文".encode("utf-8"), raw
    wait_until(lambda: not wine_program.main_window(), 20, "the program to end")


def menu_item(wine_program, window, downs):
    """Opens the window's menu and takes the item `downs` places down (Restart is 1)."""
    wine_program.click(window.rect[0] + 20, window.rect[1] + 10, button=3)
    wait_until(wine_program.menus, 20, "the menu")
    wine_program.keys(*["Down"] * downs, "Return")
    wait_until(lambda: not wine_program.menus(), 20, "the menu to close")


def still_for(wine_program, rect, seconds):
    """Whether the pixels in rect stay the same for that long (a paused countdown)."""
    first = wine_program.region(rect)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if differs(first, wine_program.region(rect)):
            return False
    return True


def test_pause_resume_hide_show_and_drag(wine_program):
    write_config(wine_program.folder, extra=[(b"Time", b"SetTime", b"01:00:00")])
    window = start_counting(wine_program)

    menu_item(wine_program, window, 2)  # Pause
    wait_until(lambda: still_for(wine_program, window.rect, 2.5), 30, "the digits to stand still")
    menu_item(wine_program, window, 3)  # Resume
    first = wine_program.region(window.rect)
    wait_until(lambda: differs(first, wine_program.region(window.rect)), 10, "the digits to count again")

    menu_item(wine_program, window, 6)  # Hide
    wait_until(lambda: not wine_program.main_window(), 20, "the window hidden")
    wine_program.click(*wait_until(wine_program.tray_icon, 30, "the tray icon"))
    wait_until(wine_program.menus, 20, "the tray menu")
    wine_program.keys(*["Down"] * 5, "Return")  # Show
    shown = wait_until(wine_program.main_window, 20, "the window shown again")
    assert shown.rect == window.rect

    # Dropped half off the bottom-right corner, it comes back whole onto the screen.
    start = (window.rect[0] + 30, window.rect[1] + 15)
    wine_program.xdotool("mousemove", *start, "mousedown", 1)
    for step in range(1, 11):
        wine_program.xdotool("mousemove", start[0] + step * 110, start[1] + step * 62)
    # Wine's move follows the pointer at its own pace: on a busy machine a release sent at once
    # came before it had taken the last moves, and the window was let go half-way.
    wait_until(lambda: (lambda w: w and w.rect[0] > 900)(wine_program.main_window()), 20,
               "the window following the pointer to the corner")
    wine_program.xdotool("mouseup", 1)

    def inside(w):
        return w and w.rect[0] >= 0 and w.rect[1] >= 0 and w.rect[2] <= SCREEN[0] and w.rect[3] <= SCREEN[1]
    moved = wait_until(lambda: (lambda w: w if inside(w) and w.rect[0] > 600 else None)(wine_program.main_window()),
                       20, "the window back on the screen after the drag")
    wine_program.screenshot("after-drag")
    assert moved.size == window.size


def test_options_dialog_centred_on_the_timer(wine_program):
    write_config(wine_program.folder)
    window = start_counting(wine_program)
    wine_program.click(window.rect[0] + 20, window.rect[1] + 10, button=3)
    wait_until(wine_program.menus, 20, "the menu")
    # Options is the second item from the end.
    wine_program.keys("Up", "Up", "Return")
    dialog = wait_until(lambda: [d for d in dialogs(wine_program) if d.foreground], 20,
                        "the options dialog")[0]
    wine_program.screenshot("options")
    centre = ((window.rect[0] + window.rect[2]) // 2, (window.rect[1] + window.rect[3]) // 2)
    dialog_centre = ((dialog.rect[0] + dialog.rect[2]) // 2, (dialog.rect[1] + dialog.rect[3]) // 2)
    assert abs(centre[0] - dialog_centre[0]) <= 4 and abs(centre[1] - dialog_centre[1]) <= 4, (window, dialog)


def test_session_end_saves_the_settings(wine_program):
    folder = wine_program.folder
    start_counting(wine_program)
    assert not (folder / "config.ini").exists()
    wine_program.send_end_session()
    wait_until(lambda: (folder / "config.ini").exists(), 20, "config.ini written at the session's end")
    raw, values = read_config(folder)
    assert values["SetTime"] == b"00:00:06", raw


def test_help_and_version_print_in_the_console(wine_program):
    for option, expected in (("--version", b"countdown-timer "), ("--help", b"%LOCALAPPDATA%\\countdown-timer\\")):
        exe = str(wine_program.folder / "countdown-timer.exe")
        out = subprocess.run(["wine", exe, option], env=wine_program.env, capture_output=True, timeout=120)
        assert out.returncode == 0, out
        assert expected in out.stdout, out
    assert not (wine_program.folder / "config.ini").exists()
    assert not (wine_program.folder / "language.ini").exists()


def test_help_from_a_shortcut_is_a_message_box_in_the_users_language(wine_program):
    """Started with no console (a shortcut), --help answers in a message box: Chinese to a Chinese
    user, the Windows folder, each paragraph one line that the box wraps to its own width."""
    wine_program.env.update(LANG="zh_CN.UTF-8", LC_ALL="zh_CN.UTF-8")
    wine_program.start_as_shortcut("--help")
    box = wait_until(lambda: [w for w in wine_program.windows() if w.cls == "#32770" and w.visible
                              and w.title == "countdown-timer"], 60, "the help's message box")[0]
    wine_program.screenshot("help")
    assert box.text.startswith("用法："), box.text
    assert "程序所在的文件夹可写时放在程序旁边，否则放在 %LOCALAPPDATA%\\countdown-timer\\。" in box.text, box.text
    assert "~/.config" not in box.text
    assert "-h, --help\t" in box.text, box.text
    assert box.rect[0] >= 0 and box.rect[2] <= SCREEN[0] and box.rect[3] <= SCREEN[1], box


def test_first_run_at_the_left_edge_options_and_font_picker(wine_program):
    """A first run in a Chinese session: the timer at 0,0, Options opens whole on the screen, frame
    included; its font picker speaks Chinese and opens on the digits' own face, the face Windows
    draws its dialogs with in a Chinese session (here WenQuanYi Micro Hei, by its Chinese name),
    which is also what Exit saves."""
    wine_program.env.update(LANG="zh_CN.UTF-8", LC_ALL="zh_CN.UTF-8")
    window = start_counting(wine_program)
    assert window.rect[:2] == (0, 0), window
    wine_program.click(window.rect[0] + 20, window.rect[1] + 10, button=3)
    wait_until(wine_program.menus, 20, "the menu")
    wine_program.keys("Up", "Up", "Return")  # Options
    options = wait_until(lambda: [d for d in dialogs(wine_program) if d.focused], 20, "the options dialog")[0]
    # Whole on the screen: the frame's border too (the program may move it in its first moments).
    options = wait_until(lambda: [d for d in dialogs(wine_program) if d.rect[0] >= 0 and d.rect[1] >= 0], 10,
                         f"the options dialog whole on the screen, not {options}")[0]
    wine_program.screenshot("options")
    wine_program.keys("Tab", "space")  # from OK round to the font's "..."
    picker = wait_until(lambda: [d for d in dialogs(wine_program) if d.title == "选择字体" and d.focused], 20,
                        "the font picker, titled in Chinese")[0]
    assert picker.rect[0] >= 0 and picker.rect[1] >= 0, picker
    # The face it opens on, as the face box shows it: copied from there (Alt+F goes to the box).
    wine_program.keys("alt+f", "ctrl+a", "ctrl+c")
    face = wait_until(lambda: wine_program.run_probe("clipboard").stdout.decode("utf-8"), 20, "the copied face")
    wine_program.screenshot("font-picker")
    assert face == "文泉驿微米黑", face
    wine_program.keys("Escape")
    wait_until(lambda: not [d for d in dialogs(wine_program) if d.title == "选择字体"], 20, "the picker closed")
    wine_program.keys("Escape")
    wait_until(lambda: not dialogs(wine_program), 20, "options closed")
    wine_program.click(window.rect[0] + 20, window.rect[1] + 10, button=3)
    wait_until(wine_program.menus, 20, "the menu")
    wine_program.keys("Up", "Return")  # Exit
    folder = wine_program.folder
    wait_until(lambda: (folder / "config.ini").exists(), 20, "config.ini written at Exit")
    raw, values = read_config(folder)
    assert values["Name"] == face.encode(), raw


def test_a_second_start_hands_over_and_a_typed_time_is_minutes(wine_program):
    """A second start in the same folder brings the running timer forward and ends with status 0,
    leaving one timer; in Set time, "25" typed over the selected time and Enter is 25 minutes."""
    write_config(wine_program.folder)
    window = start_counting(wine_program)
    exe = str(wine_program.folder / "countdown-timer.exe")
    second = subprocess.run(["wine", exe], env=wine_program.env, capture_output=True, timeout=120)
    assert second.returncode == 0, second
    timers = [w for w in wine_program.qt_windows() if "Tool" in w.cls]
    assert len(timers) == 1, timers

    menu_item(wine_program, window, 4)  # Set time
    dialog = wait_until(lambda: [d for d in dialogs(wine_program) if d.foreground], 20,
                        "the set-time dialog, ready for keys")[0]
    # Keys typed the moment a window turns active can still go to the one before (see above).
    wine_program.click((dialog.rect[0] + dialog.rect[2]) // 2, dialog.rect[1] + 8)
    wine_program.type("25")
    wine_program.keys("Return")
    wait_until(lambda: b"SetTime=00:25:00" in (wine_program.folder / "config.ini").read_bytes()
               if (wine_program.folder / "config.ini").exists() else False,
               20, "config.ini saved with the 25 minutes typed")
