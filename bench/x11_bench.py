#!/usr/bin/python3
"""Measures the X11 overlay on Xvfb with xcompmgr at 1920x1080.

Prints, as the median of several runs (each on a fresh X server):
  - the time from exec to the first frame on screen, seen as the composited
    root pixel near the centre top turning to the dimmed colour;
  - the program's CPU over 10 s of animation, in % of one core;
  - the X server's and xcompmgr's CPU over the same 10 s;
  - the program's peak resident memory (VmHWM).

Usage: PYTHONPATH=tests bench/x11_bench.py [PATH-TO-TESSARIL] [--runs N] [--seconds S]
(from the repository's root: the harness package is in tests/). The default
program is build-run/app/tessaril (scripts/run-overlay.sh builds it).
"""

import argparse
import os
import statistics
import time

import harness
from harness import ROOT_COLOUR, Box, OverlayLayout, XSession, expected_dim

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
SETTLE = 1.0  # seconds of animation before the CPU window opens


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime + stime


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
    probe = (window.x + window.w // 2, window.y + 40)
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


def one_run(command, seconds):
    window = Box(0, 0, 1920, 1030)
    with XSession(1920, 1080) as session:
        program, first_frame = first_frame_ms(session, command, window)
        time.sleep(SETTLE)
        pids = {"program": program.process.pid, "xvfb": session.server.pid,
                "xcompmgr": session.compositor_process.pid}
        before = {name: cpu_seconds(pid) for name, pid in pids.items()}
        opened = time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - opened
        cpu = {name: (cpu_seconds(pid) - before[name]) / elapsed * 100
               for name, pid in pids.items()}
        rss = peak_rss_mb(program.process.pid)
        session.click(*OverlayLayout(window, 1.0).button_centre())
        status = program.wait()
        if status != 0:
            raise RuntimeError(f"the program exited with {status}: {program.error_output()}")
    return {"first frame ms": first_frame, "program cpu %": cpu["program"],
            "xvfb cpu %": cpu["xvfb"], "xcompmgr cpu %": cpu["xcompmgr"], "peak rss MB": rss}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(ROOT, "build-run", "app", "tessaril"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    if args.runs < 1 or args.seconds <= 0:
        parser.error("--runs must be at least 1 and --seconds positive")
    if not os.access(args.program, os.X_OK):
        parser.error(f"{args.program} is not an executable; build it first")
    command = [os.path.abspath(args.program)]

    runs = []
    for i in range(args.runs):
        run = one_run(command, args.seconds)
        runs.append(run)
        print(f"run {i + 1}: " + ", ".join(f"{k} {v:.2f}" for k, v in run.items()), flush=True)
    targets = {"first frame ms": 60, "program cpu %": 1, "peak rss MB": 20}
    print(f"median of {args.runs} runs, 1920x1080, {args.seconds:g} s of animation:")
    for key in runs[0]:
        value = statistics.median(run[key] for run in runs)
        target = f"  (target under {targets[key]})" if key in targets else ""
        print(f"  {key:16} {value:8.2f}{target}")


if __name__ == "__main__":
    main()
