"""What the program does when the X server is missing or goes away: one line
on stderr and exit code 1, at once, never a hang, a crash or a process left
behind, whenever the server goes: while the program starts, as its window
appears, in the middle of a fade or long after."""

import os
import signal
import time

import harness
from harness import XSession

# A hang shows as never ending; this bound only keeps a broken build from
# stalling the test run, it does not measure speed.
HANG_LIMIT = 5
# Losing the display must end the program promptly, not when some timer
# next fires: the overlay is gone from the screen, nothing is left to wait for.
LOSS_LIMIT = 1.0

LOST = "tessaril: lost the connection to the X server\n"


def free_display_number():
    for number in range(99, 200):
        if not (os.path.exists(f"/tmp/.X{number}-lock") or
                os.path.exists(f"/tmp/.X11-unix/X{number}")):
            return number
    raise RuntimeError("no free display number between 99 and 199")


def end_server(session, how):
    """SIGKILL is the server crashing; SIGTERM is it shutting down in order,
    closing every client's connection first."""
    if how == signal.SIGKILL:
        session.kill_server()
    else:
        session.server.send_signal(how)
        session.server.wait(HANG_LIMIT)


def after_exec(seconds):
    def wait(program):
        time.sleep(seconds)
    return wait


def after_first_frame(seconds):
    def wait(program):
        program.window()  # mapped with the first frame
        time.sleep(seconds)
    return wait


# When the server goes, and whether the program may not have connected yet.
MOMENTS = [
    ("at exec", after_exec(0), True),
    ("2 ms after exec", after_exec(0.002), True),
    ("5 ms after exec", after_exec(0.005), True),
    ("10 ms after exec", after_exec(0.010), True),
    ("20 ms after exec", after_exec(0.020), True),
    ("as the window appears", after_first_frame(0), False),
    ("in mid-fade", after_first_frame(1.0), False),
    ("long after the first frame", after_first_frame(2.5), False),
]


class Faults(harness.ProgramTest):
    def test_lost_server_ends_the_program_with_1(self):
        for how in (signal.SIGKILL, signal.SIGTERM):
            for moment, wait, maybe_before_connecting in MOMENTS:
                with self.subTest(signal=how.name, moment=moment):
                    with XSession(1920, 1080) as session:
                        program = harness.start_marked(session, self.command)
                        wait(program)
                        killed = time.monotonic()
                        end_server(session, how)
                        left = max(0.0, LOSS_LIMIT - (time.monotonic() - killed))
                        harness.check_ended(program, 1, left)
                        print(f"{how.name} {moment}: ended "
                              f"{time.monotonic() - killed:.3f} s after the server")
                        expected = {LOST}
                        if maybe_before_connecting:
                            expected.add(f'tessaril: cannot open display "{session.name}"\n')
                        self.assertIn(program.error_output(), expected,
                                      "not the program's one line about the display")

    def test_missing_display_fails_at_once_with_1(self):
        display = f":{free_display_number()}"
        program = harness.Program(self.command, env=dict(os.environ, DISPLAY=display))
        try:
            self.assertEqual(program.wait(HANG_LIMIT), 1)
        finally:
            program.stop()
        self.assertEqual(program.error_output(), f'tessaril: cannot open display "{display}"\n')


if __name__ == "__main__":
    harness.main()
