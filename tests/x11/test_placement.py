"""Where the overlay's window goes: over the primary monitor, full width, 50
logical units short of full height, in physical pixels at the Xft.dpi scale;
and that pressing "X" ends the program with exit code 0 wherever it is."""

import harness
from harness import Box, OverlayLayout, XSession

LEFT = ("left", "1920/508x1080/286+0+0", "none")
RIGHT_PRIMARY = ("*right", "1920/508x1080/286+1920+0", "none")
TOP = ("top", "1920/508x1080/286+0+0", "none")
BOTTOM_PRIMARY = ("*bottom", "1920/508x1080/286+0+1080", "none")
ARGUMENTS = ("--help", "-geometry", "10x10+5+5", "-display", ":1", "extra")

# screen, Xft.dpi, RandR monitors, command line, window (x, y, width, height)
CASES = [
    ((1920, 1080), 96, (), (), (0, 0, 1920, 1030)),
    ((1366, 768), 120, (), (), (0, 0, 1365, 705)),
    ((2560, 1440), 144, (), (), (0, 0, 2559, 1365)),
    ((1920, 1080), None, (), (), (0, 0, 1920, 1030)),
    ((1920, 1080), "ninety-six", (), (), (0, 0, 1920, 1030)),
    # Outside 24-960 no display's: the standard scale, as for LogPixels on
    # Windows (tests/windows/test_overlay.py).
    ((1920, 1080), "1", (), (), (0, 0, 1920, 1030)),
    ((1920, 1080), "10000", (), (), (0, 0, 1920, 1030)),
    ((1920, 1080), 96, (), ARGUMENTS, (0, 0, 1920, 1030)),
    # The primary monitor away from the screen's origin: the window follows
    # it, and the origin is not scaled.
    ((3840, 1080), 96, (LEFT, RIGHT_PRIMARY), (), (1920, 0, 1920, 1030)),
    ((1920, 2160), 120, (TOP, BOTTOM_PRIMARY), (), (0, 1080, 1920, 1018)),
]


def scale_of(dpi):
    """The rows give a real display's DPI as a number, any other as text."""
    return dpi / 96 if isinstance(dpi, int) else 1.0


class Placement(harness.ProgramTest):
    def test_window_covers_the_primary_monitor_and_x_closes_it(self):
        for screen, dpi, monitors, arguments, expected in CASES:
            with self.subTest(screen=screen, dpi=dpi, monitors=len(monitors), args=arguments):
                with XSession(*screen, dpi=dpi, monitors=monitors) as session:
                    program = session.start_program(self.command, *arguments)
                    window = program.window()
                    self.assertEqual(session.geometry(window), expected)
                    layout = OverlayLayout(Box(*expected), scale_of(dpi))
                    session.click(*layout.button_centre())
                    self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    harness.main()
