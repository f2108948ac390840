"""The overlay outlives what else happens on the desktop: the compositing
manager going and coming back, the window manager dying and a new one taking
over, a hostile command line. Each time the program keeps running, its window
stays where it was and looks as it did, and "X" still ends it with 0."""

import random
import re

import harness
from harness import ROOT_COLOUR, Box, OverlayLayout, XSession, expected_dim

TOLERANCE = 3  # per channel, for the compositor's rounding
# The window on the primary monitor, right of the left one: a window placed
# by a manager's own rules, not where the program asked, shows up elsewhere.
MONITORS = [("left", "1920/508x1080/286+0+0", "none"),
            ("*right", "1920/508x1080/286+1920+0", "none")]
WINDOW = Box(1920, 0, 1920, 1030)
PLACED = (WINDOW.x, WINDOW.y, WINDOW.w, WINDOW.h)
BLACK = (0, 0, 0)


def near(colour, wanted):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(colour, wanted))


def dimmed_samples(layout):
    """Points of the window where nothing but the dimming layer is drawn: its
    corners and the middles of its edges, clear of the button and the
    centred layout, whose logo fades."""
    w = layout.window
    xs, ys = (w.x + 10, w.x + w.w // 2, w.x + w.w - 60), (w.y + 40, w.y + w.h // 2, w.y + w.h - 10)
    return [(x, y) for x in xs for y in ys if not layout.layout.inset(-10).contains(x, y)]


def parent_is_root(session, window):
    info = session.run("xwininfo", "-id", window, "-tree")
    return "(the root window)" in re.search(r"Parent window id: .*", info).group(0)


class DesktopRestarts(harness.ProgramTest):
    """One X server with openbox and xcompmgr for both cases; each runs an
    overlay of its own."""

    @classmethod
    def setUpClass(cls):
        cls.session = XSession(3840, 1080, monitors=MONITORS, window_manager=True)
        cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def start_overlay(self):
        program = harness.start_marked(self.session, self.command)
        # Gone before the next case looks for its own window, even after a failure.
        self.addCleanup(program.stop)
        window = program.window()
        harness.wait_for(f"the window at {WINDOW}",
                         lambda: self.session.geometry(window) == PLACED)
        return program, window

    def close_with_x(self, program):
        self.session.click(*OverlayLayout(WINDOW, 1.0).button_centre())
        harness.check_ended(program, 0)
        # A window the manager or the compositor destroyed under a request
        # of ours would show here as an X error.
        self.assertEqual(program.error_output(), "", "the program reported a problem")

    def wait_until_shown(self, colour, what):
        """Waits until the window's dimmed area shows `colour`, then checks the
        whole screenshot: the window over it and the left monitor bare."""
        layout = OverlayLayout(WINDOW, 1.0)
        samples = dimmed_samples(layout)
        pixel = harness.RootPixels(self.session.name)
        try:
            harness.wait_for(what, lambda: near(pixel(*samples[0]), colour))
        finally:
            pixel.close()
        shot = self.session.screenshot()
        wrong = [(x, y, shot.pixel(x, y)) for x, y in samples if not near(shot.pixel(x, y), colour)]
        self.assertEqual(wrong, [], f"not {what}")
        for x, y in [(500, 500), (WINDOW.x + 500, WINDOW.y + WINDOW.h + 20)]:
            self.assertEqual(shot.pixel(x, y), ROOT_COLOUR, f"({x}, {y}) outside the window")

    def test_compositor_stopped_and_started_three_times(self):
        session = self.session
        program, _ = self.start_overlay()
        dimmed = expected_dim(ROOT_COLOUR)
        self.wait_until_shown(dimmed, "the root dimmed to 30 % under the window")
        for cycle in range(1, 4):
            with self.subTest(cycle=cycle):
                session.compositor_process.terminate()
                session.compositor_process.wait(harness.EXIT_TIMEOUT)
                harness.wait_for("xcompmgr to give up the compositor selection",
                                 lambda: not harness.compositor_running(session.name))
                # Unredirected, the window's own pixels show: the dimming
                # layer's colour at full strength, drawn again on Expose.
                self.wait_until_shown(BLACK, "the window drawn without a compositor")
                self.assertIsNone(program.process.poll(), program.error_output())
                session.compositor_process = session.spawn("xcompmgr")
                harness.wait_for("xcompmgr to take the compositor selection",
                                 lambda: harness.compositor_running(session.name))
                self.wait_until_shown(dimmed, "the root dimmed to 30 % again")
                self.assertIsNone(program.process.poll(), program.error_output())
        self.close_with_x(program)

    def test_window_manager_killed_and_restarted(self):
        session = self.session
        program, window = self.start_overlay()
        manager = next(p for p in session.processes if p.args[0] == "openbox")
        manager.kill()
        manager.wait(harness.EXIT_TIMEOUT)
        # The server hands the window back to the root, still mapped.
        harness.wait_for("the window back on the root", lambda: parent_is_root(session, window))
        self.assertTrue(session.viewable(window), "the window is gone with the manager")
        self.assertEqual(session.geometry(window), PLACED)
        session.run("xdotool", "mousemove", "300", "300")  # on the other monitor
        session.spawn("openbox", "--sm-disable")
        harness.wait_for("openbox to manage the window again",
                         lambda: not parent_is_root(session, window))
        self.assertEqual(session.geometry(window), PLACED)
        self.assertIsNone(program.process.poll(), program.error_output())
        self.close_with_x(program)


def random_arguments(rng):
    """Arguments of random bytes other than NUL, with invalid UTF-8 on
    purpose, a few near the kernel's limit of 128 KiB for one argument."""
    invalid = [b"\xff", b"\xc3\x28", b"\x80", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf8\x88\x80\x80\x80"]
    arguments = [b"", *invalid, b"-" + bytes(rng.randrange(1, 256) for _ in range(64))]
    for length in [rng.randrange(1, 300) for _ in range(40)] + [4096, 65536, 131071]:
        arguments.append(bytes(rng.randrange(1, 256) for _ in range(length)))
    return arguments


def many_arguments(rng):
    return [bytes(rng.randrange(1, 256) for _ in range(rng.randrange(1, 12)))
            for _ in range(10_000)]


class HostileCommandLine(harness.ProgramTest):
    def test_arguments_change_nothing(self):
        rng = random.Random(20240)  # fixed: a failure shows again on the next run
        cases = [("random bytes", random_arguments(rng)),
                 ("10,000 arguments", many_arguments(rng))]
        with XSession(1920, 1080) as session:
            for name, arguments in cases:
                with self.subTest(name):
                    program = harness.start_marked(session, self.command, *arguments)
                    try:
                        window = program.window()
                        self.assertEqual(session.geometry(window), (0, 0, 1920, 1030))
                        session.click(*OverlayLayout(Box(0, 0, 1920, 1030), 1.0).button_centre())
                        harness.check_ended(program, 0)
                        self.assertEqual(program.error_output(), "")
                    finally:
                        program.stop()  # gone before the next case looks for its window


if __name__ == "__main__":
    harness.main()
