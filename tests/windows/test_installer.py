"""The installer, silent, for the current user and for all users: the program, its translations and
licences, its Start-menu entry and its uninstall entry land where Windows keeps them; the
uninstaller removes the program and keeps the user's settings unless asked to remove them too. It
asks Windows for no elevation, and a user who is no administrator installs for themselves."""

import os
import pathlib
import re
import subprocess

import pytest

from conftest import wait_until

NAME = "Countdown timer"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CountdownTimer"
SHIPPED = ("Qt6Core.dll", "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll",
           "translations/qtbase_zh_CN.qm", "licenses/LGPL-3.0.txt", "licenses/Qt-source.txt", "uninstall.exe")


def drive_c():
    return pathlib.Path(os.environ["WINEPREFIX"]) / "drive_c"


def wine(env, *arguments):
    return subprocess.run(["wine", *arguments], env=env, capture_output=True, timeout=300)


def registry_has(env, hive, key):
    out = wine(env, "reg", "query", f"{hive}\\{key}", "/reg:64")
    return out.returncode == 0


@pytest.mark.parametrize("mode, folder, settings, hive, remove_settings", [
    ("CurrentUser", "users/{user}/AppData/Local/Programs/" + NAME,
     "users/{user}/AppData/Local/Programs/" + NAME, "HKCU", False),
    ("AllUsers", "Program Files/" + NAME, "users/{user}/AppData/Local/countdown-timer", "HKLM", True),
])
def test_install_and_uninstall(request, installer_env, mode, folder, settings, hive, remove_settings):
    env, setup = installer_env
    user = env.get("USER", "root")
    folder = drive_c() / folder.format(user=user)
    settings = drive_c() / settings.format(user=user)
    key = UNINSTALL_KEY

    out = wine(env, setup, "/S", f"/{mode}")
    assert out.returncode == 0, out
    wait_until(lambda: (folder / "countdown-timer.exe").exists(), 120, "the installed program")
    for part in SHIPPED:
        assert (folder / part).exists(), part
    menu = list(drive_c().glob(f"**/Start Menu/Programs/{NAME}.lnk"))
    assert menu, "the Start-menu entry"
    assert registry_has(env, hive, key)

    # The user's settings, as the program would have left them.
    settings.mkdir(parents=True, exist_ok=True)
    (settings / "config.ini").write_bytes(b"[Position]\r\nTop=5\r\n")
    (settings / "language.ini").write_bytes(b"[English]\r\n")

    arguments = ["/S", f"/{mode}"] + (["/RemoveSettings"] if remove_settings else [])
    out = wine(env, str(folder / "uninstall.exe").replace("/", "\\"), *arguments)
    assert out.returncode == 0, out
    wait_until(lambda: not (folder / "countdown-timer.exe").exists() and not (folder / "uninstall.exe").exists(),
               120, "the program removed")
    assert not list(drive_c().glob(f"**/Start Menu/Programs/{NAME}.lnk"))
    assert not registry_has(env, hive, key)
    assert not folder.exists() or not list(folder.glob("*.dll"))
    if remove_settings:
        assert not (settings / "config.ini").exists()
        assert not settings.exists()
    else:
        assert (settings / "config.ini").read_bytes() == b"[Position]\r\nTop=5\r\n"
        assert sorted(p.name for p in folder.iterdir()) == ["config.ini", "language.ini"]


def test_the_installer_asks_for_no_elevation(request):
    """Its manifest, as Windows reads it before starting it: asInvoker, so no UAC prompt."""
    data = pathlib.Path(request.config.getoption("--installer")).read_bytes()
    levels = re.findall(rb'requestedExecutionLevel\s+level="(\w+)"', data)
    assert levels == [b"asInvoker"], levels


def probe(request):
    return "Z:" + str(pathlib.Path(request.config.getoption("--winprobe")).resolve()).replace("/", "\\")


def test_the_prefix_says_windows_10(request, installer_env):
    env, _ = installer_env
    out = wine(env, probe(request), "version")
    assert out.returncode == 0 and out.stdout.startswith(b"10.0."), out


@pytest.mark.parametrize("mode, status, folder, hive", [
    ("CurrentUser", 0, "users/{user}/AppData/Local/Programs/" + NAME, "HKCU"),
    # No administrator to ask for (Wine has no UAC): it says so and ends, instead of asking again.
    ("AllUsers", 5, "Program Files/" + NAME, "HKLM"),
])
def test_a_user_who_is_no_administrator(request, installer_env, mode, status, folder, hive):
    env, setup = installer_env
    folder = drive_c() / folder.format(user=env.get("USER", "root"))
    out = wine(env, probe(request), "limited", setup, "/S", f"/{mode}")
    assert out.returncode == status, out
    assert (folder / "countdown-timer.exe").exists() == (status == 0)
    assert registry_has(env, hive, UNINSTALL_KEY) == (status == 0)
    if status == 0:
        out = wine(env, probe(request), "limited", str(folder / "uninstall.exe").replace("/", "\\"), "/S")
        assert out.returncode == 0, out
        wait_until(lambda: not (folder / "uninstall.exe").exists(), 120, "the program removed")
