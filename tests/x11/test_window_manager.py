"""What window managers see of the overlay: its name, class, process, icon
and close protocol; and under a real one (openbox), that it is managed,
without decorations, at the primary monitor's origin, and closed by the
manager's close."""

import re

import harness
from harness import XSession


MONITORS = [("left", "1920/508x1080/286+0+0", "none"),
            ("*right", "1920/508x1080/286+1920+0", "none")]


def cardinals(text):
    return [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]


class Identity(harness.ProgramTest):
    def test_properties_a_window_manager_reads(self):
        with XSession(1920, 1080) as session:
            program = session.start_program(self.command)
            window = program.window()
            prop = lambda *names: session.run("xprop", "-id", window, *names)
            self.assertIn('WM_CLASS(STRING) = "tessaril", "Tessaril"', prop("WM_CLASS"))
            self.assertIn('"FrmLoading"', prop("WM_NAME"))
            self.assertIn('_NET_WM_NAME(UTF8_STRING) = "FrmLoading"', prop("_NET_WM_NAME"))
            self.assertEqual(cardinals(prop("_NET_WM_PID")), [program.process.pid])
            self.assertIn("WM_DELETE_WINDOW", prop("WM_PROTOCOLS"))
            self.assertIn("Override Redirect State: no", session.run("xwininfo", "-id", window))
            icon = cardinals(prop("-notype", "32c", "_NET_WM_ICON"))
            width, height, pixels = icon[0], icon[1], icon[2:]
            self.assertTrue(width == height >= 16, f"a {width}x{height} icon")
            self.assertEqual(len(pixels), width * height)
            opaque = [p for p in pixels if p >> 24 == 255]
            self.assertGreater(len(opaque), len(pixels) // 4, "the icon is mostly transparent")


class UnderOpenbox(harness.ProgramTest):
    def test_managed_undecorated_at_origin_and_closed_by_the_manager(self):
        # The primary monitor on the right and the pointer on the left one,
        # where openbox would place a window that did not ask for a place.
        harness.require_tools("openbox", "wmctrl", "xprop")
        with XSession(3840, 1080, monitors=MONITORS, window_manager=True) as session:
            session.run("xdotool", "mousemove", "300", "300")
            program = session.start_program(self.command)
            window = program.window()
            managed = session.run("xprop", "-root", "_NET_CLIENT_LIST")
            self.assertIn(hex(int(window)), managed, "openbox does not manage the window")
            extents = session.run("xprop", "-id", window, "_NET_FRAME_EXTENTS")
            self.assertEqual(re.findall(r"\d+", extents.split("=")[-1]), ["0"] * 4,
                             "openbox decorates the window: " + extents)
            harness.wait_for("the window at the primary monitor's origin, (1920, 0)",
                             lambda: session.geometry(window) == (1920, 0, 1920, 1030))
            session.run("wmctrl", "-i", "-c", window)
            self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    harness.main()
