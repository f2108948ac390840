#!/usr/bin/python3
"""Measures the peak memory of Tessaril.exe under Wine at 1920x1080 and 3840x2160,
beside the cheapest layered-window program that shows the same
(build-win/bench/minimal_layered.exe: one DIB, one UpdateLayeredWindow, a
200 x 200 dirty rectangle per tick).

Each run starts the program through Wine on a fresh Xvfb with xcompmgr (at
96 dpi), waits for its window, lets it animate through a whole fade so that
the logo has been decoded and drawn at its largest, reads the peak resident
memory (VmHWM, in MB of 2^20 bytes as bench/x11_bench.py gives it) of the
process running Tessaril.exe, and ends it with "X". Each run first does the
same with the minimal program (ended with a click), on a server of its own.
Prints every run and, for each screen size, the medians and the ratio of
Tessaril.exe's to the minimal program's (the median of the runs' ratios,
with their range).

Usage: PYTHONPATH=tests bench/wine_memory.py [PATH-TO-Tessaril.exe] [--runs N] [--size WxH]...
(from the repository's root: the harness package is in tests/). The default
program is build-win/app/Tessaril.exe, the minimal program is taken from the
bench folder of the same build, and WINEPREFIX defaults to the build's own
prefix next to it (scripts/test-windows.sh prepares it).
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
TARGET_RATIO = 1.2
MINIMAL_TITLE = "MinimalLayered"  # the minimal program's window


def program_pid(program, name="tessaril.exe"):
    """The process Wine runs the program `name` in (the launcher may have
    handed it on, and Wine's own services carry the same mark)."""
    def find():
        found = [pid for pid, command in processes_marked(program.mark)
                 if command.lower().split(" ")[0].endswith(name)]
        return found[0] if len(found) == 1 else None
    return wait_for(f"the process running {name}", find)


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


def minimal_run(exe, size):
    width, height = size
    window = Box(0, 0, width, height - 50)
    with WineSession(width, height, dpi=96) as session:
        program = start_marked(session, ["wine", exe, str(window.w), str(window.h)])

        def shown():
            found = session.run("xdotool", "search", "--name", f"^{MINIMAL_TITLE}$",
                                check=False).split()
            return next((w for w in found if session.viewable(w)), None)
        wait_for("the minimal program's window", shown)
        pid = program_pid(program, "minimal_layered.exe")
        time.sleep(ANIMATION)
        rss = peak_rss_mb(pid)
        session.click(window.w // 2, window.h // 2)
        status = program.wait()
        if status != 0:
            raise RuntimeError(f"minimal_layered.exe exited with {status}")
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
    minimal = os.path.join(os.path.dirname(os.path.dirname(exe)), "bench", "minimal_layered.exe")
    if not os.path.isfile(minimal):
        parser.error(f"{minimal} does not exist; build the Windows tree first")
    os.environ.setdefault("WINEPREFIX",
                          os.path.join(os.path.dirname(os.path.dirname(exe)), "wineprefix"))
    prepare_prefix()

    for size in args.size or SIZES:
        runs, minimals = [], []
        for i in range(args.runs):
            minimals.append(minimal_run(minimal, size))
            runs.append(one_run(exe, size))
            print(f"{size[0]}x{size[1]} run {i + 1}: peak rss {runs[-1]:.1f} MB, "
                  f"minimal {minimals[-1]:.1f} MB", flush=True)
        ratios = [r / m for r, m in zip(runs, minimals)]
        print(f"{size[0]}x{size[1]}: median peak rss of {args.runs} runs "
              f"{statistics.median(runs):.1f} MB, minimal {statistics.median(minimals):.1f} MB, "
              f"ratio {statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f}) "
              f"(target at most {TARGET_RATIO})", flush=True)


if __name__ == "__main__":
    main()
