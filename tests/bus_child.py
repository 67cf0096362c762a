# SPDX-License-Identifier: MIT
"""The test program beside a fake service: the service answers on the GLib main loop while the
program runs, and the loop ends with it."""
import os
import subprocess

from gi.repository import GLib


def run_child(command, env=None):
    """Runs `command` while the main loop serves the bus; returns its exit code."""
    loop = GLib.MainLoop()
    child = subprocess.Popen(command, env=env)
    result = {}

    def reap(pid, status):
        result["status"] = status
        loop.quit()

    GLib.child_watch_add(GLib.PRIORITY_DEFAULT, child.pid, reap)
    loop.run()
    return os.waitstatus_to_exitcode(result["status"])
