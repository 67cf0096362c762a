"""Notifications: the Notify calls a desktop's notification service receives."""

import re

from harness.processes import stop_process
from harness.waiting import wait_until


class NotifyWatch:
    """Counts Notify calls on a session bus (dbus-monitor, started before they can come)."""

    def __init__(self, desk, label):
        self.desk = desk
        self.path = desk.artifacts / f"{label}-dbus-monitor.log"
        self.path.unlink(missing_ok=True)
        self.proc = desk.spawn(["dbus-monitor", "--session", "type='signal',member='NameAcquired'",
                                "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"],
                               self.path.name)
        wait_until(lambda: "NameAcquired" in self.text() or "member=" in self.text(), 10, "dbus-monitor listens")

    def text(self):
        try:
            return self.path.read_text(errors="replace")
        except OSError:
            return ""

    def count(self):
        # Only the calls to the service itself: GNOME's passes each on to the shell, as Notify too.
        return len(re.findall(r"destination=org.freedesktop.Notifications [^\n]*member=Notify\b", self.text()))

    def first_call(self):
        """(body, urgency) of the first Notify to the service; urgency None when not given."""
        text = self.text()
        m = re.search(r"destination=org.freedesktop.Notifications [^\n]*member=Notify\n"
                      r"(.*?)(?=\n(?:method|signal) |\Z)",
                      text, re.S)
        if not m:
            return None
        block = m.group(1)
        strings = re.findall(r'^\s*string "(.*?)"$', block, re.S | re.M)
        body = strings[3] if len(strings) > 3 else None
        u = re.search(r'string "urgency"\s*variant\s*(?:byte|u?int\d+) (\d+)', block)
        return body, int(u.group(1)) if u else None

    def stop(self):
        stop_process(self.proc)
