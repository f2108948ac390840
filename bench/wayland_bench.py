#!/usr/bin/python3
"""Measures the Wayland overlay under sway headless, at 1920x1080 and 3840x2160.

Beside it, in the same run, a minimal client of the benchmark's own
(build/bench/wayland_minimal) that maps the dim surface and nothing else:
the cheapest correct first frame. Prints, for each output size, the median
of several runs (each on a fresh compositor):
  - the start to the first frame, for the overlay and for the minimal client,
    and their ratio: from just before the client is started to the end of
    the first screenshot (grim, one pixel near the bottom right of the
    window) that shows the dimmed colour there. The screenshots follow one
    another from the start, each keeping the compositor busy while it draws
    the output for it (the "screenshot ms" figure, measured before the
    clients start): a figure is late by up to one screenshot, and each round
    trip a client makes to the compositor may wait behind the one under way.
    Both clients start alike, on an idle compositor over its background,
    and take turns at going first;
  - the same with the compositor left idle ("idle" figures): the pixel is
    watched by build/tests/wayland/wayland_first_frame_probe, whose copies
    of it (wlroots screencopy) each wait for a frame of the compositor's
    that changed something, so that nothing is drawn for it meanwhile: from
    just before the client is started to the end of the compositor's frame
    that first shows the dim there (a commit is drawn with the output's next
    frame, 60 a second, as on a display);
  - the program's CPU over 10 s of animation, in % of one core, from the
    scheduler's own run time, beside a bare 60 Hz wake-up measured at the
    same time (build/bench/wakeup_floor), and the difference;
  - the program's peak resident memory (VmHWM).

With --callgrind it counts instead what one animation frame costs the
program in user space: callgrind's instructions, and its misses in caches
as small as x11_bench.py's (so that they count the lines a frame touches),
per frame committed; unlike CPU time, the same at any load.

Usage: PYTHONPATH=tests:bench bench/wayland_bench.py [PATH-TO-TESSARIL] [--runs N] [--seconds S] [--size WxH]... [--callgrind]
(from the repository's root: the harness package is in tests/). The default
program is build/app/tessaril.
"""

import argparse
import glob
import itertools
import os
import re
import subprocess
import tempfile
import time

import harness
from harness import Box, expected_dim
from harness.wayland_session import BACKGROUND, SwaySession, near
from x11_bench import (SETTLE, SMALL_CACHES, callgrind_control, cpu_while_animating, parse_size,
                       peak_rss_mb, print_medians, read_callgrind, wait_until_animating)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [(1920, 1080), (3840, 2160)]
IDLE_OUTPUT = 0.1  # seconds: a few of the output's frame intervals
TARGETS = {"first frame ratio": 1.5, "idle ratio": 1.5, "peak rss MB": 6, "cpu above floor %": 0.2}
# Called once a frame while the fade runs (only the logo's subsurface
# changes): frames are counted by it under callgrind.
FRAME_COMMIT = "gui::backends::wayland::PartSurface::commit(double)"


def first_frame_ms(session, command, window):
    """Starts `command` and waits for the dim at the bottom right of
    `window`; returns the process and the milliseconds from exec."""
    dim = expected_dim(BACKGROUND)
    x, y = window.x + window.w - 60, window.y + window.h - 20
    started = time.monotonic()
    program = session.start_program(command)
    while True:
        shot = subprocess.run(["grim", "-g", f"{x},{y} 1x1", "-t", "ppm", "-"], env=session.env,
                              capture_output=True)
        if shot.returncode == 0 and near(harness.Screenshot(shot.stdout).pixel(0, 0), dim, 0):
            return program, (time.monotonic() - started) * 1000
        if program.process.poll() is not None:
            raise RuntimeError("the program ended: " + program.error_output())
        if time.monotonic() - started > harness.STARTUP_TIMEOUT:
            raise RuntimeError("no first frame within the start-up timeout")


def idle_first_frame_ms(session, command, window, probe_tool):
    """Starts `command` with the probe watching the bottom right of
    `window`; returns the process and the milliseconds from its start to
    the end of the compositor's frame that first showed the dim there."""
    x, y = window.x + window.w - 60, window.y + window.h - 20
    probe = subprocess.Popen([probe_tool, str(x), str(y), *map(str, expected_dim(BACKGROUND))],
                             env=session.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True)
    try:
        if probe.stdout.readline() != "watching\n":
            raise RuntimeError("the first-frame probe failed: " + probe.stderr.read().strip())
        # The probe's first copy made the compositor draw a frame: the next
        # waits for the output's frame interval. Once it is over, a
        # client's commit is drawn at once, as on an output left alone.
        time.sleep(IDLE_OUTPUT)
        started = time.monotonic()
        program = session.start_program(command)
        seen = probe.stdout.readline().split()
        if len(seen) != 2 or seen[0] != "seen":
            raise RuntimeError("the first-frame probe failed: " + probe.stderr.read().strip())
        return program, (float(seen[1]) - started) * 1000
    finally:
        if probe.poll() is None:
            probe.kill()
        probe.wait()
        probe.stdout.close()
        probe.stderr.close()


