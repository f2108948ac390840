"""The overlay following a change of Xft.dpi while it runs: started at 96
dpi, then `xrdb -merge` sets 144. The window keeps the screen's width and
ends 75 pixels short of its height (50 units at 1.5), "X" is 1.5 times its
size in its corner, and the pixels agree with the canvas's drawing at 1.5.
Setting 96 again gives the window of the start. FreeType, which draws the
text at each new size, is let go of (unmapped) once each frame is on
screen."""

import subprocess

import harness
from harness import Box, XSession
from x11.test_appearance import OverlayChecks

SCREEN = (1920, 1080)
# Xft.dpi, the window in physical pixels
START = (96, Box(0, 0, 1920, 1030))
CHANGES = [
    (144, Box(0, 0, 1920, 1005)),
    (96, Box(0, 0, 1920, 1030)),
]


def merge_resources(session, text):
    subprocess.run(["xrdb", "-merge"], input=text.encode(), env=session.env, check=True,
                   timeout=harness.EXIT_TIMEOUT)


def freetype_mapped(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return "libfreetype" in maps.read()


class ScaleChange(OverlayChecks, harness.ProgramTest):
    def wait_until_freetype_let_go(self, program):
        harness.wait_for("FreeType unloaded once the frame is on screen",
                         lambda: not freetype_mapped(program.process.pid))

    def test_follows_xft_dpi(self):
        dpi, window = START
        with XSession(*SCREEN, dpi=dpi) as session:
            program = session.start_program(self.command)
            window_id = program.window()
            self.wait_for_layout(session, window, dpi / 96, SCREEN)
            self.wait_until_freetype_let_go(program)
            for step, (dpi, window) in enumerate(CHANGES):
                with self.subTest(dpi=dpi):
                    merge_resources(session, f"Xft.dpi: {dpi}\n")
                    wanted = (window.x, window.y, window.w, window.h)
                    harness.wait_for(f"the window at {window}",
                                     lambda: session.geometry(window_id) == wanted)
                    self.wait_for_layout(session, window, dpi / 96, SCREEN)
                    self.check_overlay(session, SCREEN, dpi, window, f"scale-change-{step}")
                    self.check_canvas_match(session, SCREEN, dpi / 96)
                    self.wait_until_freetype_let_go(program)
            self.assertIsNone(program.process.poll(), program.error_output())


if __name__ == "__main__":
    harness.main()
