"""Tessaril.exe under Wine at three DPI settings: the window at the primary
display's origin in physical pixels, the composited screen as on X11 (desktop
dimmed to 30 % under the window and untouched below it, white caption, "X"
button, logo fading in), and "X" ending the program with exit code 0."""

from harness import Box, OverlayLayout
from harness.wine import WineSession, main
from x11 import test_appearance

# screen, Wine's LogPixels, the window in physical pixels
CASES = [
    ((1920, 1080), 96, Box(0, 0, 1920, 1030)),
    ((1366, 768), 120, Box(0, 0, 1365, 705)),
    ((2560, 1440), 144, Box(0, 0, 2559, 1365)),
]


class Overlay(test_appearance.Appearance):
    # Replaces the X11 test of the same name, with the same screen checks.
    def test_composited_overlay(self):
        for screen, dpi, window in CASES:
            with self.subTest(screen=screen, dpi=dpi):
                with WineSession(*screen, dpi=dpi) as session:
                    program = session.start_program(self.command)
                    self.assertEqual(session.geometry(program.window()),
                                     (window.x, window.y, window.w, window.h))
                    self.check_overlay(session, screen, dpi, window)
                    session.click(*OverlayLayout(window, dpi / 96).button_centre())
                    self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    main()
