"""A private X server for the end-to-end tests of the overlay.

XSession starts Xvfb on a display number of its own, gives the root window a
known colour, runs a compositing manager (and a window manager if asked),
starts the program under test and takes screenshots. Everything it started is
stopped when the session ends, whether the test passed or not. Every wait is
bounded and says what it was waiting for when it gives up.
"""

import ctypes
import itertools
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT_COLOUR = (0x40, 0x80, 0xC0)
DIM_ALPHA = 179  # the dimming layer's alpha: black at 70 % opacity

# The overlay's layout in logical units, as the window is designed.
LAYOUT_SIZE = (353, 297)
LOGO_IN_LAYOUT = (76.5, 48.5, 200, 200)
CAPTION_IN_LAYOUT = (125, 256, 120, 17)
BUTTON_FROM_TOP_RIGHT = (39, 8, 31, 22)  # left edge from the right, top, size

STARTUP_TIMEOUT = 15
EXIT_TIMEOUT = 10

PROGRAM = None  # the executable under test, from the command line
ARTIFACTS = os.path.join(os.getcwd(), "x11-artifacts")  # screenshots worth a look


class TimedOut(AssertionError):
    pass


def wait_for(what, check, timeout=STARTUP_TIMEOUT, interval=0.05):
    """Calls check() until it returns something true and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimedOut(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise RuntimeError(
            f"missing {', '.join(missing)}: run scripts/install-deps.sh first")


def expected_dim(colour):
    """What the compositor shows where only the dimming layer covers `colour`."""
    return tuple(round(c * (255 - DIM_ALPHA) / 255) for c in colour)


def to_pixel(logical, scale):
    return int((logical * scale) + 0.5)


class Box:
    """A rectangle of physical pixels, [x, x + w) by [y, y + h)."""

    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    @staticmethod
    def logical(x, y, w, h, scale, offset=(0, 0)):
        x0, y0 = to_pixel(x, scale) + offset[0], to_pixel(y, scale) + offset[1]
        return Box(x0, y0, to_pixel(x + w, scale) + offset[0] - x0,
                   to_pixel(y + h, scale) + offset[1] - y0)

    def inset(self, d):
        return Box(self.x + d, self.y + d, self.w - 2 * d, self.h - 2 * d)

    def contains(self, x, y):
        return self.x <= x < self.x + self.w and self.y <= y < self.y + self.h

    def __repr__(self):
        return f"{self.w}x{self.h}+{self.x}+{self.y}"


class OverlayLayout:
    """Where the overlay's parts are on screen for a window at `window`."""

    def __init__(self, window, scale):
        self.window = window
        self.scale = scale
        width, height = window.w / scale, window.h / scale
        origin = (window.x, window.y)
        lx, ly = (width - LAYOUT_SIZE[0]) / 2, (height - LAYOUT_SIZE[1]) / 2
        self.layout = Box.logical(lx, ly, *LAYOUT_SIZE, scale, origin)
        self.logo = Box.logical(lx + LOGO_IN_LAYOUT[0], ly + LOGO_IN_LAYOUT[1],
                                *LOGO_IN_LAYOUT[2:], scale, origin)
        self.caption = Box.logical(lx + CAPTION_IN_LAYOUT[0], ly + CAPTION_IN_LAYOUT[1],
                                   *CAPTION_IN_LAYOUT[2:], scale, origin)
        left, top, w, h = BUTTON_FROM_TOP_RIGHT
        self.button = Box.logical(width - left, top, w, h, scale, origin)

    def button_centre(self):
        return (self.button.x + self.button.w // 2, self.button.y + self.button.h // 2)


class Screenshot:
    """An RGB picture of the root window as the compositor shows it."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match or match.group(3) != b"255":
            raise ValueError("import did not give an 8-bit PPM")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.data = ppm[match.end():]
        self.ppm = ppm

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def pixels(self, box, step=1):
        for y in range(box.y, box.y + box.h, step):
            for x in range(box.x, box.x + box.w, step):
                yield x, y, self.pixel(x, y)

    def row_is(self, y, x0, x1, colour):
        i = (y * self.width + x0) * 3
        return self.data[i:i + (x1 - x0) * 3] == bytes(colour) * (x1 - x0)

    def save_png(self, path):
        subprocess.run(["convert", "ppm:-", path], input=self.ppm, check=True)


class _Xlib:
    """The few Xlib calls the harness makes itself, through ctypes."""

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
XA_PIXMAP = 20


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


LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # Even a harness killed outright (a CTest timeout) leaves no X server
    # behind: the kernel ends each child when the harness goes.
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def start(command, stderr=subprocess.DEVNULL, **options):
    return subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=stderr, preexec_fn=_die_with_parent, **options)


class RootPixels:
    """Reads single pixels of the composited screen, one round trip each: fast
    enough to watch for the first frame without a full screenshot."""

    def __init__(self, display_name):
        self.display = XLIB.open(display_name)
        self.root = XLIB.lib.XRootWindow(self.display, XLIB.lib.XDefaultScreen(self.display))

    def __call__(self, x, y):
        x11 = XLIB.lib
        image = x11.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise RuntimeError(f"cannot read the root pixel at ({x}, {y})")
        value = x11.XGetPixel(image, 0, 0)
        x11.XDestroyImage(image)
        return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)

    def close(self):
        XLIB.lib.XCloseDisplay(self.display)


class Program:
    """The overlay, running in a session."""

    def __init__(self, session, args, env):
        self.session = session
        self.stderr = tempfile.TemporaryFile()
        self.process = start([PROGRAM, *args], env=env, stderr=self.stderr)

    def wait(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimedOut(f"the program did not end within {timeout} s") from None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if not self.stderr.closed:
            self.output = self.error_output()
            self.stderr.close()

    def error_output(self):
        if self.stderr.closed:
            return self.output
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def window(self):
        """Waits for the overlay's window to be mapped and returns its id."""
        def find():
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with {self.process.returncode} "
                                     f"before showing its window: {self.error_output()}")
            found = self.session.run("xdotool", "search", "--classname", "^tessaril$",
                                     check=False).split()
            return found[0] if found and self.session.viewable(found[0]) else None
        return wait_for("the overlay window to be mapped", find)


