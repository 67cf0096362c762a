"""What a screen reader finds of the program through AT-SPI on a real desktop (icewm): the timer
is a window with a name, both dialogs are dialogs, every control a user can act on has a name,
and the time picker tells its time."""

import json
import pathlib
import subprocess
import sys

import pytest

from harness import wait_until

pytestmark = pytest.mark.desktops("icewm")
HERE = pathlib.Path(__file__).resolve().parent
ACTIONABLE = {"push button", "combo box", "spin button", "text", "menu item", "check box", "radio button",
              "toggle button", "slider"}


def enable_accessibility(desk):
    """What a screen reader's start does: the session's accessibility bus says it is on."""
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
                    "<true>"], env=desk.env, check=True, capture_output=True, timeout=20)


def tree(desk):
    r = subprocess.run([sys.executable, str(HERE / "atspi_tree.py"), "countdown-timer"], env=desk.env,
                       capture_output=True, text=True, timeout=30)
    return json.loads(r.stdout) if r.returncode == 0 and r.stdout.strip() else None


def walk(node, path=()):
    yield path, node
    for i, child in enumerate(node["children"]):
        yield from walk(child, path + (f"{child['role']}#{i}",))


def test_screen_reader_finds_named_windows_and_controls(desktop, app):
    enable_accessibility(desktop)
    a = app(config=b"[Time]\nSetTime=01:30:05\n[Language]\nSelect=English\n")
    a.wait_window()
    wait_until(a.drawn, 10, "the digits are drawn")
    a.open_menu()
    a.pick("Set time")
    wait_until(lambda: a.dialog("Set time"), 5, "Set time opens")
    a.click_tray_icon()  # the dialog stands over the digits
    a.pick("Options")
    wait_until(lambda: a.dialog("Options"), 5, "Options opens")

    def windows_found():
        found = tree(desktop)
        names = {w["name"] for w in found["children"]} if found else set()
        return found if {"Countdown timer", "Set time", "Options"} <= names else None

    app_item = wait_until(windows_found, 20, "the three windows through AT-SPI")
    (desktop.artifacts / "atspi-tree.json").write_text(json.dumps(app_item, ensure_ascii=False, indent=1))
    roles = {w["name"]: w["role"] for w in app_item["children"]}
    assert roles["Countdown timer"] == "frame" and roles["Set time"] == "dialog" and roles["Options"] == "dialog"

    unnamed = [" / ".join(path) for w in app_item["children"] if w["showing"] for path, node in walk(w)
               if node["role"] in ACTIONABLE and node["showing"] and not any(c.isalnum() for c in node["name"])]
    assert not unnamed, f"controls a screen reader cannot name: {unnamed}"
    pickers = [node for w in app_item["children"] for _, node in walk(w) if node["role"] == "spin button"]
    assert [p["value"] for p in pickers] == [5405.0], pickers
    buttons = {node["name"] for w in app_item["children"] if w["name"] == "Options" for _, node in walk(w)
               if node["role"] == "push button"}
    assert {"Font", "Background color"} <= buttons, buttons


@pytest.mark.parametrize("keys", [("shift+F10",), ("Menu",)])
def test_keyboard_opens_the_menu_at_the_window(desktop, app, keys):
    """With the keyboard on the timer, Shift+F10 and the Menu key open its menu at the window,
    wherever the pointer is; Escape closes it."""
    a = app(config=b"[Position]\nTop=200\nLeft=300\n[Language]\nSelect=English\n")
    a.wait_window()
    wait_until(a.drawn, 10, "the digits are drawn")
    cx, cy = a.center()
    desktop.xdotool("windowactivate", a.main)  # the user gives it the keyboard (Alt+Tab, say)
    wait_until(lambda: desktop.focused_title() == a.title(), 5, "the timer has the keyboard")
    desktop.pointer_to(20, 600)
    desktop.key(*keys)
    menu = a.wait_menu()
    assert abs(menu["x"] - cx) <= 2 and abs(menu["y"] - cy) <= 2, (menu, (cx, cy))
    desktop.key("Escape")
    wait_until(a.no_menu, 5, "Escape closes the menu")
