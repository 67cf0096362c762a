"""The whole program as a person uses it, first start to a second start: run from a build folder
(test_program.py) and as installed from the .deb (test_walk_deb.py)."""

import time

from harness.images import YELLOW, count_colour, same_image
from harness.profile import read_ini
from harness.waiting import wait_until

BLUE = (0, 0, 255)


class Watch:
    """What a watch of the window saw: its distinct pictures in order, each with when it was first
    seen (s after `since`) and in how many samples in a row."""

    def __init__(self, since):
        self.since = since
        self.frames = []
        self.seen = []  # (s after since, samples)
        self.blink = None

    def add(self, img):
        if self.frames and same_image(img, self.frames[-1]):
            t, n = self.seen[-1]
            self.seen[-1] = (t, n + 1)
            return False
        self.frames.append(img)
        self.seen.append((time.monotonic() - self.since, 1))
        return True

    def describe(self, desk, label, known):
        """One line per picture, named after the first of `known` (name, picture) it equals; the
        pictures go to the artefacts folder as label-NN.png."""
        lines = []
        for i, (img, (t, n)) in enumerate(zip(self.frames, self.seen)):
            name = next((k for k, ref in known if same_image(img, ref)), None) or \
                f"unknown ({count_colour(img, YELLOW)} yellow, {count_colour(img, BLUE)} blue px)"
            img.save(desk.artifacts / f"{label}-{i:02d}.png")
            lines.append(f"  #{i} at {t:.2f} s, {n} samples: {name}")
        return f"{len(self.frames)} pictures ({desk.artifacts}/{label}-NN.png):\n" + "\n".join(lines)


def watch_digits(a, seconds, before, since=None):
    """Distinct pictures of the window until the digits blink (a picture equal to the one two
    changes before, after at least `before` counted ones); the Watch's blink is that pair, or None."""
    watch = Watch(since or time.monotonic())
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        img = a.image()
        if img is not None and watch.add(img):
            frames = watch.frames
            if len(frames) >= before + 3 and same_image(frames[-1], frames[-3]):
                watch.blink = frames[-2:]
                return watch
        time.sleep(0.03)
    return watch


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
    # The pictures are the program's own: on a busy machine icewm's frame of Set time stood over the
    # digits for up to 0.2 s after the dialog itself had gone, and was caught as a picture.
    a.x.keep_own_contents(a.main)
    wait_until(a.drawn, 5, "the digits are drawn")
    first = watch_digits(a, 14, 1)
    frames, blink = first.frames, first.blink
    assert a.at(0, 0) and a.title() == "倒计时器"
    assert (profile / "language.ini").stat().st_size > 0 and not (profile / "config.ini").exists()
    assert blink and blinking(blink), f"no blinking zero after {first.describe(desk, 'first', [])}"
    counted = frames[:-3]
    assert len(counted) == 6, \
        f"{len(counted)} pictures before the zero, counting from 00:00:06: {first.describe(desk, 'first', [])}"
    reference = counted[3:6]  # 03, 02, 01
    known = [(f"0{6 - i}", f) for i, f in enumerate(counted)] + \
        [("zero, one phase", blink[0]), ("zero, the other phase", blink[1])]
    balloon = wait_until(lambda: (a.balloons() or [None])[0], 5, "a balloon at zero")
    b = a.x.info(balloon)
    desk.click(b["x"] + b["w"] // 2, b["y"] + b["h"] // 2, 1)
    wait_until(lambda: not a.balloons(), 5, "a click closes the balloon")

    # Set time 00:00:03 from the menu, by keyboard.
    a.open_menu()
    a.pick("设定时间")
    wait_until(lambda: focused_dialog(a, "设定时间"), 5, "Set time takes the keyboard")
    desk.xdotool("type", "--delay", "60", "000003")
    covered = a.x.image(a.x.root.id, a.geometry())  # what the screen shows there: Set time on top
    enter = time.monotonic()
    desk.key("Return")
    wait_until(lambda: a.dialog("设定时间") is None, 5, "Enter closes Set time")
    closed = time.monotonic() - enter
    old_zero = blink
    again = watch_digits(a, 10, 1, since=enter)
    frames, blink = again.frames, again.blink

    def seen():
        pictures = again.describe(desk, "set-time", known + [("the screen there before Enter", covered)])
        covered.save(desk.artifacts / "set-time-covered.png")
        return f"Set time closed {closed:.2f} s after Enter; {pictures}"
    assert blink and blinking(blink), f"no blinking zero after Set time 00:00:03: {seen()}"
    counted = [f for f in frames[:-3] if not any(same_image(f, z) for z in old_zero)]
    assert len(counted) == 3 and all(same_image(x, y) for x, y in zip(counted, reference)), \
        f"after Set time 00:00:03 the digits count 03, 02, 01 as the first time: {seen()}"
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
    options = watch_digits(a, 6, 0)
    blink_options = options.blink
    assert blink_options and blinking(blink_options), \
        f"no blinking zero after Options: {options.describe(desk, 'options', known)}"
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
    a.x.keep_own_contents(a.main)
    wait_until(a.drawn, 10, "the digits drawn")
    second = watch_digits(a, 12, 1)
    frames, blink = second.frames, second.blink
    assert a.at(200, 150) and a.geometry()[2:] == options_size and a.title() == "Countdown timer"
    assert blink and len(frames) - 3 == 3, \
        f"the second start counts 03, 02, 01 and blinks: {second.describe(desk, 'second-start', [])}"
    assert sorted(map(lambda i: i.tobytes(), blink)) == sorted(map(lambda i: i.tobytes(), blink_options))
    assert a.exit(5) == 0