class XSession:
    """One Xvfb with a compositor, optionally a window manager and monitors."""

    def __init__(self, width=1920, height=1080, dpi=None, monitors=(), compositor=True,
                 window_manager=False, server_prefix=()):
        require_tools("Xvfb", "xcompmgr", "xdotool", "xwininfo", "xrdb", "import", "convert")
        self.size = (width, height)
        self.dpi = dpi
        self.monitors = monitors
        self.compositor = compositor
        self.window_manager = window_manager
        self.server_prefix = tuple(server_prefix)  # a command that runs the server, if any
        self.processes = []
        self.programs = []
        self.server = None
        self.compositor_process = None
        self.name = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def env(self):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("XAUTHORITY", None)
        return env

    def _start(self):
        # -displayfd: the server picks a free display number and tells it
        # once it accepts connections. -noreset: the server would otherwise
        # forget the resources and monitors set below whenever its last client
        # leaves.
        read_end, write_end = os.pipe()
        width, height = self.size
        self.server = start(
            [*self.server_prefix, "Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", f"{width}x{height}x24"], pass_fds=(write_end,))
        os.close(write_end)
        self.processes.append(self.server)
        self.name = ":" + self._read_display_number(read_end)
        if self.dpi is not None:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {self.dpi}\n".encode(),
                           env=self.env, check=True)
        for monitor in self.monitors:
            self.run("xrandr", "--setmonitor", *monitor)
        paint_root(self.name, ROOT_COLOUR)
        if self.window_manager:
            self._start_window_manager()
        if self.compositor:
            self.compositor_process = self.spawn("xcompmgr")
            wait_for("xcompmgr to take the compositor selection",
                     lambda: compositor_running(self.name))

    def _read_display_number(self, fd):
        deadline = time.monotonic() + STARTUP_TIMEOUT
        text = b""
        with os.fdopen(fd, "rb", buffering=0) as pipe:
            while not text.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([pipe], [], [], remaining)[0]:
                    raise TimedOut(f"Xvfb gave no display number within {STARTUP_TIMEOUT} s")
                chunk = pipe.read(16)
                if not chunk:
                    raise TimedOut("Xvfb ended without giving a display number")
                text += chunk
        return text.decode().strip()

    def _start_window_manager(self):
        require_tools("openbox", "xprop")
        self.spawn("openbox", "--sm-disable")
        wait_for("openbox to manage the screen", lambda: "window id" in self.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False))

    def spawn(self, *command):
        process = start(command, env=self.env)
        self.processes.append(process)
        return process

    def run(self, *command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True,
                                timeout=EXIT_TIMEOUT)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    def start_program(self, *args, env=None):
        program = Program(self, args, env or self.env)
        self.programs.append(program)
        return program

    def viewable(self, window):
        return "IsViewable" in self.run("xwininfo", "-id", window, check=False)

    def geometry(self, window):
        """(x, y, width, height) of a window on the root, from xwininfo."""
        info = self.run("xwininfo", "-id", window)
        field = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def screenshot(self, keep_as=None):
        shot = Screenshot(subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                         env=self.env, capture_output=True, check=True,
                                         timeout=EXIT_TIMEOUT).stdout)
        if keep_as:
            os.makedirs(ARTIFACTS, exist_ok=True)
            shot.save_png(os.path.join(ARTIFACTS, keep_as))
        return shot

    def click(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def kill_server(self):
        """Ends the X server abruptly, as a crash would, and removes what it
        leaves behind."""
        self.server.send_signal(signal.SIGKILL)
        self.server.wait()
        number = self.name[1:]
        for path in (f"/tmp/.X{number}-lock", f"/tmp/.X11-unix/X{number}"):
            if os.path.exists(path):
                os.remove(path)

    def close(self):
        for program in self.programs:
            program.stop()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()



def main(what="PATH-TO-TESSARIL"):
    """Runs the calling script's tests on the executable named first on the
    command line, which becomes PROGRAM."""
    global PROGRAM
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} {what} [unittest options]")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(module="__main__", verbosity=2)


