#!/usr/bin/python3
"""Measures the X11 overlay on Xvfb with xcompmgr, at 1920x1080 and 3840x2160,
beside the cheapest client that shows the same (build/bench/minimal_x11).

Each round runs the minimal client and then the overlay, each on a fresh X
server, so that both see the same machine. Prints, for each screen size and
each of the two, the median of the rounds, and the overlay's figures as a
ratio of the minimal client's (the median of the rounds' ratios, with their
range):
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

With --callgrind it measures instead what one animation tick costs each of
the two in user space, counted by callgrind: instructions, and misses in
caches so small (2 KB first level, 8 KB last) that a tick finds next to
nothing of the one before in them, as on a machine where other work runs
between ticks. The misses then count the code and data lines a tick
touches, which is what most of a tick's time goes on; unlike CPU time, the
counts do not depend on what else the machine runs, so that they show a
change too small for the noise of the CPU figures.

With --compare OTHER it runs another build of the overlay (say, one without
a change) in the same rounds, the two overlays taking turns at going first,
and prints it beside the first: the CPU figures swing with the machine's
load by more than most changes make, so two builds are compared within the
same rounds, not across runs of this script.

Usage: PYTHONPATH=tests bench/x11_bench.py [PATH-TO-TESSARIL] [--runs N] [--seconds S] [--size WxH]... [--callgrind] [--compare OTHER]
(from the repository's root: the harness package is in tests/). The default
program is build-run/app/tessaril (scripts/run-overlay.sh builds it); the
wake-up floor and the minimal client are taken from the bench folder of the
same build.
"""

import argparse
import glob
import os
import re
import statistics
import subprocess
import tempfile
import time

