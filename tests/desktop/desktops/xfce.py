"""Xfce: xfwm4, its panel (task list and a StatusNotifierItem systray over D-Bus), xfce4-notifyd.
Its toolkit sees one monitor on RandR monitors, so it starts on one only."""

import pathlib
import time

from PIL import ImageChops, ImageGrab

from harness.desktop import Desktop
from harness.images import colours, same_image
from harness.processes import multiarch_lib
from harness.waiting import wait_until

XFCE_PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="false"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=640;y=786"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="2"/>
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
"""


class Xfce(Desktop, kind="xfce"):
    has_notification_service = True

    def start(self):
        super().start()
        conf = pathlib.Path(self.env["XDG_CONFIG_HOME"]) / "xfce4/xfconf/xfce-perchannel-xml"
        conf.mkdir(parents=True)
        (conf / "xfce4-panel.xml").write_text(XFCE_PANEL)
        self.env["XDG_CURRENT_DESKTOP"] = "XFCE"
        self.spawn([str(multiarch_lib() / "xfce4/xfconf/xfconfd")], "xfconfd.log")
        wait_until(lambda: self.bus_has("org.xfce.Xfconf"), 20, "xfconfd on the bus")
        self.spawn(["xfwm4", "--compositor=off", "--sm-client-disable"], "xfwm4.log")
        wait_until(self.wm_ready, 20, "xfwm4")
        self.tray_proc = self.spawn(["xfce4-panel", "--disable-wm-check", "--sm-client-disable"], "xfce4-panel.log")
        wait_until(lambda: self.bus_has("org.kde.StatusNotifierWatcher"), 30, "the panel's StatusNotifier host")
        self.spawn([str(multiarch_lib() / "xfce4/notifyd/xfce4-notifyd")], "xfce4-notifyd.log")
        wait_until(lambda: self.bus_has("org.freedesktop.Notifications"), 20, "xfce4-notifyd on the bus")
        self.panel_empty = wait_until(self._panel_settled, 20, "the panel is drawn")

    def _panel_strip(self):
        return ImageGrab.grab(bbox=(0, self.height - 40, self.width, self.height), xdisplay=self.display).convert("RGB")

    def _panel_settled(self):
        a = self._panel_strip()
        time.sleep(0.1)
        b = self._panel_strip()
        return b if colours(b) > 2 and same_image(a, b) else None

    def tray_icon_rect(self, app):
        return super().tray_icon_rect(app) or self.sni_icon_rect()

    def sni_icon_rect(self):
        """The StatusNotifier icon: the systray is the panel's first item, so the first run of
        columns that changed since the panel started (the task list, right of it, may change too)."""
        diff = ImageChops.difference(self._panel_strip(), self.panel_empty).convert("L")
        box = diff.getbbox()
        if not box:
            return None
        columns = [any(diff.getpixel((x, y)) for y in range(box[1], box[3])) for x in range(self.width)] + [False]
        x0 = columns.index(True, 10)  # left of it, the panel's handle
        x1 = x0
        while x1 < self.width and any(columns[x1:x1 + 4]):
            x1 += 1
        return x0, self.height - 40 + box[1], max(x1 - x0, box[3] - box[1]), box[3] - box[1]
