#!/usr/bin/python3
"""Measures the X11 overlay on Xvfb with xcompmgr, at 1920x1080 and 3840x2160.

Prints, for each screen size, the median of several runs (each on a fresh X
server):
  - the time from exec to the first frame on screen, seen as the composited
    root pixel near the bottom right of the window turning to the dimmed
    colour (the last part of a frame to arrive, were it sent in strips);
  - the program's CPU over 10 s of animation, in % of one core, from the
    scheduler's own run time (/proc/PID/schedstat);
  - the X server's and xcompmgr's CPU over the same 10 s, and the three
    together;
  - the bare wake-up floor: a loop that wakes 60 times a second and does
    nothing else (build/bench/wakeup_floor), measured at the same time;
  - the program's peak resident memory (VmHWM).

Usage: PYTHONPATH=tests bench/x11_bench.py [PATH-TO-TESSARIL] [--runs N] [--seconds S] [--size WxH]...
(from the repository's root: the harness package is in tests/). The default
program is build-run/app/tessaril (scripts/run-overlay.sh builds it).
"""

import argparse
import os
import statistics
import subprocess
import time

import harness
from harness import ROOT_COLOUR, Box, OverlayLayout, XSession, expected_dim

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SETTLE = 1.0  # seconds of animation before the CPU window opens
SIZES = [(1920, 1080), (3840, 2160)]
TARGETS = {  # (size or None for every size, figure): target
    ((1920, 1080), "first frame ms"): 30, ((3840, 2160), "first frame ms"): 40,
    (None, "program cpu %"): 0.6, (None, "all three cpu %"): 3, (None, "peak rss MB"): 10,
}


def cpu_seconds(pid):
    """Time on a CPU so far, in nanoseconds counted by the scheduler."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def cpu_while_animating(pids, seconds, floor_program):
    """% of one core each of `pids` (by name) takes over `seconds`, and the
    bare wake-up floor (`floor_program`) beside them, as "floor"."""
    floor = subprocess.Popen([floor_program, str(seconds + 1)])
    pids = dict(pids, floor=floor.pid)
    before = {name: cpu_seconds(pid) for name, pid in pids.items()}
    opened = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - opened
    cpu = {name: (cpu_seconds(pid) - before[name]) / elapsed * 100 for name, pid in pids.items()}
    floor.wait()
    return cpu


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmHWM in /proc/PID/status")


def first_frame_ms(session, command, window):
    """Starts the program and waits for its first frame; returns the program
    and the milliseconds from exec to that frame."""
    pixel = harness.RootPixels(session.name)
    dim = expected_dim(ROOT_COLOUR)
    probe = (window.x + window.w - 60, window.y + window.h - 20)
    try:
        started = time.monotonic()
        program = session.start_program(command)
        while pixel(*probe) != dim:
            if program.process.poll() is not None:
                raise RuntimeError("the program ended: " + program.error_output())
            if time.monotonic() - started > harness.STARTUP_TIMEOUT:
                raise RuntimeError("no first frame within the start-up timeout")
        return program, (time.monotonic() - started) * 1000
    finally:
        pixel.close()


def one_run(command, size, seconds, floor_program):
    width, height = size
    window = Box(0, 0, width, height - 50)
    with XSession(width, height) as session:
        program, first_frame = first_frame_ms(session, command, window)
        time.sleep(SETTLE)
        cpu = cpu_while_animating({"program": program.process.pid, "xvfb": session.server.pid,
                                   "xcompmgr": session.compositor_process.pid},
                                  seconds, floor_program)
        rss = peak_rss_mb(program.process.pid)
        session.click(*OverlayLayout(window, 1.0).button_centre())
        status = program.wait()
        if status != 0:
            raise RuntimeError(f"the program exited with {status}: {program.error_output()}")
    return {"first frame ms": first_frame, "program cpu %": cpu["program"],
            "xvfb cpu %": cpu["xvfb"], "xcompmgr cpu %": cpu["xcompmgr"],
            "all three cpu %": cpu["program"] + cpu["xvfb"] + cpu["xcompmgr"],
            "wake-up floor %": cpu["floor"], "peak rss MB": rss}


def parse_size(text):
    try:
        width, height = (int(n) for n in text.split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a size like 1920x1080: {text}") from None
    return width, height


def target_of(size, key):
    target = TARGETS.get((size, key), TARGETS.get((None, key)))
    return f"  (target at most {target})" if target is not None else ""


def print_medians(sizes, runs, seconds, run_once, target_of):
    """Runs `run_once(size)` `runs` times for each size, printing each run's
    figures and then their medians, with `target_of(size, figure)` after
    each median ("" for none)."""
    for size in sizes:
        results = []
        for i in range(runs):
            result = run_once(size)
            results.append(result)
            print(f"{size[0]}x{size[1]} run {i + 1}: "
                  + ", ".join(f"{k} {v:.2f}" for k, v in result.items()), flush=True)
        print(f"median of {runs} runs, {size[0]}x{size[1]}, {seconds:g} s of animation:")
        for key in results[0]:
            value = statistics.median(result[key] for result in results)
            print(f"  {key:18} {value:8.2f}{target_of(size, key)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(ROOT, "build-run", "app", "tessaril"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--size", type=parse_size, action="append",
                        help="a screen size, WxH; repeat for more (default: both of "
                        + ", ".join(f"{w}x{h}" for w, h in SIZES) + ")")
    args = parser.parse_args()
    if args.runs < 1 or args.seconds <= 0:
        parser.error("--runs must be at least 1 and --seconds positive")
    if not os.access(args.program, os.X_OK):
        parser.error(f"{args.program} is not an executable; build it first")
    floor_program = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(
        args.program))), "bench", "wakeup_floor")
    if not os.access(floor_program, os.X_OK):
        parser.error(f"{floor_program} is not built; build the bench folder first")
    command = [os.path.abspath(args.program)]

    print_medians(args.size or SIZES, args.runs, args.seconds,
                  lambda size: one_run(command, size, args.seconds, floor_program),
                  target_of)

if __name__ == "__main__":
    main()
