"""What the composited screen shows: the desktop dimmed to 30 % under the
window, untouched below it, the white caption, the light "X" button in the
top-right corner and the logo fading in."""

import os
import subprocess
import time

import harness
from harness import ROOT_COLOUR, Box, OverlayLayout, XSession, expected_dim

TOLERANCE = 2  # per channel, for the compositor's rounding
GRID = 23      # pixels between the dimmed-area samples

# screen, Xft.dpi, window as the placement gives it
CASES = [
    ((1920, 1080), 96, Box(0, 0, 1920, 1030)),
    ((2560, 1440), 144, Box(0, 0, 2559, 1365)),
]


def near(colour, wanted):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(colour, wanted))


def is_white(colour):
    return min(colour) >= 235


def is_light(colour):
    return min(colour) >= 170


def logo_presence(pixels, layout):
    """How far the logo's box is from the bare dimmed colour, on average."""
    dim = expected_dim(ROOT_COLOUR)
    box = layout.logo.inset(2)
    total = count = 0
    for _, _, colour in pixels.area(box.x, box.y, box.w, box.h, step=3):
        total += sum(abs(a - b) for a, b in zip(colour, dim))
        count += 1
    return total / count


class OverlayChecks:
    """What the screen must show of an overlay whose window is at `window`,
    for the tests of a harness.ProgramTest."""

    def check_overlay(self, session, screen, dpi, window, name=None):
        """Waits for the first frame, checks three screenshots taken 0.3 s
        apart (kept as NAME-N.png, by default overlay-WxH-DPI-N.png), then
        waits for the logo to fade in."""
        layout = OverlayLayout(window, dpi / 96)
        self.wait_for_first_frame(session, window)
        name = name or f"overlay-{screen[0]}x{screen[1]}-{dpi}"
        shots = []
        for i in range(3):
            shots.append(session.screenshot(keep_as=f"{name}-{i}.png"))
            time.sleep(0.3)
        self.check_dimmed(shots[0], layout)
        self.check_uncovered_bottom(shots[0], window, screen)
        self.check_caption(shots[0], layout)
        self.check_button(shots[0], layout)
        self.check_fade(session, layout)

    @staticmethod
    def wait_for_first_frame(session, window):
        dim = expected_dim(ROOT_COLOUR)
        probe = (window.x + window.w // 4, window.y + 4)
        pixel = harness.RootPixels(session.name)
        try:
            harness.wait_for("the first frame on screen", lambda: near(pixel(*probe), dim))
        finally:
            pixel.close()

    @staticmethod
    def wait_for_layout(session, window, scale, screen):
        """Waits for the frame laid out for `window` at `scale`: the window's
        last row dimmed and the row under it bare, the button's face light
        and the dimmed desktop just left of it."""
        layout, dim = OverlayLayout(window, scale), expected_dim(ROOT_COLOUR)
        button, inside = layout.button, layout.button.inset(round(3 * scale))
        mid_y = button.y + button.h // 2
        probes = [((window.x + 4, window.y + window.h - 1), lambda c: near(c, dim)),
                  ((button.x - 3, mid_y), lambda c: near(c, dim)),
                  ((inside.x + 1, mid_y), is_light)]
        if window.y + window.h < screen[1]:
            probes.append(((window.x + 4, window.y + window.h), lambda c: near(c, ROOT_COLOUR)))
        pixel = harness.RootPixels(session.name)
        try:
            harness.wait_for(f"the frame laid out for {window} at {scale}",
                             lambda: all(good(pixel(*at)) for at, good in probes))
        finally:
            pixel.close()

    def check_dimmed(self, shot, layout):
        dim = expected_dim(ROOT_COLOUR)
        margin = round(6 * layout.scale)
        controls = [layout.layout.inset(-margin), layout.button.inset(-margin)]
        wrong = [(x, y, colour) for x, y, colour in shot.pixels(layout.window, step=GRID)
                 if not any(c.contains(x, y) for c in controls) and not near(colour, dim)]
        self.assertEqual(wrong[:5], [], f"not the root colour dimmed to {dim}")

    def check_uncovered_bottom(self, shot, window, screen):
        for y in range(window.y + window.h, screen[1]):
            self.assertTrue(shot.row_is(y, 0, screen[0], ROOT_COLOUR),
                            f"row {y} below the window is not the bare root colour")

    def check_caption(self, shot, layout):
        white = [p for p in shot.pixels(layout.caption) if is_white(p[2])]
        self.assertGreater(len(white), layout.caption.w, f"no white caption in {layout.caption}")

    def check_button(self, shot, layout):
        button, dim = layout.button, expected_dim(ROOT_COLOUR)
        face = list(shot.pixels(button.inset(round(3 * layout.scale))))
        light = [p for p in face if is_light(p[2])]
        self.assertGreater(len(light), len(face) * 0.6, f"no light button face in {button}")
        # Just outside each edge's middle the dimmed desktop shows again.
        mid_x, mid_y = button.x + button.w // 2, button.y + button.h // 2
        outside = [(button.x - 3, mid_y), (button.x + button.w + 2, mid_y),
                   (mid_x, button.y - 3), (mid_x, button.y + button.h + 2)]
        for x, y in outside:
            self.assertTrue(near(shot.pixel(x, y), dim), f"({x}, {y}) next to {button} "
                            f"is {shot.pixel(x, y)}, not the dimmed root")

    def check_fade(self, session, layout):
        """Reads the logo's box until two readings in a row show it more
        opaque. A full screenshot of a large screen can take over a second
        on a busy machine, so that three of them span more than the 2 s
        cycle and each pair straddles a restart; a reading of the box alone
        is one request, and a pair that straddles the restart is soon
        followed by one that does not."""
        pixels = harness.RootPixels(session.name)
        presence = []

        def rising():
            presence.append(logo_presence(pixels, layout))
            return len(presence) > 1 and presence[-1] > presence[-2] + 1
        try:
            harness.wait_for("the logo to fade in", rising, interval=0.1)
        except harness.TimedOut:
            self.fail(f"the logo does not fade in: {[round(p, 1) for p in presence[-10:]]}")
        finally:
            pixels.close()

    def check_canvas_match(self, session, screen, scale):
        """Five pictures of the screen, 0.37 s apart, each agree with the
        canvas's drawing at `scale` at the opacity of its moment."""
        result = subprocess.run(
            [os.environ["TESSARIL_OVERLAY_MATCH"], str(screen[0]), str(screen[1]), str(scale),
             ",".join(map(str, ROOT_COLOUR)), "5", "0.37"],
            env=session.env, capture_output=True, text=True, timeout=60)
        print(result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        seen = int(result.stdout.split()[-3])
        self.assertGreaterEqual(seen, 3, "the fade was caught at too few opacities")


class Appearance(OverlayChecks, harness.ProgramTest):
    def test_composited_overlay(self):
        for screen, dpi, window in CASES:
            with self.subTest(screen=screen, dpi=dpi):
                with XSession(*screen, dpi=dpi) as session:
                    program = session.start_program(self.command)
                    program.window()
                    self.check_overlay(session, screen, dpi, window)
                    self.assertIsNone(program.process.poll(), program.error_output())


class CanvasMatch(OverlayChecks, harness.ProgramTest):
    """The composited screen against the canvas's own drawing (X11 only: the
    Windows build draws its text with the system's fonts)."""

    def test_pixels_match_the_canvas(self):
        """Pictures of the composited screen at several moments of the fade
        agree with the canvas's drawing at the opacity of each moment."""
        for screen, dpi, window in CASES:
            with self.subTest(screen=screen, dpi=dpi):
                with XSession(*screen, dpi=dpi) as session:
                    program = session.start_program(self.command)
                    program.window()
                    Appearance.wait_for_first_frame(session, window)
                    self.check_canvas_match(session, screen, dpi / 96)
                    self.assertIsNone(program.process.poll(), program.error_output())


if __name__ == "__main__":
    harness.main()
