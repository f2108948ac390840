"""A window whose composition asks for BorderStyle Sizeable and the usual
border icons, under openbox: managed with a title bar and border around a
client area of the stored ClientWidth x ClientHeight, resizable, with its
layout following a size the window manager gives it, and closed by the
manager's close."""

import re

import harness
from harness import XSession

FILL = (0x2E, 0x6B, 0xC8)  # the composition's Fill.Color


def find_window(session, program):
    def find():
        if program.process.poll() is not None:
            raise AssertionError(f"the program ended with {program.process.returncode}: "
                                 f"{program.error_output()}")
        found = session.run("xdotool", "search", "--classname", "^framed$", check=False).split()
        return found[0] if found and session.viewable(found[0]) else None
    return harness.wait_for("the framed window to be mapped", find)


def numbers(text):
    return [int(n) for n in re.findall(r"\d+", text.split("=", 1)[-1])]


class FramedUnderOpenbox(harness.ProgramTest):
    def test_decorated_resizable_and_closed_by_the_manager(self):
        harness.require_tools("openbox", "wmctrl", "xprop")
        # openbox now and then drops a window mapped just after it has
        # announced itself, so the window comes first and openbox takes it on
        # as it starts. No compositing manager: the frame is opaque.
        with XSession(1024, 768, compositor=False) as session:
            program = session.start_program(self.command)
            window = find_window(session, program)
            session.spawn("openbox", "--sm-disable")
            harness.wait_for("openbox to manage the window", lambda: hex(int(window)) in session.run(
                "xprop", "-root", "_NET_CLIENT_LIST", check=False))

            left, right, top, bottom = numbers(
                session.run("xprop", "-id", window, "_NET_FRAME_EXTENTS"))
            self.assertGreater(top, bottom, "no title bar above the client area")
            self.assertGreater(top, 10)
            actions = session.run("xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS")
            for action in ("RESIZE", "MAXIMIZE_HORZ", "MINIMIZE", "CLOSE"):
                self.assertIn("_NET_WM_ACTION_" + action, actions)

            # The frame's corner where the composition put the window.
            harness.wait_for("the frame at (100, 80) around a 400 x 300 client area",
                              lambda: session.geometry(window) == (100 + left, 80 + top, 400, 300))
            x, y = 100 + left, 80 + top
            harness.wait_for("the client area painted", lambda: (
                lambda s: s.pixel(x, y) == FILL and s.pixel(x + 399, y + 299) == FILL)(
                    session.screenshot()))
            shot = session.screenshot(keep_as="framed.png")
            self.assertNotEqual(shot.pixel(x + 200, y - top // 2), FILL, "no title bar drawn")
            self.assertNotEqual(shot.pixel(x + 200, y - top // 2), harness.ROOT_COLOUR,
                                "no title bar drawn")

            # The window manager gives the window a new size; the form
            # follows and paints all of it.
            session.run("xdotool", "windowsize", window, "600", "420")
            harness.wait_for("the client area at 600 x 420, painted", lambda: (
                session.geometry(window)[2:] == (600, 420)
                and session.screenshot().pixel(x + 599, y + 419) == FILL))

            session.run("wmctrl", "-i", "-c", window)
            self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    harness.main("PATH-TO-FRAMED-WINDOW")
