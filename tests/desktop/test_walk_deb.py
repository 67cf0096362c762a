"""The walk of test_program.py with the program as a person installs it: the .deb is made from the
build folder, installed with apt-get, started as /usr/bin/countdown-timer by an ordinary user (who
cannot write /usr/bin, so the profile files go to the user's configuration folder), walked, and
removed again however the test ends. The installed desktop entry and metainfo must validate."""

import fcntl
import os
import pathlib
import shutil
import subprocess
import tempfile

import pytest

from harness import App, wait_until
from harness.walk import walk

pytestmark = [pytest.mark.desktops("icewm"),
              pytest.mark.skipif(os.getuid() != 0, reason="installing the package into this machine needs root")]

PACKAGE = "countdown-timer"
INSTALLED = pathlib.Path("/usr/bin/countdown-timer")
APP_ID = "org.tarnovel.CountdownTimer"
USER = "countdown-test"


def installed():
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE], capture_output=True, text=True)
    return "ok installed" in r.stdout


def apt_get(desk, *args):
    with open(desk.artifacts / "apt-get.log", "ab") as log:
        return subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=120", *args], stdout=log,
                              stderr=subprocess.STDOUT, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                              timeout=240).returncode


class InstalledApp(App):
    """The installed program, started by runuser as the test user; the pid is the program's."""

    def __init__(self, desk, home, log):
        self.desk = desk
        self.folder = home / ".config/countdown-timer"
        self.log = log
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "USER": USER, "LOGNAME": USER,
               "HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"), "XDG_RUNTIME_DIR": str(home / "runtime"),
               "QT_QPA_PLATFORM": "xcb", "DISPLAY": desk.display}
        self.runner = desk.spawn(["runuser", "-u", USER, "--", "env", "-i", *[f"{k}={v}" for k, v in env.items()],
                                  str(INSTALLED)], log, cwd=home)
        self.proc = self.runner
        self.pid = wait_until(lambda: next((int(p) for p in subprocess.run(
            ["pgrep", "-P", str(self.runner.pid), "-x", "countdown-timer"], capture_output=True,
            text=True).stdout.split()), None), 10, "the installed program runs under runuser")
        self.main = None


def test_walk_deb(desktop, request):
    build = pathlib.Path(request.config.getoption("--build-dir") or
                         pathlib.Path(request.config.getoption("--program")).resolve().parent.parent)
    assert (build / "CPackConfig.cmake").exists(), f"no CPackConfig.cmake in {build}"
    lock = open("/tmp/countdown-timer-walk-deb.lock", "w")
    fcntl.flock(lock, fcntl.LOCK_EX)  # one installed walk on this machine at a time
    work = pathlib.Path(tempfile.mkdtemp(prefix="walk-deb-", dir=desktop.dir))
    work.chmod(0o711)
    desktop.dir.chmod(0o711)
    try:
        out = work / "package"
        out.mkdir(mode=0o755)
        with open(desktop.artifacts / "cpack.log", "wb") as log:
            subprocess.run(["cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"), "-B", str(out)],
                           stdout=log, stderr=subprocess.STDOUT, check=True, timeout=240)
        deb = next(out.glob(f"{PACKAGE}_*.deb"))
        shutil.copy2(deb, desktop.artifacts)
        if installed():
            apt_get(desktop, "remove", "-y", PACKAGE)
        assert apt_get(desktop, "install", "-y", str(deb)) == 0 and installed()
        for f in (f"/usr/share/applications/{APP_ID}.desktop", f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
                  f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                  f"/usr/share/icons/hicolor/48x48/apps/{APP_ID}.png"):
            assert os.path.getsize(f) > 0, f
        subprocess.run(["desktop-file-validate", f"/usr/share/applications/{APP_ID}.desktop"], check=True)
        subprocess.run(["appstreamcli", "validate", "--no-net", f"/usr/share/metainfo/{APP_ID}.metainfo.xml"],
                       check=True, capture_output=True)
        if subprocess.run(["id", USER], capture_output=True).returncode != 0:
            subprocess.run(["useradd", "--no-create-home", "--home-dir", "/nonexistent", "--shell", "/bin/sh", USER],
                           check=True)
        home = work / "home"
        (home / "runtime").mkdir(parents=True)
        subprocess.run(["chown", "-R", f"{USER}:", str(home)], check=True)
        home.chmod(0o700)
        (home / "runtime").chmod(0o700)
        stale = sorted(p for p in ("/usr/bin/language.ini", "/usr/bin/config.ini") if os.path.exists(p))
        runs = []

        def start():
            a = InstalledApp(desktop, home, f"program-{len(runs) + 1}.log")
            runs.append(a)
            return a

        try:
            walk(desktop, start, home / ".config/countdown-timer")
        finally:
            for a in runs:
                a.stop()
        for name in ("language.ini", "config.ini"):
            assert (home / ".config/countdown-timer" / name).owner() == USER
        assert sorted(p for p in ("/usr/bin/language.ini", "/usr/bin/config.ini") if os.path.exists(p)) == stale
        assert not (home / "language.ini").exists() and not (home / "config.ini").exists()
    finally:
        if installed():
            apt_get(desktop, "remove", "-y", PACKAGE)
        lock.close()
    assert not INSTALLED.exists()
