"""The platform's own ways of closing a window reach the overlay as WM_CLOSE
and end the program with exit code 0: Alt+F4, which Windows (and Wine) turn
into SC_CLOSE and then WM_CLOSE, and a window manager's close, which Wine
turns into the same SC_CLOSE as the close command of the Windows taskbar."""

import harness
from harness.wine import WineSession, main


def press_alt_f4(session, window):
    # The pointer over the dimmed area gives the window the keyboard focus
    # without a window manager, and touches no control.
    session.run("xdotool", "mousemove", "40", "40")
    session.run("xdotool", "key", "--clearmodifiers", "alt+F4")


def window_manager_close(session, window):
    session.run("wmctrl", "-i", "-c", window)


# how, whether it needs a window manager
CASES = [
    (press_alt_f4, False),
    (window_manager_close, True),
]


class CloseRequest(harness.ProgramTest):
    def test_close_request_ends_with_0(self):
        for close, window_manager in CASES:
            with self.subTest(close=close.__name__):
                with WineSession(1024, 768, window_manager=window_manager) as session:
                    program = session.start_program(self.command)
                    window = program.window()
                    close(session, window)
                    self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    main()