import harness
from harness import ROOT_COLOUR, Box, OverlayLayout, XSession, expected_dim

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SETTLE = 1.0  # seconds of animation before the CPU window opens
# Seconds a fresh server is left alone before the client starts, once the
# compositing manager has been woken: xcompmgr paints the screen for the
# first time only when its first event comes, and that first paint fills
# its back buffer, new memory the server faults in (about 30 ms at
# 3840x2160). Left to the client's own first window, as it is on no
# desktop, it fell after the map of a client that maps at once (the
# minimal client) and, by chance, before or after that of one with more to
# do first (the overlay).
IDLE = 1.0
WAKE_PROPERTY = "_BENCH_WAKE"  # a root property no client reads
SIZES = [(1920, 1080), (3840, 2160)]
TARGETS = {  # (figure, ratio to the minimal client or not): target
    ("first frame ms", True): 2.0, ("program cpu %", True): 1.1, ("peak rss MB", False): 6,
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


def parse_size(text):
    try:
        width, height = (int(n) for n in text.split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a size like 1920x1080: {text}") from None
    return width, height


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


def wake_compositor(session):
    """Gives the compositing manager an event (a change of a root property),
    so that it paints the screen for the first time now."""
    session.run("xprop", "-root", "-f", WAKE_PROPERTY, "8s", "-set", WAKE_PROPERTY, "1")


def one_run(command_for, size, seconds, floor_program):
    """One client on a fresh server; `command_for(window)` gives its command
    for a window of the overlay's size."""
    width, height = size
    window = Box(0, 0, width, height - 50)
    command = command_for(window)
    with XSession(width, height) as session:
        wake_compositor(session)
        time.sleep(IDLE)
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


# The caches callgrind simulates, and the one request each client sends once
# a tick, by which the ticks are counted.
SMALL_CACHES = ["--I1=2048,2,64", "--D1=2048,2,64", "--LL=8192,2,64"]
TICK_REQUEST = "XCopyArea"
CALLGRIND_START = 120  # seconds a client under callgrind may take to start animating


def wait_until_animating(pid):
    """Waits until the program under callgrind is past its start (the logo's
    decode takes seconds there): a second in which it used under a fifth of
    a core."""
    deadline = time.monotonic() + CALLGRIND_START
    while time.monotonic() < deadline:
        before = cpu_seconds(pid)
        time.sleep(1)
        if cpu_seconds(pid) - before < 0.2:
            return
    raise RuntimeError("the program under callgrind did not settle into its animation")


def read_callgrind(path, tick_function=TICK_REQUEST):
    """The totals of a callgrind dump by event, and the calls made to the
    function called once a tick (by default the tick's request)."""
    events, totals, ticks = [], [], 0
    names = {}  # callgrind writes a function's name once, then its number
    calls_tick = False
    with open(path) as f:
        for line in f:
            if line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith("summary:"):
                totals = [int(n) for n in line.split()[1:]]
            elif line.startswith(("fn=", "cfn=")):
                number, _, name = line.partition("=")[2].strip().partition(" ")
                if name:
                    names[number] = name
                calls_tick = line.startswith("c") and names.get(number) == tick_function
            elif line.startswith("calls=") and calls_tick:
                ticks += int(line[6:].split()[0])
    return dict(zip(events, totals)), ticks


def callgrind_control(*args):
    subprocess.run(["callgrind_control", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def tick_costs(command_for, size, seconds):
    """One client under callgrind on a fresh server: per tick, its
    instructions and the first-level and last-level misses of its code and
    its data."""
    width, height = size
    window = Box(0, 0, width, height - 50)
    with XSession(width, height) as session, tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        program = session.start_program(["valgrind", "--tool=callgrind", "--cache-sim=yes",
                                         *SMALL_CACHES, f"--callgrind-out-file={out}",
                                         *command_for(window)])
        try:
            pid = str(program.process.pid)
            wait_until_animating(program.process.pid)
            callgrind_control("--zero", pid)
            time.sleep(seconds)
            callgrind_control("--dump=ticks", pid)
        finally:
            program.stop()
        dumps = [d for d in glob.glob(out + ".*") if re.fullmatch(r".*\.\d+", d)]
        if not dumps:
            raise RuntimeError("callgrind wrote no dump: " + program.error_output())
        totals, ticks = read_callgrind(max(dumps, key=os.path.getmtime))
    if ticks == 0:
        raise RuntimeError("no animation tick while callgrind counted")
    return {"ticks": ticks,
            "instructions": totals["Ir"] / ticks,
            "code lines L1": totals["I1mr"] / ticks,
            "data lines L1": (totals["D1mr"] + totals["D1mw"]) / ticks,
            "code lines LL": totals["ILmr"] / ticks,
            "data lines LL": (totals["DLmr"] + totals["DLmw"]) / ticks}


def report_tick_costs(size, costs, overlay="overlay"):
    print(f"one animation tick in user space, {size[0]}x{size[1]}, {overlay} "
          f"(callgrind, {costs[overlay]['ticks']} and {costs['minimal']['ticks']} ticks):")
    print(f"  {'':16} {'overlay':>8} {'minimal':>8} {'ratio':>6}")
    for key in list(costs[overlay])[1:]:
        value, minimal = costs[overlay][key], costs["minimal"][key]
        print(f"  {key:16} {value:8.0f} {minimal:8.0f} {value / minimal:6.2f}")


def target_of(key, ratio):
    target = TARGETS.get((key, ratio))
    return f"  (target at most {target})" if target is not None else ""


def report(size, seconds, rounds, overlay="overlay"):
    print(f"median of {len(rounds)} rounds, {size[0]}x{size[1]}, {seconds:g} s of animation, "
          f"{overlay}:")
    print(f"  {'':16} {'overlay':>8} {'minimal':>8} {'ratio':>6}  (range of the ratio)")
    for key in rounds[0][overlay]:
        value = statistics.median(r[overlay][key] for r in rounds)
        minimal = statistics.median(r["minimal"][key] for r in rounds)
        ratios = [r[overlay][key] / r["minimal"][key] for r in rounds if r["minimal"][key]]
        ratio = f"{statistics.median(ratios):6.2f}  ({min(ratios):.2f}-{max(ratios):.2f})" \
            if ratios else ""
        print(f"  {key:16} {value:8.2f} {minimal:8.2f} {ratio}"
              f"{target_of(key, False)}{target_of(key, True)}")


def report_pair(rounds):
    """The first overlay's figures as ratios of the other's, round by round."""
    print("  overlay / other, median of the rounds' ratios (range):")
    for key in rounds[0]["overlay"]:
        ratios = [r["overlay"][key] / r["other"][key] for r in rounds if r["other"][key]]
        if ratios:
            print(f"  {key:16} {statistics.median(ratios):6.2f}  "
                  f"({min(ratios):.2f}-{max(ratios):.2f})")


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
    parser.add_argument("--callgrind", action="store_true",
                        help="count one tick's instructions and cache misses instead "
                        "(--seconds of ticks, one round)")
    parser.add_argument("--compare", metavar="OTHER",
                        help="another build of the overlay to run in the same rounds")
    args = parser.parse_args()
    if args.runs < 1 or args.seconds <= 0:
        parser.error("--runs must be at least 1 and --seconds positive")
    if not os.access(args.program, os.X_OK):
        parser.error(f"{args.program} is not an executable; build it first")
    bench = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.program))),
                         "bench")
    floor_program = os.path.join(bench, "wakeup_floor")
    minimal = os.path.join(bench, "minimal_x11")
    for needed in (floor_program, minimal):
        if not os.access(needed, os.X_OK):
            parser.error(f"{needed} is not built; build the bench folder first")
    if args.compare and not os.access(args.compare, os.X_OK):
        parser.error(f"{args.compare} is not an executable; build it first")
    program = os.path.abspath(args.program)
    clients = {"minimal": lambda window: [minimal, str(window.w), str(window.h)],
               "overlay": lambda window: [program]}
    if args.compare:
        other = os.path.abspath(args.compare)
        clients["other"] = lambda window: [other]
    overlays = [name for name in clients if name != "minimal"]

    if args.callgrind:
        for size in args.size or SIZES:
            costs = {name: tick_costs(command, size, args.seconds)
                     for name, command in clients.items()}
            for name in overlays:
                report_tick_costs(size, costs, name)
        return
    for size in args.size or SIZES:
        rounds = []
        for i in range(args.runs):
            rounds.append({})
            # The overlays take turns at going first, after the minimal client.
            order = ["minimal"] + (overlays if i % 2 == 0 else overlays[::-1])
            for name in order:
                command = clients[name]
                run = one_run(command, size, args.seconds, floor_program)
                rounds[-1][name] = run
                print(f"{size[0]}x{size[1]} round {i + 1}, {name}: "
                      + ", ".join(f"{k} {v:.2f}" for k, v in run.items()), flush=True)
        for name in overlays:
            report(size, args.seconds, rounds, name)
        if args.compare:
            report_pair(rounds)


if __name__ == "__main__":
    main()
