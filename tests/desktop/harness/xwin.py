"""X window queries through python-xlib: titles, states, geometry, pixels, selections."""

import os

from PIL import Image
from Xlib import X
from Xlib import display as xdisplay
from Xlib import error as xerror


def _own_extension_tables():
    """python-xlib keeps the extensions' event and error codes in tables shared by every
    connection; two servers numbering them differently (Xvfb, then XWayland) clash in them."""
    from Xlib.protocol import display as protocol_display
    from Xlib.protocol import event as xevent
    base_init = protocol_display.Display.__init__

    def init(self, *args, **kw):
        self.extension_major_opcodes = {}
        self.error_classes = xerror.xerror_class.copy()
        self.event_classes = xevent.event_class.copy()
        base_init(self, *args, **kw)

    protocol_display.Display.__init__ = init


_own_extension_tables()


class XWin:
    """Window facts through python-xlib; every call tolerates windows that have gone."""

    def __init__(self, name, auth=None):
        if auth:
            os.environ["XAUTHORITY"] = auth
        self.d = xdisplay.Display(name)
        self.d.set_error_handler(lambda *a: None)
        self.root = self.d.screen().root
        self._atoms = {}

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.d.intern_atom(name)
        return self._atoms[name]

    def atom_name(self, atom):
        try:
            return self.d.get_atom_name(atom)
        except xerror.XError:
            return str(atom)

    def win(self, wid):
        return self.d.create_resource_object("window", wid)

    def prop(self, wid, name, type_=X.AnyPropertyType):
        try:
            p = self.win(wid).get_full_property(self.atom(name), type_)
        except xerror.XError:
            return None
        return p.value if p is not None else None

    def prop_int(self, wid, name):
        v = self.prop(wid, name)
        return int(v[0]) if v is not None and len(v) else None

    def title(self, wid):
        v = self.prop(wid, "_NET_WM_NAME")
        if v is None:
            v = self.prop(wid, "WM_NAME")
        if v is None:
            return ""
        return v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v)

    def wm_class(self, wid):
        v = self.prop(wid, "WM_CLASS")
        return v.decode("latin-1").split("\0")[:2] if isinstance(v, bytes) else []

    def states(self, wid):
        v = self.prop(wid, "_NET_WM_STATE")
        return {self.atom_name(a) for a in v} if v is not None else set()

    def types(self, wid):
        v = self.prop(wid, "_NET_WM_WINDOW_TYPE")
        return {self.atom_name(a) for a in v} if v is not None else set()

    def tree(self, wid=None):
        wid = wid or self.root.id
        try:
            children = self.win(wid).query_tree().children
        except xerror.XError:
            return []
        out = []
        for c in children:
            out.append(c.id)
            out.extend(self.tree(c.id))
        return out

    def children(self, wid=None):
        """Children bottom to top (the stacking order of top-level windows when wid is the root)."""
        try:
            return [c.id for c in self.win(wid or self.root.id).query_tree().children]
        except xerror.XError:
            return []

    def parent(self, wid):
        try:
            return self.win(wid).query_tree().parent.id
        except (xerror.XError, AttributeError):
            return None

    def info(self, wid):
        """dict x, y (on the screen), w, h, viewable, override; None when gone."""
        try:
            w = self.win(wid)
            g = w.get_geometry()
            a = w.get_attributes()
            t = w.translate_coords(self.root, 0, 0)
        except (xerror.XError, AttributeError):
            return None
        return dict(id=wid, x=-t.x, y=-t.y, w=g.width, h=g.height,
                    viewable=a.map_state == X.IsViewable, override=bool(a.override_redirect))

    def frame(self, wid):
        """The top-level ancestor (the window manager's frame, or the window itself)."""
        while True:
            p = self.parent(wid)
            if p is None:
                return None
            if p == self.root.id:
                return wid
            wid = p

    def frame_extents(self, wid):
        v = self.prop(wid, "_NET_FRAME_EXTENTS")
        return list(v) if v is not None else None

    def pointer(self):
        p = self.root.query_pointer()
        return p.root_x, p.root_y

    def keep_own_contents(self, wid):
        """Gives the window storage of its own, as a compositing manager does (the server still
        shows it on the screen as before). Without it the window's pixels are the screen's: where
        another window stands over it, and where one went until its program has repainted (an X11
        window with no background keeps what the other left), they are the other window's."""
        from Xlib.ext import composite
        self.d.composite_query_version()
        self.win(wid).composite_redirect_window(composite.RedirectAutomatic)
        self.d.sync()

    def image(self, wid, box=None):
        """Pixels of a mapped window (its own contents once keep_own_contents), as RGB."""
        i = self.info(wid)
        if not i:
            return None
        x, y, w, h = box or (0, 0, i["w"], i["h"])
        try:
            raw = self.win(wid).get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        except xerror.XError:
            return None
        if len(raw.data) < w * h * 4:
            return None
        return Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")

    def pids_windows(self, pid):
        return [w for w in self.tree() if self.prop_int(w, "_NET_WM_PID") == pid]

    def find_by_name(self, name):
        return [w for w in self.tree() if self.title(w) == name]

    def selection_owner(self, name):
        try:
            return self.d.get_selection_owner(self.atom(name))
        except xerror.XError:
            return 0


# ---------------------------------------------------------------------------------------------
# Desktops
