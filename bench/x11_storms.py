#!/usr/bin/python3
"""Two storms a hostile desktop can raise, on Xvfb at 1920x1080, and what
they cost the program:

- resizes: 20 `xdotool windowsize` 0.5 s apart that flip the width between
  1500 and 1501 (the centred logo moves by half a pixel each time), and 20
  that keep its parity (1500 and 1502); the program's CPU over each series;
- a pointer flood: N motion events through XTEST as fast as they go; the
  program's resident memory (VmRSS) before and 2 s after.

Usage: PYTHONPATH=tests bench/x11_storms.py PATH-TO-TESSARIL [--motion N]
(from the repository's root). Prints the figures; judges nothing.
"""

import argparse
import ctypes
import time

from harness import XSession
from x11_bench import cpu_seconds


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS"))


def resize_storm(command, widths):
    with XSession(1920, 1080) as session:
        program = session.start_program([command])
        window = program.window()
        time.sleep(3)  # the first frame and the logo's first decoding are done
        before = cpu_seconds(program.process.pid)
        for width in widths:
            session.run("xdotool", "windowsize", window, str(width), "900")
            time.sleep(0.5)
        return cpu_seconds(program.process.pid) - before


def motion_flood(display_name, count):
    x11, xtest = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(display_name.encode())
    for i in range(count):
        xtest.XTestFakeMotionEvent(display, -1, 100 + i % 800, 100 + i % 500, 0)
        if i % 5000 == 0:
            x11.XFlush(display)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


def pointer_flood(command, count):
    with XSession(1920, 1080) as session:
        program = session.start_program([command])
        program.window()
        time.sleep(3)
        before = resident_kib(program.process.pid)
        started = time.monotonic()
        motion_flood(session.name, count)
        took = time.monotonic() - started
        time.sleep(2)
        return before, resident_kib(program.process.pid), took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--motion", type=int, default=1_000_000)
    args = parser.parse_args()
    flipping = resize_storm(args.program, [1500 + i % 2 for i in range(1, 21)])
    keeping = resize_storm(args.program, [1500 + 2 * (i % 2) for i in range(1, 21)])
    print(f"20 resizes flipping the width's parity: {flipping * 1000:.0f} ms of CPU")
    print(f"20 resizes keeping it: {keeping * 1000:.0f} ms of CPU")
    before, after, took = pointer_flood(args.program, args.motion)
    print(f"{args.motion} motion events in {took:.1f} s: VmRSS {before} KiB before, "
          f"{after} KiB after")


if __name__ == "__main__":
    main()
