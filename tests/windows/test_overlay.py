"""Tessaril.exe under Wine at three DPI settings: the window at the primary
display's origin in physical pixels, the composited screen as on X11 (desktop
dimmed to 30 % under the window and untouched below it, white caption, "X"
button, logo fading in), and "X" ending the program with exit code 0."""

from harness import Box, OverlayLayout
from harness.wine import WineSession, main
from x11 import test_appearance

# screen, Wine's LogPixels, the DPI the program takes it for, the window in
# physical pixels. Outside 24-960 the setting is no display's, and the
# standard scale stands in for it, as for Xft.dpi on X11.
CASES = [
    ((1920, 1080), 96, 96, Box(0, 0, 1920, 1030)),
    ((1366, 768), 120, 120, Box(0, 0, 1365, 705)),
    ((2560, 1440), 144, 144, Box(0, 0, 2559, 1365)),
    ((1920, 1080), 1, 96, Box(0, 0, 1920, 1030)),
    ((1920, 1080), 10000, 96, Box(0, 0, 1920, 1030)),
]


class Overlay(test_appearance.Appearance):
    # Replaces the X11 test of the same name, with the same screen checks.
    def test_composited_overlay(self):
        for screen, log_pixels, dpi, window in CASES:
            with self.subTest(screen=screen, log_pixels=log_pixels):
                with WineSession(*screen, dpi=log_pixels) as session:
                    program = session.start_program(self.command)
                    self.assertEqual(session.geometry(program.window()),
                                     (window.x, window.y, window.w, window.h))
                    self.check_overlay(session, screen, dpi, window)
                    session.click(*OverlayLayout(window, dpi / 96).button_centre())
                    self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    main()
