"""What the program does when the X server is missing or goes away: one line
on stderr and exit code 1, at once, never a hang."""

import os
import time
import unittest

import xsession
from xsession import XSession

# A hang shows as never ending; this bound only keeps a broken build from
# stalling the test run, it does not measure speed.
HANG_LIMIT = 5


def free_display_number():
    for number in range(99, 200):
        if not (os.path.exists(f"/tmp/.X{number}-lock") or
                os.path.exists(f"/tmp/.X11-unix/X{number}")):
            return number
    raise RuntimeError("no free display number between 99 and 199")


class Faults(unittest.TestCase):
    def test_lost_server_ends_the_program_with_1(self):
        with XSession(1920, 1080) as session:
            program = session.start_program()
            program.window()
            session.kill_server()
            killed = time.monotonic()
            self.assertEqual(program.wait(HANG_LIMIT), 1, program.error_output())
            print(f"ended {time.monotonic() - killed:.3f} s after the server")
            self.assertIn("tessaril: lost the connection to the X server\n",
                          program.error_output())

    def test_missing_display_fails_at_once_with_1(self):
        display = f":{free_display_number()}"
        program = xsession.Program(None, (), dict(os.environ, DISPLAY=display))
        try:
            self.assertEqual(program.wait(HANG_LIMIT), 1)
        finally:
            program.stop()
        self.assertEqual(program.error_output(), f'tessaril: cannot open display "{display}"\n')


if __name__ == "__main__":
    xsession.main()
