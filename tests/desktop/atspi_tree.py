"""Prints, as JSON, what a screen reader finds of one program through AT-SPI: each of its
windows with every item under it (role, name, description, value). Run with the desktop's
DISPLAY and session bus. Usage: atspi_tree.py <application name>"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def item(node, depth=0):
    value = node.get_value_iface() if hasattr(node, "get_value_iface") else None
    states = node.get_state_set()
    found = {
        "role": node.get_role_name(),
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "showing": states.contains(Atspi.StateType.SHOWING),
        "value": value.get_current_value() if value else None,
        "children": [],
    }
    if depth < 12:
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                found["children"].append(item(child, depth + 1))
    return found


def main():
    wanted = sys.argv[1]
    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    for app in apps:
        if app is not None and app.get_name() == wanted:
            print(json.dumps(item(app), ensure_ascii=False))
            return 0
    print(json.dumps(None))
    return 0


if __name__ == "__main__":
    sys.exit(main())
