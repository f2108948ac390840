"""What the Wayland tests share: where the overlay is on an output, waiting
for its first frame, and the screenshot checks."""

import os
import subprocess
import tempfile
import time

import harness
from harness import Box, OverlayLayout, expected_dim
from harness.wayland_session import BACKGROUND, near, wait_for_colour

DIM = expected_dim(BACKGROUND)


def overlay_box(session):
    """The layer surface: the output's width, 50 logical units short."""
    width, height = session.size
    return Box(0, 0, width, height - round(50 * session.scale))


def wait_for_first_frame(session, window):
    wait_for_colour(session, "the overlay's first frame", window.x + window.w // 4,
                    window.y + 4, DIM)


def check_frames_match(test, session, pictures=3, interval=0.37):
    """Screenshots at a few moments of the fade agree with the headless
    frame at the output's size and scale."""
    matcher = os.environ["TESSARIL_FRAME_MATCH"]
    width, height = session.size
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for i in range(pictures):
            if i:
                time.sleep(interval)  # another moment of the fade, not a wait for anything
            path = os.path.join(folder, f"{i}.ppm")
            with open(path, "wb") as f:
                f.write(session.screenshot().ppm)
            paths.append(path)
        result = subprocess.run([matcher, str(width), str(height), str(session.scale),
                                 ",".join(map(str, BACKGROUND)), *paths],
                                capture_output=True, text=True, timeout=120)
    test.assertEqual(result.returncode, 0, result.stdout + result.stderr)
    seen = int(result.stdout.split()[-3])
    test.assertGreaterEqual(seen, 2, "the fade was caught at too few opacities")


def check_overlay(test, shot, window, scale):
    """The dim over the window, the background around it, the white caption,
    the light "X" in the top-right corner."""
    layout = OverlayLayout(window, scale)
    for y in (window.y, window.y + window.h // 2, window.y + window.h - 1):
        for x in (window.x, window.x + window.w // 3, window.x + window.w - 1):
            if not layout.button.contains(x, y):
                test.assertTrue(near(shot.pixel(x, y), DIM), f"({x}, {y}): {shot.pixel(x, y)}")
    for y in (window.y - 1, window.y + window.h):
        if 0 <= y < shot.height:
            test.assertTrue(shot.row_is(y, 0, shot.width, BACKGROUND),
                            f"row {y} is not the background")
    caption = [c for _, _, c in shot.pixels(layout.caption)]
    test.assertGreater(sum(min(c) >= 235 for c in caption), len(caption) // 20,
                       "too little white in the caption's box")
    button = layout.button
    beside_x = (button.x + button.w // 6, button.y + button.h // 2)  # the face, not the glyph
    test.assertGreaterEqual(min(shot.pixel(*beside_x)), 170, "no light button in the corner")


def window_seen(shot):
    """The box of what is not the background: the window, where the
    compositor placed it."""
    column = [y for y in range(shot.height) if shot.pixel(shot.width // 2, y) != BACKGROUND]
    row = [x for x in range(shot.width) if shot.pixel(x, column[0]) != BACKGROUND] if column else []
    if not column or not row:
        return None
    return Box(row[0], column[0], row[-1] + 1 - row[0], column[-1] + 1 - column[0])
