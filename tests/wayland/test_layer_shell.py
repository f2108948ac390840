"""The overlay as a layer surface under sway headless: at the origin, the
output's full width, 50 logical units short of its height, the background
dimmed under it and untouched below, the caption and "X" where the
composition puts them, and every pixel as the headless backend draws it,
at scale 1 and at scale 2."""

import harness
from harness.wayland_session import SwaySession

from overlay_shots import check_frames_match, check_overlay, overlay_box, wait_for_first_frame


class LayerShell(harness.ProgramTest):
    def test_overlay_on_the_output(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                with SwaySession(1920, 1080, scale=scale) as session:
                    program = session.start_program(self.command)
                    window = overlay_box(session)
                    wait_for_first_frame(session, window)
                    shot = session.screenshot(keep_as=f"layer-shell-scale-{scale}.png")
                    check_overlay(self, shot, window, scale)
                    check_frames_match(self, session)
                    self.assertIsNone(program.process.poll(), program.error_output())


if __name__ == "__main__":
    harness.main()
