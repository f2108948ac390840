"""Servers that give a window no alpha channel: a screen of depth 8, no
Render, no Composite, or Xlib told to skip ARGB visuals. The overlay shows
on the default visual instead, opaque, as without a compositing manager:
the dimming layer comes out black, the caption white, and "X" still ends
the program with 0. It says so once on stderr."""

import harness
from harness import Box, OverlayLayout, XSession, check_ended, start_marked

NO_ALPHA = "no visual with an alpha channel"

# name, Xvfb depth, Xvfb options, environment
CASES = [
    ("depth 8", 8, [], {}),
    ("no Render", 24, ["-extension", "RENDER"], {}),
    ("no Composite", 24, ["-extension", "Composite"], {}),
    ("ARGB visuals skipped", 24, [], {"XLIB_SKIP_ARGB_VISUALS": "1"}),
]


class NoAlphaVisual(harness.ProgramTest):
    def test_shown_opaque_and_closed_with_x(self):
        window = Box(0, 0, 1024, 718)
        layout = OverlayLayout(window, 1.0)
        for name, depth, options, env in CASES:
            with self.subTest(name):
                with XSession(1024, 768, depth=depth, server_options=options,
                              compositor=False) as session:
                    program = start_marked(session, self.command, env=dict(session.env, **env))
                    program.window()
                    shot = harness.wait_for("the first frame", lambda: self.drawn(session, layout))
                    self.assertEqual(shot.pixel(window.w // 4, window.h // 4), (0, 0, 0))
                    white = [p for p in shot.pixels(layout.caption) if min(p[2]) >= 235]
                    self.assertGreater(len(white), layout.caption.w, "no white caption")
                    session.click(*layout.button_centre())
                    check_ended(program, 0)
                    self.assertEqual(program.error_output().count(NO_ALPHA), 1,
                                     program.error_output())
                    self.assertEqual(len(program.error_output().splitlines()), 1,
                                     program.error_output())

    @staticmethod
    def drawn(session, layout):
        shot = session.screenshot()
        return shot if shot.pixel(*layout.button_centre()) != shot.pixel(5, 5) else None


if __name__ == "__main__":
    harness.main()
