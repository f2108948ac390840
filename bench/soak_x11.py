#!/usr/bin/python3
"""Runs the X11 overlay on Xvfb with xcompmgr at 1920x1080 for a long while.

Samples the program's resident memory (VmRSS), open descriptors and CPU every
10 s, prints them as a table, compares the values after the first fade
(t = 3 s from the first frame) with the last ones and says whether they
stayed flat (RSS within +512 KiB, the same descriptors). Then presses "X" and
checks that the program ends with 0.

With --valgrind the program runs under memcheck instead, for a shorter time,
and the script reports whether memcheck found a definite leak or an error,
with memcheck's summary lines and the stack of each definite leak.

Usage: PYTHONPATH=tests bench/soak_x11.py [PATH-TO-TESSARIL] [--seconds S] [--valgrind]
(from the repository's root: the harness package is in tests/). The default
program is build-run/app/tessaril (scripts/run-overlay.sh builds it).
Exits 0 when everything held, 1 when something did not.
"""

import argparse
import os
import re
import sys
import time

import harness
from harness import ROOT_COLOUR, Box, OverlayLayout, XSession, expected_dim
from x11_bench import cpu_seconds

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

WINDOW = Box(0, 0, 1920, 1030)
INTERVAL = 10.0
FIRST_SAMPLE = 3.0  # seconds after the first frame: the first fade is over
RSS_SLACK_KIB = 512
VALGRIND_OPTIONS = ["--leak-check=full", "--errors-for-leak-kinds=definite",
                    "--error-exitcode=99"]
# Under memcheck everything runs many times slower, the leak check at exit too.
VALGRIND_STARTUP = 300
VALGRIND_EXIT = 300


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS in /proc/PID/status")


def open_descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def wait_for_first_frame(session, program, timeout):
    """Waits until the composited screen shows the dimmed root under the
    window; returns the moment it did."""
    pixel = harness.RootPixels(session.name)
    probe = (WINDOW.x + WINDOW.w // 4, WINDOW.y + 4)

    def shown():
        if program.process.poll() is not None:
            raise RuntimeError(f"the program ended with {program.process.returncode} "
                               f"before its first frame:\n{program.error_output()}")
        return pixel(*probe) == expected_dim(ROOT_COLOUR)
    try:
        harness.wait_for("the first frame on screen", shown, timeout=timeout, interval=0.1)
        return time.monotonic()
    finally:
        pixel.close()


def sample_times(seconds):
    times = [FIRST_SAMPLE]
    t = INTERVAL
    while t < seconds:
        times.append(t)
        t += INTERVAL
    return times + [seconds]


def soak(program, first_frame, seconds):
    """Samples the running program; returns the rows of the table."""
    pid = program.process.pid
    rows = []
    last_t, last_cpu = 0.0, cpu_seconds(pid)
    print(f"{'t s':>6} {'RSS KiB':>9} {'fds':>4} {'CPU %':>6}", flush=True)
    for t in sample_times(seconds):
        time.sleep(max(0.0, first_frame + t - time.monotonic()))
        if program.process.poll() is not None:
            raise RuntimeError(f"the program ended with {program.process.returncode} "
                               f"at t = {t:g} s:\n{program.error_output()}")
        cpu = cpu_seconds(pid)
        row = (t, resident_kib(pid), open_descriptors(pid), (cpu - last_cpu) / (t - last_t) * 100)
        last_t, last_cpu = t, cpu
        rows.append(row)
        print(f"{row[0]:6g} {row[1]:9d} {row[2]:4d} {row[3]:6.1f}", flush=True)
    return rows


def stayed_flat(rows):
    first, last = rows[0], rows[-1]
    grown = last[1] - first[1]
    print(f"after the first fade (t = {first[0]:g} s): RSS {first[1]} KiB, {first[2]} fds")
    print(f"at the end (t = {last[0]:g} s): RSS {last[1]} KiB, {last[2]} fds")
    flat = grown <= RSS_SLACK_KIB and last[2] == first[2]
    print(f"RSS {grown:+d} KiB, fds {last[2] - first[2]:+d}: "
          + ("flat" if flat else f"NOT flat (allowed: RSS +{RSS_SLACK_KIB} KiB, fds +0)"))
    return flat


def memcheck_report(output):
    """Prints memcheck's summary and each definite leak's record; returns
    whether memcheck found nothing to complain about."""
    lines = output.splitlines()
    summary = [line for line in lines if re.search(
        r"ERROR SUMMARY|LEAK SUMMARY|in use at exit|total heap usage|definitely lost|"
        r"indirectly lost|possibly lost|still reachable|suppressed:", line)]
    print("memcheck:")
    print("\n".join(summary) if summary else "  (no summary found: did memcheck run?)")
    for record in leak_records(lines):
        print("\n".join(record))
    errors = re.search(r"ERROR SUMMARY: (\d+) errors", output)
    return bool(errors) and errors.group(1) == "0"


def leak_records(lines):
    """The blocks memcheck prints for definite leaks, each up to its blank line."""
    records, record = [], None
    for line in lines:
        if record is not None:
            if re.fullmatch(r"==\d+==\s*", line):
                records.append(record)
                record = None
            else:
                record.append(line)
        elif "definitely lost in loss record" in line:
            record = [line]
    return records + ([record] if record else [])


def command(path, valgrind):
    """The program's command line, under memcheck if asked."""
    return ["valgrind", *VALGRIND_OPTIONS, path] if valgrind else [path]


def run(args):
    with XSession(*args.screen) as session:
        program = session.start_program(command(args.program, args.valgrind))
        started = time.monotonic()
        first_frame = wait_for_first_frame(
            session, program, VALGRIND_STARTUP if args.valgrind else harness.STARTUP_TIMEOUT)
        print(f"first frame {first_frame - started:.2f} s after exec; "
              f"soaking for {args.seconds:g} s", flush=True)
        rows = soak(program, first_frame, args.seconds)
        if args.valgrind:
            print("(under memcheck RSS counts memcheck's own memory too: not judged)")
        flat = args.valgrind or stayed_flat(rows)
        session.click(*OverlayLayout(WINDOW, 1.0).button_centre())
        status = program.wait(VALGRIND_EXIT if args.valgrind else harness.EXIT_TIMEOUT)
        print(f'exit code after "X": {status}')
        clean = memcheck_report(program.error_output()) if args.valgrind else True
        if args.valgrind:
            print("memcheck: " + ("no errors, no definite leak" if clean and status == 0
                                  else "found a definite leak or an error"))
        elif program.error_output():
            print("stderr:\n" + program.error_output().rstrip())
        return flat and clean and status == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(ROOT, "build-run", "app", "tessaril"))
    parser.add_argument("--seconds", type=float,
                        help="how long to run after the first frame (default 600, 60 with "
                             "--valgrind)")
    parser.add_argument("--valgrind", action="store_true", help="run under memcheck")
    args = parser.parse_args()
    args.seconds = args.seconds or (60.0 if args.valgrind else 600.0)
    args.screen = (1920, 1080)
    if args.seconds < FIRST_SAMPLE:
        parser.error(f"--seconds must be at least {FIRST_SAMPLE:g}")
    if not os.access(args.program, os.X_OK):
        parser.error(f"{args.program} is not an executable; build it first")
    if args.valgrind:
        harness.require_tools("valgrind")
    args.program = os.path.abspath(args.program)
    sys.exit(0 if run(args) else 1)


if __name__ == "__main__":
    main()
