#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A notification service of our own on a private session bus (run under dbus-run-session):
runs the test program given on the command line beside it, then checks the Notify calls it got.

fake_notification_service.py [--fault=refuse|hang|late] PROGRAM...: a service that answers Notify
with an error, never answers it, or answers after 5 s; the test program then checks what the user
gets instead. A working service reports, soon after answering the second notice, that the user
chose its Restart action and then clicked it (ActionInvoked "restart", then "default")."""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

from bus_child import run_child

NAME = "org.freedesktop.Notifications"


class Service(dbus.service.Object):
    def __init__(self, bus):
        self.calls = []
        self.closed = []
        self.next_id = 1
        super().__init__(bus, "/org/freedesktop/Notifications")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u",
                         async_callbacks=("reply", "error"))
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout, reply, error):
        if FAULT == "refuse":
            error(dbus.exceptions.DBusException("no room for it", name="org.freedesktop.DBus.Error.Failed"))
            return
        if FAULT == "hang":
            return  # no answer, ever
        answer = self._notify(app_name, replaces_id, app_icon, summary, body, actions, hints, timeout)
        if FAULT == "late":
            GLib.timeout_add(5000, lambda: reply(answer) and False)
            return
        reply(answer)
        if len(self.calls) == 2:
            GLib.timeout_add(200, self._user_acts, answer)

    def _user_acts(self, id):
        self.ActionInvoked(id, "restart")
        self.ActionInvoked(id, "default")
        return False

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, id, action_key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, id, reason):
        pass

    @dbus.service.method(NAME, in_signature="u")
    def CloseNotification(self, id):
        self.closed.append(int(id))
        self.NotificationClosed(id, 3)

    def _notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        self.calls.append(dict(app_name=str(app_name), replaces_id=int(replaces_id),
                               app_icon=str(app_icon), summary=str(summary), body=str(body),
                               actions=list(actions), hints=hints, timeout=int(timeout)))
        if replaces_id:
            return replaces_id
        self.next_id += 1
        return self.next_id - 1

    @dbus.service.method(NAME, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body", "sound"]

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ("fake", "countdown-tests", "1", "1.2")


def check(calls, closed):
    """What a working service got: three notices, the second replacing the first, each one that
    stays, with its actions and its picture; the first taken back, then the third a new one, taken
    back at the program's end."""
    problems = []
    if len(calls) != 3:
        return [f"expected 3 Notify calls, got {len(calls)}"]
    first, second, third = calls
    if first["replaces_id"] != 0:
        problems.append(f"first replaces {first['replaces_id']}")
    if second["replaces_id"] != 1:
        problems.append(f"second replaces {second['replaces_id']}, not the first's id 1")
    if third["replaces_id"] != 0:
        problems.append(f"third replaces {third['replaces_id']}, one taken back already")
    if closed != [1, 2]:
        problems.append(f"closed {closed}, not the notices 1 and 2 once each")
    for call in calls:
        hints = call["hints"]
        expected = {
            "app_icon": "org.tarnovel.CountdownTimer",
            "summary": "倒计时器",
            "body": "时间到了！",
            "timeout": 0,
            "actions": ["default", "Show", "restart", "Restart"],
        }
        for key, value in expected.items():
            if call[key] != value:
                problems.append(f"{key}: {call[key]!r} != {value!r}")
        urgency = hints.get("urgency")
        if not isinstance(urgency, dbus.Byte) or int(urgency) != 2:
            problems.append(f"urgency {urgency!r} is not the byte 2")
        if hints.get("sound-name") != "alarm-clock-elapsed":
            problems.append(f"sound-name {hints.get('sound-name')!r}")
        if hints.get("desktop-entry") != "org.tarnovel.CountdownTimer":
            problems.append(f"desktop-entry {hints.get('desktop-entry')!r}")
        picture = hints.get("image-data")
        if picture is None:
            problems.append("no image-data")
        else:
            width, height, stride, alpha, bits, channels, data = picture
            if (width, height, stride, bool(alpha), bits, channels, len(data)) != \
                    (48, 48, 192, True, 8, 4, 48 * 192):
                problems.append(f"image-data {width}x{height} stride {stride}, {len(data)} bytes")
            elif not any(data[3::4]):
                problems.append("image-data is transparent throughout")
    return problems


FAULT = None


def main():
    global FAULT
    if sys.argv[1].startswith("--fault="):
        FAULT = sys.argv.pop(1).removeprefix("--fault=")
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus)
    service = Service(bus)
    environment = dict(os.environ, COUNTDOWN_FAKE_NOTIFICATIONS=FAULT or "1")
    code = run_child(sys.argv[1:], environment)
    del name
    if code != 0:
        print(f"test program failed ({code})")
        return 1
    if FAULT == "late":  # the late notice taken back as soon as it was answered
        problems = [] if service.closed == [1] else [f"closed {service.closed}, not the late notice 1"]
    else:
        problems = [] if FAULT else check(service.calls, service.closed)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
