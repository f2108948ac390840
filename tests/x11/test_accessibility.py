"""The overlay as a screen reader finds it over AT-SPI 2: run inside a private
D-Bus session (dbus-run-session) with the accessibility bus of at-spi2-core,
switched on as assistive technology does (org.a11y.Status IsEnabled), and
read through pyatspi. The desktop lists the application "Tessaril" with one
dialog "FrmLoading" (active, modal and busy) holding the label "AGUARDE
....." and the push button "X", and nothing for the unnamed logo; the
label's text can be read character by character, each inside the label;
the button's extents are the drawn button, the dialog's the overlay's
bounds after it was shown; Tab focuses the button with a focus event; the
button's action 0 ends the program with exit code 0. And with a session bus
but no accessibility bus running, the program does not have D-Bus start one;
copied without its module, it says so only when accessibility is on.

With --valgrind (not part of the suite: it takes minutes) the program runs
under memcheck with the project's suppressions, and a definite leak or a
memory error fails the test through memcheck's exit code."""

import os
import shutil
import sys
import tempfile
import time
import warnings

import harness
from harness import Box, OverlayLayout, XSession
from harness.screen_reader import BUS_LAUNCHER, bus_has_owner, start_accessibility_bus
from x11 import test_keyboard

HERE = os.path.dirname(os.path.abspath(__file__))
MEMCHECK = ["--leak-check=full", "--errors-for-leak-kinds=definite", "--error-exitcode=99",
            "--suppressions=" + os.path.join(HERE, "..", "suppressions", "memcheck.supp")]
MEMCHECK_TIMEOUT = 300  # everything runs many times slower under memcheck
VALGRIND = False  # set from the command line


def pump(seconds=0.05):
    """Lets pyatspi hear the bus for a while."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def find_application(pyatspi, name):
    pump()
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def listen_for_button_focus(pyatspi):
    """The names of the push buttons that take the focus from now on, as the
    bus reports them; filled while the caller pumps."""
    focused = []

    def on_focus(event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_PUSH_BUTTON:
            focused.append(event.source.name)
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pump(0.2)  # the program hears of the new listener
    return focused


def extents(accessible, pyatspi):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


class WithoutAccessibility(harness.ProgramTest):
    def test_a_session_bus_alone_starts_nothing(self):
        """The bus launcher is installed and D-Bus could start it on demand:
        the program must not, once it has asked whether accessibility is on
        (which it has by the time it has drawn a focus)."""
        with XSession(1920, 1080) as session:
            self.assertFalse(bus_has_owner(session, "org.a11y.Bus"))
            program = harness.start_marked(session, self.command)
            window = program.window()
            harness.wait_for("the overlay to have the input focus",
                              lambda: test_keyboard.focus_window(session) == window)
            test_keyboard.tab_then_space(self, session, program, Box(0, 0, 1920, 1030))
            harness.check_ended(program, 0)
            self.assertFalse(bus_has_owner(session, "org.a11y.Bus"),
                             "the program started the accessibility bus")

    def test_a_copy_without_its_module_says_so_only_when_accessibility_is_on(self):
        """The executable alone in a folder: beside a session bus only, it
        runs without a word; with the accessibility bus on, it says that no
        reader can reach it. Either way it runs on, and X ends it with 0."""
        with tempfile.TemporaryDirectory() as folder:
            alone = shutil.copy(self.command[-1], folder)
            for on in (False, True):
                with self.subTest(accessibility=on), XSession(1920, 1080) as session:
                    if on:
                        start_accessibility_bus(session)
                    program = harness.start_marked(session, [*self.command[:-1], alone])
                    window = program.window()
                    harness.wait_for("the overlay to have the input focus",
                                      lambda: test_keyboard.focus_window(session) == window)
                    test_keyboard.tab_then_space(self, session, program, Box(0, 0, 1920, 1030))
                    harness.check_ended(program, 0)
                    said = "its module cannot be loaded" in program.error_output()
                    self.assertEqual(said, on, program.error_output())


def start(session, command):
    """The program, and how long to wait for it."""
    if not VALGRIND:
        return harness.start_marked(session, command), harness.STARTUP_TIMEOUT
    return (harness.start_marked(session, [shutil.which("valgrind"), *MEMCHECK, *command]),
            MEMCHECK_TIMEOUT)


class ScreenReader(harness.ProgramTest):
    def test_tree_extents_focus_and_action(self):
        with XSession(1920, 1080) as session:
            start_accessibility_bus(session)
            os.environ["DISPLAY"] = session.name
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")  # gi's importer and pyatspi's deprecations
                import pyatspi
                warnings.simplefilter("ignore", DeprecationWarning)

            program, timeout = start(session, self.command)
            app = harness.wait_for("Tessaril on the accessibility bus",
                                    lambda: find_application(pyatspi, "Tessaril"), timeout)
            window = program.window()  # on screen before it goes on the bus
            self.assertEqual(app.getRole(), pyatspi.ROLE_APPLICATION)
            frames = list(app)
            self.assertEqual([(f.getRole(), f.name) for f in frames],
                             [(pyatspi.ROLE_DIALOG, "FrmLoading")])
            frame = frames[0]
            self.assertEqual(frame.description, "AGUARDE .....")
            for state in (pyatspi.STATE_BUSY, pyatspi.STATE_MODAL, pyatspi.STATE_ACTIVE):
                self.assertTrue(frame.getState().contains(state), state)
            parts = {(c.getRole(), c.name): c for c in frame}
            self.assertEqual(sorted(parts), [(pyatspi.ROLE_LABEL, "AGUARDE ....."),
                                             (pyatspi.ROLE_PUSH_BUTTON, "X")])
            button = parts[(pyatspi.ROLE_PUSH_BUTTON, "X")]
            text = parts[(pyatspi.ROLE_LABEL, "AGUARDE .....")].queryText()
            self.assertEqual((text.getText(0, -1), text.characterCount), ("AGUARDE .....", 13))
            label = extents(parts[(pyatspi.ROLE_LABEL, "AGUARDE .....")], pyatspi)
            for i in range(text.characterCount):
                x, y, w, h = text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
                self.assertTrue(w > 0 and label[0] - 1 <= x and x + w <= label[0] + label[2] + 1,
                                (i, (x, y, w, h), label))

            bounds = session.geometry(window)
            self.assertEqual(bounds, (0, 0, 1920, 1030))
            self.assertEqual(extents(frame, pyatspi), bounds)
            drawn = OverlayLayout(Box(*bounds), 1).button
            self.assertEqual(extents(button, pyatspi), (drawn.x, drawn.y, drawn.w, drawn.h))

            focused = listen_for_button_focus(pyatspi)
            self.assertFalse(button.getState().contains(pyatspi.STATE_FOCUSED))
            session.run("xdotool", "key", "Tab")
            harness.wait_for("a focus event from the button", lambda: pump() or focused,
                              timeout)
            self.assertEqual(focused, ["X"])
            self.assertTrue(button.getState().contains(pyatspi.STATE_FOCUSED))

            action = button.queryAction()
            self.assertEqual([action.getName(i) for i in range(action.nActions)], ["click"])
            self.assertTrue(action.doAction(0))
            harness.check_ended(program, 0, timeout)


if __name__ == "__main__":
    if "--valgrind" in sys.argv:
        sys.argv.remove("--valgrind")
        harness.require_tools("valgrind")
        VALGRIND = True
    harness.main(tools=("dbus-send", "dbus-run-session", BUS_LAUNCHER))
