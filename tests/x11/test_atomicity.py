"""Frames arrive whole: from the moment the overlay's window maps, every
picture of the screen shows either no window yet or the whole window
dimmed with its button and caption, never a window dimmed down to some row
with bare desktop below, nor the dim without the parts drawn over it (the
server paints the first frame's dim as it maps the window; the parts must
be there by the time anyone looks)."""

import os
import subprocess

import harness
from harness import ROOT_COLOUR, Box, OverlayLayout, XSession, expected_dim

WATCH_SECONDS = 0.3  # after the map; the watch goes on until a whole frame is seen

# screen, Xft.dpi, window as the placement gives it
CASES = [
    ((1920, 1080), 96, Box(0, 0, 1920, 1030)),
    ((2560, 1440), 144, Box(0, 0, 2559, 1365)),
    ((3840, 2160), 96, Box(0, 0, 3840, 2110)),
]


def box_arg(box):
    return f"{box.x},{box.y},{box.w},{box.h}"


def colour_arg(colour):
    return ",".join(str(c) for c in colour)


class Atomicity(harness.ProgramTest):
    def test_no_picture_shows_a_torn_frame(self):
        watcher = os.environ["TESSARIL_FRAME_WATCH"]
        for screen, dpi, window in CASES:
            with self.subTest(screen=screen, dpi=dpi):
                with XSession(*screen, dpi=dpi) as session:
                    layout = OverlayLayout(window, dpi / 96)
                    margin = round(6 * layout.scale)
                    left_out = [layout.layout.inset(-margin), layout.button.inset(-margin)]
                    parts = [f"part={box_arg(box)}" for box in (layout.button, layout.caption)]
                    watch = subprocess.Popen(
                        [watcher, box_arg(window), colour_arg(ROOT_COLOUR),
                         colour_arg(expected_dim(ROOT_COLOUR)), str(WATCH_SECONDS),
                         *map(box_arg, left_out), *parts],
                        env=session.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                        text=True)
                    try:
                        self.assertEqual(watch.stdout.readline().strip(), "ready")
                        program = session.start_program(self.command)
                        output, errors = watch.communicate(timeout=30)
                    finally:
                        if watch.poll() is None:
                            watch.kill()
                            watch.wait()
                    print(f"{screen[0]}x{screen[1]} at {dpi} dpi: {output.strip()}")
                    self.assertEqual(watch.returncode, 0, output + errors)
                    self.assertIsNone(program.process.poll(), program.error_output())


if __name__ == "__main__":
    harness.main()
