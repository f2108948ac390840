"""Faults and the choice of backend. The compositor killed while the overlay
runs ends it with one line and exit 1, leaving nothing behind. A
WAYLAND_DISPLAY that does not connect, or a compositor without layer shell
beside a reachable X server, leaves the window to the X11 backend, which
can put it at the origin; with neither there, one line names what was tried."""

import os

import harness
from harness import XSession
from harness.wayland_session import SwaySession, WestonSession

from overlay_shots import overlay_box, wait_for_first_frame


class Faults(harness.ProgramTest):
    def test_compositor_killed_ends_with_1(self):
        with SwaySession(1920, 1080) as session:
            program = harness.start_marked(session, self.command)
            wait_for_first_frame(session, overlay_box(session))
            session.kill_compositor()
            harness.check_ended(program, 1)
            lines = program.error_output().strip().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("Wayland compositor closed the connection", lines[0])

    def check_x11_serves(self, wayland_env):
        with XSession(1920, 1080) as x:
            env = dict(wayland_env, DISPLAY=x.name)
            program = x.start_program(self.command, env=env)
            window = program.window()
            self.assertEqual(x.geometry(window), (0, 0, 1920, 1030))
            self.assertEqual(program.error_output(), "")

    def test_wayland_display_that_does_not_connect_falls_through_to_x11(self):
        with SwaySession(640, 480) as session:
            self.check_x11_serves(dict(session.env, WAYLAND_DISPLAY="no-such-socket"))

    def test_compositor_without_layer_shell_falls_through_to_x11(self):
        with WestonSession(640, 480) as session:
            self.check_x11_serves(session.env)

    def test_no_display_at_all_ends_with_1(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["WAYLAND_DISPLAY"] = "no-such-socket"
        env["XDG_RUNTIME_DIR"] = "/nonexistent"
        program = harness.Program(self.command, env=env)
        try:
            self.assertEqual(program.wait(), 1)
            lines = program.error_output().strip().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("wayland: cannot connect", lines[0])
            self.assertIn("x11: DISPLAY is not set", lines[0])
        finally:
            program.stop()


if __name__ == "__main__":
    harness.main()
