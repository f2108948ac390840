"""Private Wayland compositors for the end-to-end tests of the overlay.

SwaySession runs sway headless (a wlroots compositor: layer shell, virtual
pointers and keyboards, screenshots through grim), WestonSession weston
headless (no layer shell: the program takes the xdg_toplevel route). Each has
an output of a known size and scale over a solid background, starts the
program under test, takes screenshots and stops everything it started when
the session ends, whether the test passed or not. Every wait is bounded and
says what it was waiting for when it gives up.

sway refuses to run as root, and both want a runtime folder of their user's
own: run by root, they run as nobody, in a private XDG_RUNTIME_DIR that the
harness can still reach.
"""

import os
import shutil
import signal
import subprocess
import tempfile

from .session import Session
from .screenshot import Screenshot
from .waiting import EXIT_TIMEOUT, TimedOut, require_tools, wait_for

BACKGROUND = (0xFF, 0x80, 0x00)  # orange: the dim over it is about (76, 38, 0)
NOBODY = 65534
SOCKET = "wayland-1"
# As root the compositors run as nobody; as anyone else, as that user.
AS_COMPOSITOR_USER = (["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
                      if os.geteuid() == 0 else [])


class WaylandSession(Session):
    """What both compositors share: the private runtime folder and the
    program's environment."""

    ARTIFACTS = "wayland-artifacts"

    def __init__(self, width, height, scale, artifacts):
        super().__init__(artifacts)
        self.size = (width, height)
        self.scale = scale
        self.folder = None
        self.compositor = None

    def _make_runtime_dir(self):
        self.folder = tempfile.mkdtemp(prefix="tessaril-wayland-")
        os.chmod(self.folder, 0o755)
        os.mkdir(self.runtime_dir, 0o700)
        if AS_COMPOSITOR_USER:
            os.chown(self.runtime_dir, NOBODY, NOBODY)

    @property
    def runtime_dir(self):
        return os.path.join(self.folder, "run")

    @property
    def logical_size(self):
        return tuple(round(v / self.scale) for v in self.size)

    @property
    def env(self):
        """The program's environment: this compositor and no X server."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY=SOCKET)
        for name in ("DISPLAY", "XAUTHORITY", "SWAYSOCK"):
            env.pop(name, None)
        return env

    def _compositor_env(self, **more):
        return {"PATH": "/usr/bin:/bin", "HOME": self.runtime_dir,
                "XDG_RUNTIME_DIR": self.runtime_dir, **more}

    def _write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o644)
        return path

    def kill_compositor(self):
        """Ends the compositor abruptly, as a crash would."""
        self.compositor.send_signal(signal.SIGKILL)
        self.compositor.wait()

    def wait_for_background(self):
        """Waits until the output shows the solid background."""
        width, height = self.size
        wait_for("the compositor to show its background", lambda: all(
            self._probe(x, y) == BACKGROUND for x, y in ((2, 2), (width - 3, height - 3))))

    def _probe(self, x, y):
        shot = self._probe_shot()
        return shot.pixel(x, y) if shot else None

    def _probe_shot(self):
        try:
            return self._screenshot()
        except (subprocess.CalledProcessError, ValueError):
            return None  # not ready to be shot yet

    def close(self):
        super().close()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)


class SwaySession(WaylandSession):
    """sway headless with one output, HEADLESS-1, at (0, 0)."""

    def __init__(self, width=1920, height=1080, scale=1, artifacts=None, pointer_tool=None):
        require_tools("sway", "swaybg", "swaymsg", "grim", "wtype", "setpriv", "convert")
        super().__init__(width, height, scale, artifacts)
        self.pointer_tool = pointer_tool or os.environ.get("TESSARIL_WAYLAND_POINTER")

    @property
    def ipc_socket(self):
        return os.path.join(self.runtime_dir, "sway-ipc.sock")

    def _start(self):
        self._make_runtime_dir()
        width, height = self.size
        r, g, b = BACKGROUND
        config = self._write("sway.config", (
            f"output HEADLESS-1 resolution {width}x{height} position 0 0 scale {self.scale} "
            f"bg #{r:02x}{g:02x}{b:02x} solid_color\n"
            "default_border none\nxwayland disable\n"))
        # sway takes its IPC socket's path from SWAYSOCK, so one set by a
        # desktop the tests run in must not reach it: it gets its own.
        env = self._compositor_env(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                                   WLR_RENDERER="pixman", SWAYSOCK=self.ipc_socket)
        self.compositor = self.spawn(*AS_COMPOSITOR_USER, "sway", "-c", config, env=env)
        wait_for("sway's IPC socket", lambda: self._ipc_ready())
        self.wait_for_background()

    def _ipc_ready(self):
        if self.compositor.poll() is not None:
            raise AssertionError(f"sway ended with {self.compositor.returncode} at start")
        return os.path.exists(self.ipc_socket) and self.swaymsg(
            "-t", "get_outputs", check=False).find("HEADLESS-1") >= 0

    def swaymsg(self, *args, check=True):
        return self.run("swaymsg", "-s", self.ipc_socket, *args, check=check)

    def set_scale(self, scale):
        self.swaymsg("output", "HEADLESS-1", "scale", str(scale))
        self.scale = scale

    def _screenshot(self, region=None):
        command = ["grim", "-t", "ppm"] + (["-g", region] if region else []) + ["-"]
        return Screenshot(subprocess.run(command, env=self.env, capture_output=True, check=True,
                                         timeout=EXIT_TIMEOUT).stdout)

    def pointer(self):
        """A pointer device on the seat while the returned object lives."""
        if not self.pointer_tool:
            raise RuntimeError("no pointer tool: set TESSARIL_WAYLAND_POINTER")
        return Pointer(self, self.pointer_tool)

    def keyboard(self):
        """A keyboard on the seat until the session ends, so that a program
        started afterwards has it from the start."""
        holder = self.spawn("wtype", "-s", str(3600 * 1000))
        return holder

    def type_keys(self, *keys):
        """Presses and releases each key named (xkb names: Tab, space, Return)."""
        args = []
        for key in keys:
            args += ["-k", key]
        self.run("wtype", *args)


class Pointer:
    """The tests' virtual-pointer tool, driven a command at a time; each
    call returns once the compositor has taken the command."""

    def __init__(self, session, tool):
        self.session = session
        self.process = subprocess.Popen([tool], env=session.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self._answer("the pointer device")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _answer(self, what):
        line = self.process.stdout.readline()
        if line != "ok\n":
            self.process.kill()
            raise AssertionError(f"the pointer tool failed at {what}: "
                                 f"{self.process.stderr.read().strip()}")

    def _send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        self._answer(command)

    def move(self, x, y):
        """To (x, y) in the output's physical pixels."""
        width, height = self.session.size
        self._send(f"move {x} {y} {width} {height}")

    def press(self):
        self._send("press")

    def release(self):
        self._send("release")

    def close(self):
        self.process.stdout.close()
        self.process.stderr.close()
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                raise TimedOut("the pointer tool did not end") from None


class WestonSession(WaylandSession):
    """weston headless with the desktop shell, which has no layer shell:
    the program takes the xdg_toplevel route there."""

    def __init__(self, width=1280, height=720, scale=1, artifacts=None):
        require_tools("weston", "weston-screenshooter", "setpriv", "convert")
        super().__init__(width, height, scale, artifacts)

    def _start(self):
        self._make_runtime_dir()
        width, height = self.size
        r, g, b = BACKGROUND
        config = self._write("weston.ini", (
            "[core]\nidle-time=0\n"
            f"[shell]\nbackground-color=0xff{r:02x}{g:02x}{b:02x}\npanel-position=none\n"
            "locking=false\nanimation=none\nstartup-animation=none\n"))
        # Without pixman its headless renderer draws nothing; --debug offers
        # the screenshooter.
        self.compositor = self.spawn(
            *AS_COMPOSITOR_USER, "weston", "--backend=headless-backend.so", "--use-pixman",
            f"--width={width}", f"--height={height}", f"--scale={self.scale}",
            f"--socket={SOCKET}", "--debug", f"--config={config}", "--idle-time=0",
            env=self._compositor_env())
        wait_for("weston's socket", lambda: self._socket_ready())
        self.wait_for_background()

    def _socket_ready(self):
        if self.compositor.poll() is not None:
            raise AssertionError(f"weston ended with {self.compositor.returncode} at start")
        return os.path.exists(os.path.join(self.runtime_dir, SOCKET))

    def _screenshot(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, check=True,
                           capture_output=True, timeout=EXIT_TIMEOUT)
            (name,) = os.listdir(folder)
            return Screenshot(subprocess.run(
                ["convert", os.path.join(folder, name), "-depth", "8", "ppm:-"],
                capture_output=True, check=True, timeout=EXIT_TIMEOUT).stdout)


def near(colour, wanted, tolerance=2):
    return colour is not None and all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def wait_for_colour(session, what, x, y, colour):
    """Waits until the output shows `colour` at (x, y), physical pixels."""
    def seen():
        shot = session._probe_shot()
        return shot is not None and near(shot.pixel(x, y), colour)
    wait_for(what, seen)
