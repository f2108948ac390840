"""The overlay as a layer surface under sway headless: at the origin, the
output's full width, 50 logical units short of its height, the background
dimmed under it and untouched below, the caption and "X" where the
composition puts them, and every pixel as the headless backend draws it,
at scale 1 and at scale 2. Changed from 1 to 2 while it runs, the output
keeps the overlay 50 logical units short of its height with "X" in the
corner, and its pixels are the headless frame's at scale 2."""

import harness
from harness.wayland_session import BACKGROUND, SwaySession, near, wait_for

from overlay_shots import (DIM, check_frames_match, check_overlay, overlay_box,
                           wait_for_first_frame)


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

    def test_live_change_of_scale(self):
        with SwaySession(1920, 1080, scale=1) as session:
            program = session.start_program(self.command)
            wait_for_first_frame(session, overlay_box(session))
            session.set_scale(2)
            window = overlay_box(session)
            shot = wait_for("the overlay to end 50 units short at scale 2",
                            lambda: self.ends_at(session, window.h))
            session.screenshot(keep_as="layer-shell-scale-1-to-2.png")
            check_overlay(self, shot, window, 2)
            check_frames_match(self, session)
            self.assertIsNone(program.process.poll(), program.error_output())

    @staticmethod
    def ends_at(session, height):
        shot = session.screenshot()
        done = near(shot.pixel(5, height - 1), DIM) and shot.row_is(height, 0, shot.width,
                                                                     BACKGROUND)
        return shot if done else None


if __name__ == "__main__":
    harness.main()
