#!/usr/bin/python3
"""Measures the Windows program's peak memory under Wine, on Xvfb with
xcompmgr, at 1920x1080 and 3840x2160, beside the cheapest layered-window
program that shows the same (build-win/bench/minimal_layered.exe: one DIB,
one UpdateLayeredWindow, a 200 x 200 dirty rectangle per tick).

Each round runs the minimal program and then Tessaril.exe, each on a fresh X
server with a fresh wineserver, lets each run for a few seconds past its
window's appearance (the logo is decoded then) and reads the process's peak
resident memory (VmHWM). Prints each run, then for each screen size the
medians and the ratio of Tessaril.exe's to the minimal program's (the median
of the rounds' ratios, with their range).

Usage: WINEPREFIX=DIR PYTHONPATH=tests bench/wine_bench.py [PATH-TO-Tessaril.exe] [--runs N] [--seconds S] [--size WxH]...
(from the repository's root). The default program is build-win/app/Tessaril.exe;
the minimal program is taken from the bench folder of the same build. The
prefix is made on first use.
"""

import argparse
import os
import statistics
import time

from figures import parse_size, peak_rss_mb
from harness import Box, OverlayLayout
from harness.wine import WineSession, prepare_prefix, wait_for

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [(1920, 1080), (3840, 2160)]
TARGET_RATIO = 1.2
MINIMAL_TITLE = "MinimalLayered"


def minimal_window(session, program):
    def find():
        if program.process.poll() is not None:
            raise RuntimeError(f"the minimal program ended with {program.process.returncode}")
        found = session.run("xdotool", "search", "--name", f"^{MINIMAL_TITLE}$",
                            check=False).split()
        return next((w for w in found if session.viewable(w)), None)
    return wait_for("the minimal program's window", find)


def one_run(name, command, size, seconds):
    width, height = size
    window = Box(0, 0, width, height - 50)
    with WineSession(width, height) as session:
        if name == "minimal":
            program = session.start_program(command, str(window.w), str(window.h))
            minimal_window(session, program)
            click = (window.w // 2, window.h // 2)
        else:
            program = session.start_program(command)
            program.window()
            click = OverlayLayout(window, 1.0).button_centre()
        time.sleep(seconds)
        rss = peak_rss_mb(program.process.pid)
        session.click(*click)
        status = program.wait()
        if status != 0:
            raise RuntimeError(f"{name} exited with {status}: {program.error_output()}")
    return rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(ROOT, "build-win", "app", "Tessaril.exe"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=3.0,
                        help="how long each runs once its window is up (default 3)")
    parser.add_argument("--size", type=parse_size, action="append",
                        help="a screen size, WxH; repeat for more (default: both of "
                        + ", ".join(f"{w}x{h}" for w, h in SIZES) + ")")
    args = parser.parse_args()
    if args.runs < 1 or args.seconds < 0:
        parser.error("--runs must be at least 1 and --seconds not negative")
    if "WINEPREFIX" not in os.environ:
        parser.error("set WINEPREFIX to a prefix of its own (it is made on first use)")
    minimal = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.program))),
                           "bench", "minimal_layered.exe")
    for needed in (args.program, minimal):
        if not os.path.isfile(needed):
            parser.error(f"{needed} is not built; build the Windows tree first")
    prepare_prefix()
    clients = {"minimal": ["wine", minimal], "Tessaril.exe": ["wine", os.path.abspath(args.program)]}

    for size in args.size or SIZES:
        rounds = []
        for i in range(args.runs):
            rounds.append({name: one_run(name, command, size, args.seconds)
                           for name, command in clients.items()})
            print(f"{size[0]}x{size[1]} round {i + 1}: "
                  + ", ".join(f"{name} {mb:.1f} MB" for name, mb in rounds[-1].items()),
                  flush=True)
        ratios = [r["Tessaril.exe"] / r["minimal"] for r in rounds]
        print(f"median of {args.runs} rounds, {size[0]}x{size[1]}, peak RSS: "
              f"Tessaril.exe {statistics.median(r['Tessaril.exe'] for r in rounds):.1f} MB, "
              f"minimal {statistics.median(r['minimal'] for r in rounds):.1f} MB, ratio "
              f"{statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f}) "
              f"(target at most {TARGET_RATIO})", flush=True)


if __name__ == "__main__":
    main()
