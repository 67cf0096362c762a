"""Processes: stopping what a test started, a clean environment, the process tree under /proc."""

import os
import pathlib
import signal
import subprocess
import sysconfig


def multiarch_lib():
    """Where Debian puts architecture-specific programs (xfconfd, xfce4-notifyd) on this machine."""
    return pathlib.Path("/usr/lib") / sysconfig.get_config_var("MULTIARCH")


def stop_process(proc, timeout=3.0):
    if proc.poll() is None:
        try:
            proc.send_signal(signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(5)


def base_env():
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                 "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE", "DESKTOP_SESSION", "XAUTHORITY",
                 "DBUS_SESSION_BUS_PID", "ICEWM_PRIVCFG", "GNOME_SETUP_DISPLAY", "XDG_SESSION_DESKTOP"):
        env.pop(name, None)
    env["PATH"] = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"
    # A system language of no section of language.ini: a first run speaks the default (Chinese)
    # whatever the machine's language; tests that want another choose it in config.ini.
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(name, None)
    env["LANG"] = "C.UTF-8"
    return env


def comm(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def descendants(pid):
    """Process ids below pid (children, their children...)."""
    parents = {}
    for p in pathlib.Path("/proc").iterdir():
        if p.name.isdigit():
            try:
                ppid = int((p / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            parents.setdefault(ppid, []).append(int(p.name))
    out, todo = [], [pid]
    while todo:
        for c in parents.get(todo.pop(), []):
            out.append(c)
            todo.append(c)
    return out


def zombie(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/stat").read_text().split(") ")[1].startswith("Z")
    except OSError:
        return True
