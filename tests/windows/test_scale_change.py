"""Tessaril.exe under Wine told by WM_DPICHANGED that its display's scale
went from 96 to 144 DPI, with the rectangle Windows suggests then (the window
scaled about its corner): the window keeps the screen's width and ends 75
pixels short of its height, as on X11, with "X" 1.5 times its size in its
corner. WM_DPICHANGED at the same DPI with another rectangle moves the
window there, and the form takes the size. "X" still ends the program with
exit code 0."""

import os
import subprocess

from harness import Box, OverlayLayout
from harness.wine import CAPTION, WINE_TIMEOUT, WineSession, main
from x11.test_appearance import OverlayChecks
import harness

SCREEN = (1920, 1080)
# DPI, the suggested window rectangle (left, top, right, bottom), where the
# window ends
STEPS = [
    (144, (0, 0, 2880, 1545), Box(0, 0, 1920, 1005)),
    (144, (100, 50, 1060, 650), Box(100, 50, 960, 600)),
]


def send_dpi_changed(session, dpi, suggested):
    sender = os.environ.get("TESSARIL_DPI_MESSAGE")
    if not sender:
        raise RuntimeError("TESSARIL_DPI_MESSAGE is not set: run the Windows tests through ctest")
    result = subprocess.run(["wine", sender, CAPTION, str(dpi), *map(str, suggested)],
                            env=session.env, stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=WINE_TIMEOUT)
    if result.returncode != 0:
        raise AssertionError(f"dpi_message failed ({result.returncode}): {result.stdout.strip()}")


class ScaleChange(OverlayChecks, harness.ProgramTest):
    def test_follows_wm_dpichanged(self):
        with WineSession(*SCREEN, dpi=96) as session:
            program = session.start_program(self.command)
            window_id = program.window()
            self.wait_for_first_frame(session, Box(0, 0, 1920, 1030))
            for step, (dpi, suggested, window) in enumerate(STEPS):
                with self.subTest(dpi=dpi, suggested=suggested):
                    send_dpi_changed(session, dpi, suggested)
                    wanted = (window.x, window.y, window.w, window.h)
                    harness.wait_for(f"the window at {window}",
                                     lambda: session.geometry(window_id) == wanted)
                    self.wait_for_layout(session, window, dpi / 96, SCREEN)
                    self.check_overlay(session, SCREEN, dpi, window, f"scale-change-{step}")
            session.click(*OverlayLayout(window, dpi / 96).button_centre())
            self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    main()
