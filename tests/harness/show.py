"""Shows the overlay on a private X server and keeps a screenshot of it.

Starts an Xvfb (1920x1080) with a compositing manager and a few coloured
windows for the overlay to dim, runs the program, saves a screenshot about
1.5 s after its window appears, presses "X" and exits with the program's exit
code. Everything it starts is stopped when it ends.

Usage: PYTHONPATH=tests python3 -m harness.show PATH-TO-TESSARIL SCREENSHOT
"""

import os
import sys
import time

from .layout import Box, OverlayLayout
from .waiting import TimedOut, require_tools, wait_for
from .xsession import XSession

SCREEN = (1920, 1080)
WINDOW = Box(0, 0, 1920, 1030)  # no Xft.dpi on the private server: a unit is a pixel
SETTLE = 1.5
EXIT_LIMIT = 5

# Something to see through the dimmed overlay: a clock that keeps moving,
# the X logo and a pair of eyes, in colour, covering the screen.
BACKDROP = [
    ["xlogo", "-geometry", "960x1080+0+0", "-bg", "#1d4e89", "-fg", "#e8a33d"],
    ["xclock", "-geometry", "960x540+960+0", "-update", "1", "-bg", "#f4e9d8",
     "-fg", "#8a1c1c", "-hd", "#1d4e89", "-hl", "#1d4e89"],
    ["xeyes", "-geometry", "960x540+960+540", "-bg", "#3c8d5a", "-fg", "#ffffff"],
]


def show(program_path, screenshot_path):
    require_tools(*(command[0] for command in BACKDROP))
    with XSession(*SCREEN) as session:
        print(f"started Xvfb on {session.name}")
        for command in BACKDROP:
            session.spawn(*command)
        wait_for("the background windows", lambda: session.run(
            "xdotool", "search", "--onlyvisible", "--class", "xeyes", check=False))
        program = session.start_program([program_path])
        program.window()
        time.sleep(SETTLE)
        os.makedirs(os.path.dirname(screenshot_path) or ".", exist_ok=True)
        session.screenshot().save_png(screenshot_path)
        print(f"screenshot: {screenshot_path}")
        session.click(*OverlayLayout(WINDOW, 1.0).button_centre())
        try:
            status = program.wait(EXIT_LIMIT)
        except TimedOut:
            sys.exit(f'the overlay did not end within {EXIT_LIMIT} s of pressing "X"')
        sys.stderr.write(program.error_output())
        print(f"tessaril exited with {status}")
        return status


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-TESSARIL SCREENSHOT")
    sys.exit(show(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
