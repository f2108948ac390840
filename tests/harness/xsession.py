"""A private X server for the end-to-end tests of the overlay.

XSession starts Xvfb on a display number of its own, gives the root window a
known colour, runs a compositing manager (and a window manager if asked),
starts the program under test and takes screenshots. Everything it started is
stopped when the session ends, whether the test passed or not. Every wait is
bounded and says what it was waiting for when it gives up.
"""

import os
import re
import select
import signal
import socket
import subprocess
import time

from . import screenshot
from .program import start
from .session import Session
from .waiting import EXIT_TIMEOUT, STARTUP_TIMEOUT, TimedOut, require_tools, wait_for
from .xlib import compositor_running, paint_root

ROOT_COLOUR = (0x40, 0x80, 0xC0)
MAX_DISPLAYS = 1000


class XSession(Session):
    """One Xvfb with a compositor, optionally a window manager and monitors.
    Screenshots worth a look are kept in `artifacts` (by default a folder
    named ARTIFACTS in the working directory)."""

    ARTIFACTS = "x11-artifacts"

    def __init__(self, width=1920, height=1080, dpi=None, monitors=(), compositor=True,
                 window_manager=False, artifacts=None, depth=24, server_options=(),
                 server_prefix=()):
        require_tools("Xvfb", "xcompmgr", "xdotool", "xwininfo", "xrdb", "import", "convert")
        self.size = (width, height)
        self.dpi = dpi
        self.monitors = monitors
        self.compositor = compositor
        self.window_manager = window_manager
        self.depth = depth
        self.server_options = list(server_options)  # more of Xvfb's options
        self.server_prefix = list(server_prefix)  # a command that runs Xvfb, if any
        super().__init__(artifacts)
        self.server = None
        self.compositor_process = None
        self.name = None
        self.lock = None
        self.number_holder = None

    @property
    def env(self):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("XAUTHORITY", None)
        # Run from a Wayland desktop, the program would take the compositor.
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def _start(self):
        # -displayfd: the server tells once it accepts connections.
        # -noreset: the server would otherwise forget the resources and
        # monitors set below whenever its last client leaves.
        width, height = self.size
        failed_starts = 0
        for number in range(MAX_DISPLAYS):
            if not self._claim_display_number(number):
                continue
            read_end, write_end = os.pipe()
            self.server = start(
                [*self.server_prefix, "Xvfb", f":{number}", *(["-nolock"] if self.lock else []),
                 "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                 *self.server_options, "-screen", "0", f"{width}x{height}x{self.depth}"],
                pass_fds=(write_end,))
            os.close(write_end)
            self.processes.append(self.server)
            given = self._read_display_number(read_end)
            if given:
                self.name = ":" + given
                break
            # Most often a server not of ours listens there without a lock file.
            self.server.wait(EXIT_TIMEOUT)
            self.processes.remove(self.server)
            if self.lock:
                self._release_display_number()
            failed_starts += 1
            if failed_starts == 5:
                raise TimedOut(f"Xvfb ended without giving a display number, on :{number} "
                               "and the 4 numbers tried before")
        else:
            raise TimedOut(f"no display number below {MAX_DISPLAYS} was free")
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

    def _claim_display_number(self, number):
        """Takes `number` with a lock file naming this process, as a server
        locks its number, kept until the session ends. A server locks the
        number itself and lets it go as it ends, when any server started
        meanwhile may take it, and a program of ours still connecting would
        reach that one and take it for ours. Ours is started with -nolock;
        any other finds the number locked by a live process and passes it
        by (or, having found its sockets free as ours ended, gives up)."""
        lock = f"/tmp/.X{number}-lock"
        if os.geteuid() != 0:
            # -nolock is for root only: the server locks the number itself.
            return not os.path.exists(lock)
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            return False
        os.write(fd, b"%10d\n" % os.getpid())
        os.close(fd)
        self.lock = lock
        return True

    def _release_display_number(self):
        os.remove(self.lock)
        self.lock = None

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
                    return None  # ended without accepting connections
                text += chunk
        return text.decode().strip()

    def _start_window_manager(self):
        require_tools("openbox", "xprop", "xlogo")
        self.spawn("openbox", "--sm-disable")
        wait_for("openbox to manage the screen", lambda: "window id" in self.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False))
        # openbox announces itself before its start-up is over, and drops
        # windows mapped in between: it is ready once it has taken one on.
        # A probe it dropped stays unmapped, so each try is a new one; the
        # last is gone again before the tests look.
        find = lambda: self.run("xdotool", "search", "--classname", "^tessaril-wm-probe$",
                                check=False).split()
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while True:
            probe = start(["xlogo", "-name", "tessaril-wm-probe", "-geometry", "16x16+0+0"],
                          env=self.env)
            try:
                wait_for("openbox to take a window on",
                         lambda: (found := find()) and self.viewable(found[0]), timeout=1)
                taken = True
            except TimedOut:
                taken = False
            probe.terminate()
            probe.wait(EXIT_TIMEOUT)
            wait_for("the probe window to go", lambda: not find())
            if taken:
                return
            if time.monotonic() > deadline:
                raise TimedOut(f"openbox took no window on within {STARTUP_TIMEOUT} s")

    def viewable(self, window):
        return "IsViewable" in self.run("xwininfo", "-id", window, check=False)

    def geometry(self, window):
        """(x, y, width, height) of a window on the root, from xwininfo."""
        info = self.run("xwininfo", "-id", window)
        field = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def _screenshot(self):
        return screenshot.take(self.env, EXIT_TIMEOUT)

    def click(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def kill_server(self, how=signal.SIGKILL):
        """Ends the X server: SIGKILL is it crashing, SIGTERM shutting down in
        order. Its display number stays taken until the session ends: the
        lock file is ours, and the socket name is held as well, so that a
        program still connecting is refused, not left waiting in the queue
        of a server that is about to give the number up."""
        self.server.send_signal(how)
        self._hold_display_number()
        self.server.wait(EXIT_TIMEOUT)

    def _hold_display_number(self):
        # The server's abstract socket name, bound and never listened on:
        # connecting to it is refused. A server started meanwhile that bound
        # it first finds the number locked and gives it up at once.
        holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        deadline = time.monotonic() + EXIT_TIMEOUT
        while True:
            try:
                holder.bind(f"\0/tmp/.X11-unix/X{self.name[1:]}")
                break
            except OSError:
                if time.monotonic() > deadline:
                    holder.close()
                    raise TimedOut(f"the X server on {self.name} did not end") from None
        self.number_holder = holder

    def close(self):
        super().close()
        if self.number_holder:
            # What a killed server leaves behind, removed while the number
            # is still ours.
            path = f"/tmp/.X11-unix/X{self.name[1:]}"
            if os.path.exists(path):
                os.remove(path)
            self.number_holder.close()
            self.number_holder = None
        if self.lock:
            self._release_display_number()
