"""The whole program as a person uses it, first start to a second start: run from a build folder
(test_program.py) and as installed from the .deb (test_walk_deb.py)."""

import time

from harness.images import YELLOW, count_colour, same_image
from harness.profile import read_ini
from harness.waiting import wait_until

BLUE = (0, 0, 255)


def watch_digits(a, seconds, before):
    """Distinct pictures of the window until the digits blink (a picture equal to the one two
    changes before, after at least `before` counted ones); returns (frames, blink pair) or None."""
    frames = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        img = a.image()
        if img is not None and (not frames or not same_image(img, frames[-1])):
            frames.append(img)
            n = len(frames)
            if n >= before + 3 and same_image(frames[-1], frames[-3]):
                return frames, frames[-2:]
        time.sleep(0.03)
    return frames, None


def blinking(pair):
    (a, b) = pair
    ya, ba, yb, bb = count_colour(a, YELLOW), count_colour(a, BLUE), count_colour(b, YELLOW), count_colour(b, BLUE)
    return (ya > 40 and ba == 0 and bb > 40 and yb == 0) or (yb > 40 and bb == 0 and ba > 40 and ya == 0)


def focused_dialog(a, title):
    w = a.dialog(title)
    return w if w and a.x.d.get_input_focus().focus.id == w else None


def walk(desk, start, profile):
    """The whole program as a person uses it, first start to a second start."""
    assert not (profile / "language.ini").exists() and not (profile / "config.ini").exists()
    a = start()
    a.wait_window()
    wait_until(a.drawn, 5, "the digits are drawn")
    frames, blink = watch_digits(a, 14, 1)
    assert a.at(0, 0) and a.title() == "倒计时器"
    assert (profile / "language.ini").stat().st_size > 0 and not (profile / "config.ini").exists()
    assert blink and blinking(blink), f"no blinking zero after {len(frames)} pictures"
    counted = frames[:-3]
    assert len(counted) == 6, f"{len(counted)} pictures before the zero, counting from 00:00:06"
    reference = counted[3:6]  # 03, 02, 01
    balloon = wait_until(lambda: (a.balloons() or [None])[0], 5, "a balloon at zero")
    b = a.x.info(balloon)
    desk.click(b["x"] + b["w"] // 2, b["y"] + b["h"] // 2, 1)
    wait_until(lambda: not a.balloons(), 5, "a click closes the balloon")

    # Set time 00:00:03 from the menu, by keyboard.
    a.open_menu()
    a.pick("设定时间")
    wait_until(lambda: focused_dialog(a, "设定时间"), 5, "Set time takes the keyboard")
    desk.xdotool("type", "--delay", "60", "000003")
    desk.key("Return")
    wait_until(lambda: a.dialog("设定时间") is None, 5, "Enter closes Set time")
    old_zero = blink
    frames, blink = watch_digits(a, 10, 1)
    assert blink and blinking(blink)
    counted = [f for f in frames[:-3] if not any(same_image(f, z) for z in old_zero)]
    assert len(counted) == 3 and all(same_image(x, y) for x, y in zip(counted, reference)), \
        "after Set time 00:00:03 the digits count 03, 02, 01 as the first time"
    size_before = a.geometry()[2:]

    # Options: a larger font, a colour, English.
    a.open_menu()
    a.pick("选项")
    wait_until(lambda: focused_dialog(a, "选项"), 5, "Options takes the keyboard")
    desk.key("Tab", "space")
    # Qt's own words in the interface language (its translations are a recommended package).
    wait_until(lambda: focused_dialog(a, "选择字体") or focused_dialog(a, "Select Font"), 5,
               "the font picker")
    desk.key("ctrl+a")
    desk.xdotool("type", "--delay", "30", "DejaVu Serif")
    desk.key("alt+s", "ctrl+a")
    desk.xdotool("type", "--delay", "30", "24")
    desk.key("Return")
    wait_until(lambda: focused_dialog(a, "选项"), 5, "back in Options")
    desk.key("Tab", "Tab", "space")
    wait_until(lambda: focused_dialog(a, "选择颜色") or focused_dialog(a, "Select Color"), 5,
               "the colour picker")
    desk.key("alt+h", "ctrl+a")
    desk.xdotool("type", "--delay", "30", "#000080")
    desk.key("Return")
    wait_until(lambda: focused_dialog(a, "选项"), 5, "back in Options")
    desk.key("shift+Tab", "ctrl+a")
    desk.xdotool("type", "--delay", "30", "English")
    desk.key("Return")
    wait_until(lambda: a.dialog("选项") is None, 5, "OK closes Options")
    wait_until(lambda: a.title() == "Countdown timer", 5, "English captions")
    options_size = a.geometry()[2:]
    assert options_size[0] > size_before[0] and options_size[1] > size_before[1]
    _, blink_options = watch_digits(a, 6, 0)
    assert blink_options and blinking(blink_options)
    assert count_colour(blink_options[0], (0, 0, 128)) > 100, "the panel shows the picked colour"

    # A drag, Exit, the saved choices.
    a.drag_to(200, 150)
    wait_until(lambda: a.at(200, 150), 5, "dragged to 200,150")
    assert a.exit(5) == 0
    cfg = read_ini(profile / "config.ini")
    assert cfg["Backgound"]["Color"] == str(0x800000)
    assert cfg["Font"]["Size"] == "24" and cfg["Font"]["Name"] == "DejaVu Serif"
    assert cfg["Time"]["SetTime"] == "00:00:03" and cfg["Language"]["Select"] == "English"
    assert (cfg["Position"]["Left"], cfg["Position"]["Top"]) == ("200", "150")

    # A second start restores them all. The pictures are counted from the first one with digits:
    # on a busy machine the window can be caught mapped but not yet painted.
    a = start()
    a.wait_window()
    wait_until(a.drawn, 10, "the digits drawn")
    frames, blink = watch_digits(a, 12, 1)
    assert a.at(200, 150) and a.geometry()[2:] == options_size and a.title() == "Countdown timer"
    assert blink and len(frames) - 3 == 3
    assert sorted(map(lambda i: i.tobytes(), blink)) == sorted(map(lambda i: i.tobytes(), blink_options))
    assert a.exit(5) == 0