def screenshot_ms(session):
    """How long one screenshot of a pixel takes, the compositor otherwise idle."""
    started = time.monotonic()
    subprocess.run(["grim", "-g", "0,0 1x1", "-t", "ppm", "-"], env=session.env,
                   capture_output=True, check=True)
    return (time.monotonic() - started) * 1000


def one_run(command, size, seconds, tools, minimal_first):
    """The figures of one run. The program stays running for the CPU and
    memory figures: when the minimal client's turn came last, the program
    is started again for them."""
    minimal = tools["minimal"]
    width, height = size
    window = Box(0, 0, width, height - 50)
    with SwaySession(width, height) as session:
        shot = screenshot_ms(session)
        pair = ([minimal], command) if minimal_first else (command, [minimal])
        turns = [(client, lambda c: idle_first_frame_ms(session, c, window, tools["probe"]))
                 for client in pair]
        turns += [(client, lambda c: first_frame_ms(session, c, window)) for client in pair]
        frames = {}
        program = None
        for client, measure in turns:
            if program:
                program.stop()
                session.wait_for_background()
            program, ms = measure(client)
            frames.setdefault(client[0], []).append(ms)
        if program.command != command:
            program.stop()
            session.wait_for_background()
            program, _ = first_frame_ms(session, command, window)
        (idle, first_frame), (idle_minimal, minimal_ms) = frames[command[0]], frames[minimal]
        time.sleep(SETTLE)
        cpu = cpu_while_animating({"program": program.process.pid,
                                   "sway": session.compositor.pid}, seconds, tools["floor"])
        rss = peak_rss_mb(program.process.pid)
    return {"first frame ms": first_frame, "minimal client ms": minimal_ms,
            "first frame ratio": first_frame / minimal_ms, "screenshot ms": shot,
            "idle first frame ms": idle, "idle minimal ms": idle_minimal,
            "idle ratio": idle / idle_minimal,
            "program cpu %": cpu["program"],
            "wake-up floor %": cpu["floor"], "cpu above floor %": cpu["program"] - cpu["floor"],
            "sway cpu %": cpu["sway"], "peak rss MB": rss}


def frame_costs(command, size, seconds):
    """The program under callgrind on a fresh sway: per frame committed, its
    instructions and the first-level and last-level misses of its code and
    its data."""
    width, height = size
    with SwaySession(width, height) as session, tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        program = session.start_program(["valgrind", "--tool=callgrind", "--cache-sim=yes",
                                         *SMALL_CACHES, f"--callgrind-out-file={out}", *command])
        try:
            # Twice: the logo's decode after the first frame may start late.
            wait_until_animating(program.process.pid)
            time.sleep(SETTLE)
            wait_until_animating(program.process.pid)
            callgrind_control("--zero", str(program.process.pid))
            time.sleep(seconds)
            callgrind_control("--dump=frames", str(program.process.pid))
        finally:
            program.stop()
        dumps = [d for d in glob.glob(out + ".*") if re.fullmatch(r".*\.\d+", d)]
        if not dumps:
            raise RuntimeError("callgrind wrote no dump: " + program.error_output())
        totals, frames = read_callgrind(max(dumps, key=os.path.getmtime), FRAME_COMMIT)
    if frames < seconds * 30:  # the compositor asks for 60 a second
        raise RuntimeError(f"only {frames} frames in {seconds:g} s under callgrind: "
                           "the program was not animating throughout")
    print(f"one frame in user space, {width}x{height} (callgrind, {frames} frames):")
    for name, events in (("instructions", ["Ir"]), ("code lines L1", ["I1mr"]),
                         ("data lines L1", ["D1mr", "D1mw"]), ("code lines LL", ["ILmr"]),
                         ("data lines LL", ["DLmr", "DLmw"])):
        print(f"  {name:16} {sum(totals[e] for e in events) / frames:8.0f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=os.path.join(ROOT, "build", "app", "tessaril"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--size", type=parse_size, action="append",
                        help="an output size, WxH; repeat for more (default: both of "
                        + ", ".join(f"{w}x{h}" for w, h in SIZES) + ")")
    parser.add_argument("--callgrind", action="store_true",
                        help="count a frame's instructions and cache misses under callgrind")
    args = parser.parse_args()
    if args.runs < 1 or args.seconds <= 0:
        parser.error("--runs must be at least 1 and --seconds positive")
    if args.callgrind:
        for size in args.size or SIZES:
            frame_costs([os.path.abspath(args.program)], size, args.seconds)
        return
    build = os.path.dirname(os.path.dirname(os.path.abspath(args.program)))
    tools = {"minimal": os.path.join(build, "bench", "wayland_minimal"),
             "floor": os.path.join(build, "bench", "wakeup_floor"),
             "probe": os.path.join(build, "tests", "wayland", "wayland_first_frame_probe")}
    for tool in [args.program, *tools.values()]:
        if not os.access(tool, os.X_OK):
            parser.error(f"{tool} is not built; build the program, the bench and the tests first")
    command = [os.path.abspath(args.program)]

    runs = itertools.count()
    print_medians(args.size or SIZES, args.runs, args.seconds,
                  lambda size: one_run(command, size, args.seconds, tools, next(runs) % 2 == 0),
                  lambda size, key: f"  (target at most {TARGETS[key]})" if key in TARGETS else "")

if __name__ == "__main__":
    main()
