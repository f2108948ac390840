"""The outputs and buffers sway 1.7 and weston 10 cannot offer, from the
scripted compositor: the primary output (the one at the desktop's origin
per xdg-output, else the first), fractional-scale's preferred scale used
over wl_output.scale at start and when it changes, and the dim as a
single-pixel buffer where offered, else a 2 x 2 shm buffer shown through a
1 x 1 viewport source."""

import harness
from harness.scripted_compositor import ScriptedCompositor, parts_scale, settled, size

LAPTOP = "1920,0,1280,720,1"  # beside the desktop's origin
MONITOR = "0,0,1920,1080,1"

# Outputs in the order the compositor announces them, the one the layer
# surface should be on, and its height there in logical units.
PRIMARY = [
    ("the one at the origin, announced second", ("--output", LAPTOP, "--output", MONITOR), 1,
     1030),
    ("the one at the origin, announced first", ("--output", MONITOR, "--output", LAPTOP), 0,
     1030),
    ("none at the origin: the first", ("--output", "100,0,1280,720,1", "--output", LAPTOP), 0,
     670),
    ("no xdg-output: the first", ("--no-xdg-output", "--output", LAPTOP, "--output", MONITOR), 0,
     670),
]

# Output (mode, wl_output scale, logical size), the preferred scale in
# 120ths, the overlay's logical size and the scale its parts are drawn at.
FRACTIONAL = [
    ("1.5 over wl_output scale 1", "0,0,2880,1620,1,1920,1080", 180, (1920, 1030), 1.5),
    ("1.5 over wl_output scale 2", "0,0,1920,1080,2,1280,720", 180, (1280, 670), 1.5),
    ("1.25 over wl_output scale 1", "0,0,2400,1350,1,1920,1080", 150, (1920, 1030), 1.25),
]


class Outputs(harness.ProgramTest):
    def test_primary_output(self):
        for what, options, output, height in PRIMARY:
            with self.subTest(what), ScriptedCompositor(*options) as compositor:
                harness.start_marked(compositor, self.command)
                shown = settled(compositor)
                self.assertEqual(shown["output"], str(output))
                self.assertEqual((shown["size"], shown["anchor"]), (f"0x{height}", "13"))

    def test_preferred_scale_is_used(self):
        for what, output, preferred, logical, scale in FRACTIONAL:
            with self.subTest(what), ScriptedCompositor(
                    "--output", output, "--fractional-scale", str(preferred)) as compositor:
                program = harness.start_marked(compositor, self.command)
                self.check_drawn_at(compositor, settled(compositor), logical, scale)
                # And when it changes: the same logical size, drawn at 2.
                start = compositor.mark()
                compositor.command("preferred-scale 240")
                shown = compositor.wait_event(
                    "commit", what="a frame at scale 2", start=start,
                    check=lambda e: e["role"] == "layer" and self.drawn_at(compositor, e, 2))
                self.check_drawn_at(compositor, shown, logical, 2)
                self.assertIsNone(program.process.poll(), program.error_output())

    def check_drawn_at(self, compositor, shown, logical, scale):
        """The layer surface asks for the output's width and its height less
        50 units, its dim covers that, and the parts are drawn at `scale`."""
        width, height = logical
        self.assertEqual((shown["size"], shown["anchor"], shown["zone"]),
                         (f"0x{height}", "13", "-1"))
        self.assertEqual(size(shown["dest"]), logical)
        for drawn in parts_scale(compositor, before=shown["line"]):
            self.assertAlmostEqual(drawn, scale, delta=0.02)

    def test_first_frame_at_the_output_scale(self):
        # The first frame is drawn before the configure that brings the
        # scale to the window's surface: its parts must still be placed at
        # the scale they were drawn at, whole pixels to a logical unit.
        with ScriptedCompositor("--output", "0,0,1920,1080,2,960,540") as compositor:
            harness.start_marked(compositor, self.command)
            shown = settled(compositor)
            parts = [e for e in compositor.events("commit", role="subsurface")
                     if e["line"] < shown["line"] and e["buffer"].startswith("shm:")]
            self.assertTrue(parts, "no parts were drawn")
            for part in parts:
                (width, height), (logical_width, logical_height) = (size(part["buffer"][4:]),
                                                                    size(part["dest"]))
                self.assertEqual((width, height), (2 * logical_width, 2 * logical_height), part)

    @staticmethod
    def drawn_at(compositor, shown, scale):
        drawn = parts_scale(compositor, before=shown["line"] + 1)
        return drawn is not None and all(abs(d - scale) < 0.02 for d in drawn)


# Whether single-pixel buffers are offered, and the dim's buffer and
# viewport source then.
DIM = [
    ("single-pixel buffer", ("--single-pixel-buffer",), "pixel:1x1", "none"),
    ("2 x 2 shm buffer", (), "shm:2x2", "0,0,1,1"),
]


class Dim(harness.ProgramTest):
    def test_dim_buffer(self):
        for what, options, buffer, source in DIM:
            with self.subTest(what), ScriptedCompositor(*options) as compositor:
                harness.start_marked(compositor, self.command)
                settled(compositor)
                dims = [e for e in compositor.events("commit", role="layer")
                        if e["buffer"] != "-"]
                self.assertEqual([(e["buffer"], e["rgba"]) for e in dims],
                                 [(buffer, "0,0,0,179")])  # black at 70 %, premultiplied
                self.assertEqual((dims[0]["source"], dims[0]["dest"]), (source, "1920x1030"))


if __name__ == "__main__":
    harness.main()
