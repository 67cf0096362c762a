#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A StatusNotifier watcher of our own on a private session bus (run under dbus-run-session):
runs the test program given on the command line beside it and ends with its status.

The watcher counts every call it gets (Introspect and property reads among them). The test
program steers it through org.tarnovel.CountdownTests.TrayControl at /Control: SetHost(b)
registers or unregisters the host (with the watcher's signal), OwnWatcher(b) takes or gives up
the watcher's name, Calls() says how many calls the watcher got so far, Connections() how many
connections to the bus were made since it started."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop

from bus_child import run_child

WATCHER = "org.kde.StatusNotifierWatcher"
CONTROL = "org.tarnovel.CountdownTests.TrayControl"
PROPERTIES = "org.freedesktop.DBus.Properties"
INTROSPECTION = f"""<node>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml" type="s" direction="out"/></method>
  </interface>
  <interface name="{PROPERTIES}">
    <method name="Get">
      <arg name="interface" type="s" direction="in"/><arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface" type="s" direction="in"/>
      <arg name="values" type="a{{sv}}" direction="out"/>
    </method>
  </interface>
  <interface name="{WATCHER}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        self.calls = 0
        self.host = False
        super().__init__(bus, "/StatusNotifierWatcher")

    def _message_cb(self, connection, message):
        self.calls += 1
        super()._message_cb(connection, message)

    # As the desktops' watchers describe themselves, properties and all (dbus-python's own
    # description has none): Qt reads a property only when the description has it.
    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return INTROSPECTION

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == WATCHER and name == "IsStatusNotifierHostRegistered":
            return dbus.Boolean(self.host)
        if interface == WATCHER and name == "ProtocolVersion":
            return dbus.Int32(0)
        if interface == WATCHER and name == "RegisteredStatusNotifierItems":
            return dbus.Array([], signature="s")
        raise dbus.exceptions.DBusException(f"no property {name}",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"IsStatusNotifierHostRegistered": dbus.Boolean(self.host),
                "ProtocolVersion": dbus.Int32(0),
                "RegisteredStatusNotifierItems": dbus.Array([], signature="s")}

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierItem(self, service):
        pass

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER)
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.signal(WATCHER)
    def StatusNotifierHostUnregistered(self):
        pass


class Control(dbus.service.Object):
    def __init__(self, bus, watcher):
        self.bus = bus
        self.watcher = watcher
        self.connections = 0
        bus.add_signal_receiver(self._owner_changed, "NameOwnerChanged", "org.freedesktop.DBus",
                                "org.freedesktop.DBus", "/org/freedesktop/DBus")
        super().__init__(bus, "/Control")

    def _owner_changed(self, name, old, new):
        if name.startswith(":") and not old:
            self.connections += 1

    @dbus.service.method(CONTROL, in_signature="b")
    def SetHost(self, registered):
        self.watcher.host = bool(registered)
        if registered:
            self.watcher.StatusNotifierHostRegistered()
        else:
            self.watcher.StatusNotifierHostUnregistered()

    @dbus.service.method(CONTROL, in_signature="b")
    def OwnWatcher(self, owned):
        if owned:
            self.bus.request_name(WATCHER)
        else:
            self.bus.release_name(WATCHER)

    @dbus.service.method(CONTROL, out_signature="u")
    def Calls(self):
        return dbus.UInt32(self.watcher.calls)

    @dbus.service.method(CONTROL, out_signature="u")
    def Connections(self):
        return dbus.UInt32(self.connections)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    control = Control(bus, watcher)
    bus.request_name(CONTROL)
    code = run_child(sys.argv[1:])
    del control
    return code


if __name__ == "__main__":
    sys.exit(main())
