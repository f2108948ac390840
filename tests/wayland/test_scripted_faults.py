"""What compositors do only in situations a test cannot bring about, played
by the scripted compositor: the overlay's surface closed (a close request,
exit 0), a protocol error on one of its objects (one line naming the
interface and the error, exit 1), and bad values in what the compositor says
about its output or asks for in a configure, which are clamped: the overlay
runs at the clamped size and scale and ends with 0 and nothing on stderr
when closed."""

import harness
from harness.scripted_compositor import (ScriptedCompositor, first_frame, parts_scale, settled,
                                         size)


def check_one_line(test, program, *parts):
    lines = program.error_output().strip().splitlines()
    test.assertEqual(len(lines), 1, lines)
    for part in parts:
        test.assertIn(part, lines[0])


class Closing(harness.ProgramTest):
    def test_close_from_the_compositor_ends_with_0(self):
        for role, options in (("layer", ()), ("toplevel", ("--no-layer-shell",))):
            with self.subTest(role=role), ScriptedCompositor(*options) as compositor:
                program = harness.start_marked(compositor, self.command)
                self.assertEqual(first_frame(compositor)["role"], role)
                compositor.command("close")
                harness.check_ended(program, 0)
                self.assertEqual(program.error_output(), "")

    def test_protocol_error_ends_with_1_and_one_line(self):
        for interface, code in (("zwlr_layer_surface_v1", 2), ("wl_surface", 1),
                                ("wp_viewport", 0), ("wl_output", 3)):
            with self.subTest(interface=interface), ScriptedCompositor() as compositor:
                program = harness.start_marked(compositor, self.command)
                first_frame(compositor)
                compositor.command(f"error {interface} {code}")
                harness.check_ended(program, 1)
                check_one_line(self, program, "protocol error", f"{interface}@",
                               f"error {code}")


# What a case gives, the overlay's size in logical units (its dim's viewport
# destination) and the scale its parts are drawn at (None: too small to say).
BAD_VALUES = [
    ("zero output size and scale", ("--output", "0,0,0,0,0,0,0"), (1, 1), None),
    ("negative output size and scale", ("--output", "0,0,-1920,-1080,-2,-1920,-1080"), (1, 1),
     None),
    ("huge output width", ("--output", "0,0,100000,1080,1,100000,1080"), (16384, 1030), 1),
    ("huge output height", ("--output", "0,0,1920,100000,1,1920,100000"), (1920, 16334), 1),
    ("huge integer scale", ("--output", "0,0,15360,8640,100,1920,1080"), (1920, 1030), 8),
    ("preferred scale 0", ("--fractional-scale", "0"), (1920, 1030), 1),
    ("huge preferred scale", ("--fractional-scale", "1000000"), (1920, 1030), 8),
    ("huge toplevel configure", ("--no-layer-shell", "--toplevel-size", "100000,1000"),
     (16384, 1000), 1),
    ("negative toplevel configure", ("--no-layer-shell", "--toplevel-size", "-5,-5"),
     (1920, 1030), 1),
]


class BadValues(harness.ProgramTest):
    def test_bad_values_are_clamped(self):
        for what, options, logical, scale in BAD_VALUES:
            with self.subTest(what), ScriptedCompositor(*options) as compositor:
                program = harness.start_marked(compositor, self.command)
                shown = settled(compositor)
                self.assertEqual(size(shown["dest"]), logical)
                if scale is not None:
                    for drawn in parts_scale(compositor, before=shown["line"]):
                        self.assertAlmostEqual(drawn, scale, delta=0.02)
                self.assertIsNone(program.process.poll(), program.error_output())
                compositor.command("close")
                harness.check_ended(program, 0)
                self.assertEqual(program.error_output(), "")

    def test_window_too_large_to_draw_is_refused(self):
        """Clamped, 16384 logical units each way are still more pixels than
        the program draws a window at (at scale 8, or asked for by a
        toplevel's configure): one line, exit 1, no crash."""
        for options, pixels in (
                (("--output", "0,0,100000,100000,100,100000,100000"), "131072 x 130672"),
                (("--no-layer-shell", "--toplevel-size", "100000,100000"), "16384 x 16384")):
            with self.subTest(options=options), ScriptedCompositor(*options) as compositor:
                program = harness.start_marked(compositor, self.command)
                harness.check_ended(program, 1)
                check_one_line(self, program, "too large to draw", pixels)


if __name__ == "__main__":
    harness.main()