# Every process a run of the program starts inherits this mark in its
# environment, wherever it is reparented to, so whatever the run leaves
# behind can be found once the program has ended.
RUN_MARK = "TESSARIL_TEST_RUN"
_run_numbers = itertools.count()


def start_marked(session, *args):
    """Starts the program in `session` with a mark of its own."""
    mark = f"{os.getpid()}.{next(_run_numbers)}"
    program = session.start_program(*args, env=dict(session.env, **{RUN_MARK: mark}))
    program.mark = mark
    return program


def processes_marked(mark):
    """The pids and command lines of the live processes that carry `mark`."""
    needle = f"\0{RUN_MARK}={mark}\0".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in b"\0" + f.read():
                    with open(f"/proc/{entry}/cmdline", "rb") as c:
                        found.append((int(entry), c.read().replace(b"\0", b" ").decode(
                            errors="replace").strip()))
        except OSError:
            pass  # ended while we looked, or a kernel thread
    return found


def check_ended(program, code, timeout=EXIT_TIMEOUT):
    """Waits for a program started by start_marked to end, and checks that
    it exited by itself with `code` (a fatal signal, a core dump, is not an
    exit) and that neither it nor anything it started is still there."""
    status = program.wait(timeout)
    if status < 0:
        raise AssertionError(f"the program was killed by {signal.Signals(-status).name} "
                             f"instead of exiting with {code}: {program.error_output()}")
    if status != code:
        raise AssertionError(f"the program exited with {status}, not {code}: "
                             f"{program.error_output()}")
    left = processes_marked(program.mark)
    if left:
        raise AssertionError(f"the program left processes behind: {left}")
