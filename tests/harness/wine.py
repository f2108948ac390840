"""The Windows program under Wine, on a private X server.

WineSession is the X11 tests' session (Xvfb with a known root colour and
xcompmgr) with Tessaril.exe started through Wine in it: the command it is
given starts with wine. All sessions of a test run share one Wine prefix,
named by WINEPREFIX and prepared once by prepare_prefix(). Wine ties its
desktop process to the X display it first ran on, so a session ends by
waiting for the prefix's wineserver to exit: the next session, on a display
of its own, starts afresh. Every wait is bounded and says what it was waiting
for when it gives up.
"""

import fcntl
import os
import subprocess

from . import runner
from .program import Program
from .waiting import TimedOut, wait_for
from .xsession import XSession

WINE_TIMEOUT = 60       # a wine command, or the wineserver ending after its last program
BOOT_TIMEOUT = 600      # the first wineboot of a fresh prefix takes a while
STANDARD_DPI = 96
CAPTION = "FrmLoading"  # the overlay window's title, which Wine gives its X window
TOOLS = ("wine", "wineserver")


def prefix():
    path = os.environ.get("WINEPREFIX")
    if not path:
        raise RuntimeError("WINEPREFIX is not set: run the Windows tests through ctest")
    return path


def wine_env(base=os.environ):
    env = dict(base, WINEPREFIX=prefix(), WINEDEBUG="-all",
               # No installers for .NET and the HTML engine: nothing here
               # uses them and they would ask through dialogs.
               WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


def run_wine_tool(what, command, env, timeout=WINE_TIMEOUT):
    try:
        result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise TimedOut(f"{what} did not finish within {timeout} s") from None
    if result.returncode != 0:
        raise AssertionError(f"{what} failed ({result.returncode}): {result.stderr.strip()}")


def wait_for_wineserver_exit(env):
    """Waits until every program of the prefix has ended and its wineserver
    with them; stops them all if that does not happen in time."""
    try:
        run_wine_tool("waiting for the wineserver to exit", ["wineserver", "-w"], env)
    except TimedOut:
        subprocess.run(["wineserver", "-k"], env=env, timeout=WINE_TIMEOUT)
        raise


def prepare_prefix():
    """Creates the shared prefix once; later calls find it ready."""
    os.makedirs(os.path.dirname(prefix()) or ".", exist_ok=True)
    ready = os.path.join(prefix(), ".tessaril-ready")
    with open(prefix() + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # another test run may be creating it right now
        if os.path.exists(ready):
            return
        env = wine_env()
        env.pop("DISPLAY", None)  # nothing to show while booting
        run_wine_tool("wineboot -i", ["wineboot", "-i"], env, BOOT_TIMEOUT)
        wait_for_wineserver_exit(env)
        open(ready, "w").close()


class WineProgram(Program):
    """Tessaril.exe under Wine, with Wine's DPI set to the session's."""

    def __init__(self, command, args, env, session):
        dpi = session.dpi or STANDARD_DPI
        # Wine 8 takes the system DPI from here when a program starts; the
        # Windows display settings keep it in the same value.
        run_wine_tool("setting LogPixels",
                      ["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                       "/t", "REG_DWORD", "/d", str(dpi), "/f"], env)
        super().__init__(command, args, env, session)

    def window(self):
        """Waits for the overlay's window to be mapped and returns its id."""
        def find():
            if self.process.poll() is not None:
                raise AssertionError(f"Tessaril.exe ended with {self.process.returncode} "
                                     f"before showing its window: {self.error_output()}")
            found = self.session.run("xdotool", "search", "--name", f"^{CAPTION}$",
                                     check=False).split()
            viewable = [w for w in found if self.session.viewable(w)]
            return viewable[0] if viewable else None
        return wait_for("the overlay window to be mapped", find, WINE_TIMEOUT)


class WineSession(XSession):
    ARTIFACTS = "windows-artifacts"
    program_class = WineProgram

    @property
    def env(self):
        return wine_env(super().env)

    def start_program(self, command, *args, env=None):
        # A wineserver still up from an earlier run would keep its desktop on
        # another display.
        wait_for_wineserver_exit(wine_env())
        return super().start_program(command, *args, env=env)

    def close(self):
        super().close()
        # The X server is gone, and with it Wine's desktop process.
        wait_for_wineserver_exit(wine_env())


def main():
    """Runs the calling script's tests on the Tessaril.exe named first on the
    command line, under Wine."""
    runner.main("PATH-TO-Tessaril.exe", prefix=("wine",), tools=TOOLS)
