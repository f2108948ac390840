"""The few Xlib calls the harness makes itself, through ctypes: painting the
root, asking whether a compositor runs, reading single screen pixels."""

import ctypes

XA_PIXMAP = 20


class _Xlib:
    def __init__(self):
        lib = ctypes.CDLL("libX11.so.6")
        vp, ul, i, ci = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_char_p
        ui = ctypes.c_uint
        self._sig(lib.XOpenDisplay, vp, ci)
        self._sig(lib.XCloseDisplay, i, vp)
        self._sig(lib.XDefaultScreen, i, vp)
        self._sig(lib.XRootWindow, ul, vp, i)
        self._sig(lib.XDefaultDepth, i, vp, i)
        self._sig(lib.XInternAtom, ul, vp, ci, i)
        self._sig(lib.XGetSelectionOwner, ul, vp, ul)
        self._sig(lib.XCreatePixmap, ul, vp, ul, ui, ui, ui)
        self._sig(lib.XCreateGC, vp, vp, ul, ul, vp)
        self._sig(lib.XSetForeground, i, vp, vp, ul)
        self._sig(lib.XFillRectangle, i, vp, ul, vp, i, i, ui, ui)
        self._sig(lib.XFreeGC, i, vp, vp)
        self._sig(lib.XSetWindowBackgroundPixmap, i, vp, ul, ul)
        self._sig(lib.XClearWindow, i, vp, ul)
        self._sig(lib.XChangeProperty, i, vp, ul, ul, ul, i, i, vp, i)
        self._sig(lib.XSetCloseDownMode, i, vp, i)
        self._sig(lib.XGetImage, vp, vp, ul, i, i, ui, ui, ul, i)
        self._sig(lib.XGetPixel, ul, vp, i, i)
        self._sig(lib.XDestroyImage, i, vp)
        self.lib = lib

    @staticmethod
    def _sig(function, restype, *argtypes):
        function.restype = restype
        function.argtypes = list(argtypes)

    def open(self, name):
        display = self.lib.XOpenDisplay(name.encode())
        if not display:
            raise RuntimeError(f"cannot open display {name}")
        return display


XLIB = _Xlib()


def paint_root(display_name, colour):
    """Gives the root window a solid background that a compositing manager
    shows too: it draws the root from the pixmap in _XROOTPMAP_ID, not from
    the background xsetroot -solid sets."""
    x = XLIB.lib
    display = XLIB.open(display_name)
    screen = x.XDefaultScreen(display)
    root = x.XRootWindow(display, screen)
    pixmap = x.XCreatePixmap(display, root, 1, 1, x.XDefaultDepth(display, screen))
    gc = x.XCreateGC(display, pixmap, 0, None)
    x.XSetForeground(display, gc, (colour[0] << 16) | (colour[1] << 8) | colour[2])
    x.XFillRectangle(display, pixmap, gc, 0, 0, 1, 1)
    x.XFreeGC(display, gc)
    x.XSetWindowBackgroundPixmap(display, root, pixmap)
    x.XClearWindow(display, root)
    value = ctypes.c_ulong(pixmap)
    for name in (b"_XROOTPMAP_ID", b"ESETROOT_PMAP_ID"):
        atom = x.XInternAtom(display, name, 0)
        x.XChangeProperty(display, root, atom, XA_PIXMAP, 32, 0, ctypes.byref(value), 1)
    x.XSetCloseDownMode(display, 1)  # RetainPermanent: the pixmap outlives us
    x.XCloseDisplay(display)


def compositor_running(display_name):
    x = XLIB.lib
    display = XLIB.open(display_name)
    try:
        atom = x.XInternAtom(display, b"_NET_WM_CM_S0", 0)
        return x.XGetSelectionOwner(display, atom) != 0
    finally:
        x.XCloseDisplay(display)


def _rgb(value):
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


class RootPixels:
    """Reads pixels of the composited screen, one round trip each: fast
    enough to watch for the first frame or the fade without a full
    screenshot."""

    def __init__(self, display_name):
        self.display = XLIB.open(display_name)
        self.root = XLIB.lib.XRootWindow(self.display, XLIB.lib.XDefaultScreen(self.display))

    def __call__(self, x, y):
        return self.area(x, y, 1, 1)[0][2]

    def area(self, x, y, w, h, step=1):
        """The pixels of a w x h box at one moment, every `step` pixels, as
        (x, y, (r, g, b)): one request, however busy the machine."""
        x11 = XLIB.lib
        image = x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise RuntimeError(f"cannot read the root pixels of {w}x{h}+{x}+{y}")
        try:
            return [(x + dx, y + dy, _rgb(x11.XGetPixel(image, dx, dy)))
                    for dy in range(0, h, step) for dx in range(0, w, step)]
        finally:
            x11.XDestroyImage(image)

    def close(self):
        XLIB.lib.XCloseDisplay(self.display)
