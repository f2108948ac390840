"""The overlay under a real window manager: managed, without decorations, at
the primary monitor's origin, and closed by the window manager's close."""

import re
import unittest

import xsession
from xsession import XSession


class UnderOpenbox(unittest.TestCase):
    def test_managed_undecorated_at_origin_and_closed_by_the_manager(self):
        xsession.require_tools("openbox", "wmctrl", "xprop")
        with XSession(1920, 1080, window_manager=True) as session:
            program = session.start_program()
            window = program.window()
            managed = session.run("xprop", "-root", "_NET_CLIENT_LIST")
            self.assertIn(hex(int(window)), managed, "openbox does not manage the window")
            extents = session.run("xprop", "-id", window, "_NET_FRAME_EXTENTS")
            self.assertEqual(re.findall(r"\d+", extents.split("=")[-1]), ["0"] * 4,
                             "openbox decorates the window: " + extents)
            xsession.wait_for("the window manager to place the window at (0, 0)",
                              lambda: session.geometry(window) == (0, 0, 1920, 1030))
            session.run("wmctrl", "-i", "-c", window)
            self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    xsession.main()
