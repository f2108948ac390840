"""Where the overlay's parts are on screen, and the colours it should show.

The parts' places come from the framework itself: tests/tools/overlay_layout
lays the stored composition out headless at the window's size and scale, so
a change to the form moves what the tests look at with it."""

import functools
import json
import os
import subprocess

DIM_ALPHA = 179  # the dimming layer's alpha: black at 70 % opacity
TOOL_TIMEOUT = 60
# Where the tool is when the tests or benchmarks run by hand from the
# repository's root against build/; ctest names it in the environment.
DEFAULT_TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "build", "tests", "tools",
                            "overlay_layout")


def expected_dim(colour):
    """What the compositor shows where only the dimming layer covers `colour`."""
    return tuple(round(c * (255 - DIM_ALPHA) / 255) for c in colour)


class Box:
    """A rectangle of physical pixels, [x, x + w) by [y, y + h)."""

    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    def inset(self, d):
        return Box(self.x + d, self.y + d, self.w - 2 * d, self.h - 2 * d)

    def contains(self, x, y):
        return self.x <= x < self.x + self.w and self.y <= y < self.y + self.h

    def __repr__(self):
        return f"{self.w}x{self.h}+{self.x}+{self.y}"


@functools.lru_cache(maxsize=None)
def laid_out(width, height, scale):
    """The parts' pixel boxes in a window of width x height pixels, from its
    top-left corner: {"layout": [x, y, w, h], "logo": ..., ...}."""
    tool = os.environ.get("TESSARIL_OVERLAY_LAYOUT", DEFAULT_TOOL)
    command = [tool, str(width), str(height), repr(scale)]
    env = None
    if tool.endswith(".exe"):
        from .wine import wine_env  # the Windows build's tool runs under Wine
        command, env = ["wine"] + command, wine_env()
    try:
        result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=TOOL_TIMEOUT)
    except FileNotFoundError:
        raise RuntimeError(f"no {tool}: build it, or run the tests through ctest") from None
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed: {result.stderr.strip()}")
    return json.loads(result.stdout)


class OverlayLayout:
    """Where the overlay's parts are on screen for a window at `window`."""

    def __init__(self, window, scale):
        self.window = window
        self.scale = scale
        parts = laid_out(window.w, window.h, scale)

        def on_screen(name):
            x, y, w, h = parts[name]
            return Box(window.x + x, window.y + y, w, h)

        self.layout = on_screen("layout")
        self.logo = on_screen("logo")
        self.caption = on_screen("caption")
        self.button = on_screen("button")

    def button_centre(self):
        return (self.button.x + self.button.w // 2, self.button.y + self.button.h // 2)
