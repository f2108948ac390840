"""The overlay under weston headless, whose desktop shell has no layer
shell, and with no X server to fall through to: an xdg_toplevel of the
fixed size the program asks for (the output's width, 50 units short of its
height), placed by the compositor, with the dim, the caption and "X"."""

import harness
from harness.wayland_session import WestonSession, wait_for

from overlay_shots import check_overlay, window_seen

WIDTH, HEIGHT = 1280, 720


class Toplevel(harness.ProgramTest):
    def test_fixed_size_toplevel(self):
        with WestonSession(WIDTH, HEIGHT) as session:
            program = session.start_program(self.command)
            window = wait_for("the overlay's toplevel", lambda: self.whole_window(session))
            check_overlay(self, session.screenshot(keep_as="toplevel.png"), window, 1)
            self.assertIsNone(program.process.poll(), program.error_output())

    @staticmethod
    def whole_window(session):
        window = window_seen(session.screenshot())
        wanted = (WIDTH, HEIGHT - 50)
        return window if window and (window.w, window.h) == wanted else None


if __name__ == "__main__":
    harness.main()
