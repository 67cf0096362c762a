"""The installer, silent, for the current user and for all users: the program, its Start-menu entry
and its uninstall entry land where Windows keeps them; the uninstaller removes the program and
keeps the user's settings unless asked to remove them too."""

import os
import pathlib
import subprocess

import pytest

from conftest import wait_until

NAME = "Countdown timer"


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
    key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CountdownTimer"

    out = wine(env, setup, "/S", f"/{mode}")
    assert out.returncode == 0, out
    wait_until(lambda: (folder / "countdown-timer.exe").exists(), 120, "the installed program")
    for part in ("Qt6Core.dll", "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll", "uninstall.exe"):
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
