"""Screen readers for the end-to-end tests: the AT-SPI 2 accessibility bus in
a private D-Bus session (the test runs under dbus-run-session), switched on
as assistive technology does, and Orca itself listening to it.

Orca runs with speech off (`-d speech`): it still writes every utterance to
its debug file as a `SPEECH OUTPUT:` line, which is what a test reads. It
writes that file through a buffer; a customisation file in its own
preferences folder makes the file line-buffered, so the lines can be waited
for while Orca runs.

OrcaTest holds what a test of the overlay with Orca does on any display:
what Orca must say as the window appears and as it is used from the
keyboard."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from .program import check_ended, start
from .runner import ProgramTest
from .waiting import EXIT_TIMEOUT, STARTUP_TIMEOUT, wait_for

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# What a test script with Orca needs on the machine.
ORCA_TOOLS = ("dbus-send", "dbus-run-session", "orca", "unshare", BUS_LAUNCHER)


def bus_has_owner(session, name):
    return "true" in session.run(
        "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
        "org.freedesktop.DBus.NameHasOwner", f"string:{name}", check=False)


def switch_accessibility_on(session):
    session.run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true")


def start_accessibility_bus(session):
    """Starts the accessibility bus in `session` and switches it on."""
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        raise AssertionError("run under dbus-run-session (ctest does)")
    session.spawn(BUS_LAUNCHER, "--launch-immediately")
    wait_for("the accessibility bus", lambda: bus_has_owner(session, "org.a11y.Bus"))
    switch_accessibility_on(session)


# Orca's debug lines: "HH:MM:SS.micros - SPEECH OUTPUT: 'text' voice=... {acss}".
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?(?:\{.*\})?$")
LINE_BUFFERED = "from orca import debug\ndebug.debugFile.reconfigure(line_buffering=True)\n"
READY = "ORCA: Starting registry"


def namespaces_permitted():
    """Whether this user may give a process a PID namespace of its own."""
    if shutil.which("unshare") is None:
        return False
    return subprocess.run(["unshare", "--pid", "--fork", "--mount-proc", "true"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=EXIT_TIMEOUT).returncode == 0


class Orca:
    """Orca on the accessibility bus of `session`, in a PID namespace of its
    own: `orca --replace` ends every other Orca of this user it can see, and
    refuses to start beside one, so outside a namespace it would silence the
    screen reader of whoever runs the tests, or another test's."""

    def __init__(self, session, env=None):
        """`env`: more of Orca's environment, over the session's."""
        self.artifacts = session.artifacts
        self.folder = tempfile.TemporaryDirectory(prefix="tessaril-orca-")
        prefs = os.path.join(self.folder.name, "prefs")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write(LINE_BUFFERED)
        self.log = os.path.join(self.folder.name, "debug.out")
        env = dict(session.env, **{name: os.path.join(self.folder.name, name.lower())
                                   for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                "XDG_CACHE_HOME")}, **(env or {}))
        self.process = start(
            ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child",
             "orca", "--replace", "-d", "speech", "-u", prefs, f"--debug-file={self.log}"],
            env=env)
        try:
            wait_for("Orca to listen to the accessibility bus", lambda: READY in self.text())
        except BaseException:
            self.close()
            raise

    def text(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def utterances(self):
        """Everything Orca has said so far, in order."""
        return [m.group(1) for m in map(SPEECH.search, self.text().splitlines()) if m]

    def wait_to_say(self, what, check, since=0, timeout=STARTUP_TIMEOUT):
        """Waits until check(the utterances after the first `since`) is true
        and returns those utterances; on a timeout, says what Orca said."""
        try:
            wait_for(what, lambda: check(self.utterances()[since:]), timeout)
        except AssertionError as error:
            raise AssertionError(f"{error}; Orca said {self.utterances()[since:]}, and its "
                                 f"debug file is kept at {self.keep()}") from None
        return self.utterances()[since:]

    def keep(self):
        """Copies the debug file where the test's artifacts go."""
        os.makedirs(self.artifacts, exist_ok=True)
        kept = os.path.abspath(os.path.join(self.artifacts, "orca-debug.out"))
        shutil.copyfile(self.log, kept)
        return kept

    def close(self):
        # unshare passes no SIGTERM on (a terminated one waits for Orca
        # regardless); killed, it takes Orca and the namespace with it
        # (--kill-child), and Orca has nothing to save: its debug file is
        # written a line at a time.
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(EXIT_TIMEOUT)
        self.folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


NAME = "FrmLoading"
CAPTION = "AGUARDE ....."


def said(text):
    return lambda utterances: any(text in u for u in utterances)


class OrcaTest(ProgramTest):
    """A test of the overlay with Orca beside it."""

    def setUp(self):
        if not namespaces_permitted():
            raise unittest.SkipTest("Orca needs a PID namespace of its own here")

    def check_spoken_use(self, orca, program, press, since):
        """With the overlay started: Orca says the window's name and then
        the caption (after its first `since` utterances) as the window
        becomes active, says "X push button" when press("Tab") focuses the
        button, and press("space") then ends the program with exit code 0."""
        appeared = orca.wait_to_say("Orca to say the window's name and the caption",
                                    lambda u: said(NAME)(u) and said(CAPTION)(u), since=since)
        first = lambda text: next(i for i, u in enumerate(appeared) if text in u)
        self.assertLessEqual(first(NAME), first(CAPTION), appeared)

        since += len(appeared)
        press("Tab")
        orca.wait_to_say('Orca to say "X push button" on Tab', said("X push button"), since=since)
        press("space")
        check_ended(program, 0)
