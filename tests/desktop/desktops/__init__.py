"""One file per desktop, each a subclass of harness.desktop.Desktop that names itself; the
registry (harness/registry.py) imports them all. See the module of any for the pattern."""
