#!/usr/bin/python3
"""Measures the peak memory of Tessaril.exe under Wine at 1920x1080 and 3840x2160.

Each run starts the program through Wine on a fresh Xvfb with xcompmgr (at
96 dpi), waits for its window, lets it animate through a whole fade so that
the logo has been decoded and drawn at its largest, reads the peak resident
memory (VmHWM, in MB of 2^20 bytes as bench/x11_bench.py gives it) of the
process running Tessaril.exe, and ends it with "X".
Prints every run and the median of the runs for each screen size.

Usage: PYTHONPATH=tests bench/wine_memory.py [PATH-TO-Tessaril.exe] [--runs N] [--size WxH]...
(from the repository's root: the harness package is in tests/). The default
program is build-win/app/Tessaril.exe, and WINEPREFIX defaults to the
build's own prefix next to it (scripts/test-windows.sh prepares it).
"""

import argparse
import os
import statistics
import time

from harness import Box, OverlayLayout
from harness.program import processes_marked, start_marked
from harness.waiting import wait_for
from harness.wine import WineSession, prepare_prefix
from x11_bench import parse_size, peak_rss_mb

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [(1920, 1080), (3840, 2160)]
ANIMATION = 3.0  # seconds after the window shows: past one whole fade


def program_pid(program):
    """The process Wine runs Tessaril.exe in (the launcher may have handed
    it on, and Wine's own services carry the same mark)."""
    def find():
        found = [pid for pid, command in processes_marked(program.mark)
                 if command.lower().split(" ")[0].endswith("tessaril.exe")]
        return found[0] if len(found) == 1 else None
    return wait_for("the process running Tessaril.exe", find)


def one_run(exe, size):
    width, height = size
    with WineSession(width, height, dpi=96) as session:
        program = start_marked(session, ["wine", exe])
        geometry = session.geometry(program.window())
        pid = program_pid(program)
        time.sleep(ANIMATION)
        rss = peak_rss_mb(pid)
        window = Box(*geometry)
        session.click(*OverlayLayout(window, 1.0).button_centre())
        status = program.wait()
        if status != 0:
            raise RuntimeError(f"Tessaril.exe exited with {status}: {program.error_output()}")
    return rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(ROOT, "build-win", "app", "Tessaril.exe"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--size", type=parse_size, action="append",
                        help="a screen size, WxH; repeat for more (default: "
                        + ", ".join(f"{w}x{h}" for w, h in SIZES) + ")")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if not os.path.isfile(args.program):
        parser.error(f"{args.program} does not exist; build it first")
    exe = os.path.abspath(args.program)
    os.environ.setdefault("WINEPREFIX",
                          os.path.join(os.path.dirname(os.path.dirname(exe)), "wineprefix"))
    prepare_prefix()

    for size in args.size or SIZES:
        runs = []
        for i in range(args.runs):
            runs.append(one_run(exe, size))
            print(f"{size[0]}x{size[1]} run {i + 1}: peak rss {runs[-1]:.1f} MB", flush=True)
        print(f"{size[0]}x{size[1]}: median peak rss of {args.runs} runs "
              f"{statistics.median(runs):.1f} MB", flush=True)


if __name__ == "__main__":
    main()
