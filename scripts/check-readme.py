#!/usr/bin/python3
"""Runs the command blocks of the README's Building and Tests sections as a
new user would: in order, each as one bash script, in a fresh clone of HEAD
in a temporary folder. Exits 1 at the first block that fails.

A block is a run of lines indented by four spaces after a blank line. One
whose last line of text before it is a comment "<!-- slow: why -->" is skipped with
--quick (CI: those are the whole suite, which CI runs anyway, and the long
runs). `DESTDIR` points into the temporary folder, so an install stays there.

Usage: scripts/check-readme.py [--quick] [--keep]   (--keep: leave the clone)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
SECTIONS = ("Building", "Tests")
SLOW = re.compile(r"^<!-- slow: (.*) -->$")


def section(readme, title):
    match = re.search(rf"^## {title}\n(.*?)(?=^## |\Z)", readme, re.S | re.M)
    if not match:
        sys.exit(f"check-readme: the README has no section '{title}'")
    return match.group(1)


def blocks(text):
    """(command, why it is slow or None) for each command block, in order."""
    found, lines, last, previous = [], [], "", ""
    for line in text.splitlines() + [""]:
        if line.startswith("    ") and (lines or previous == ""):
            lines.append(line[4:])
            previous = line
            continue
        if lines:
            marker = SLOW.match(last)
            found.append(("\n".join(lines), marker.group(1) if marker else None))
            lines, last = [], ""
        if line:
            last = line
        previous = line
    return found


def main(argv):
    quick = "--quick" in argv
    keep = "--keep" in argv
    readme = (REPO / "README.md").read_text()
    commands = [block for title in SECTIONS for block in blocks(section(readme, title))]
    if not commands:
        sys.exit("check-readme: no command blocks found")
    # Inside the repository's build area (ignored by git), so that a
    # compiler cache based there sees the clone's files at the same paths,
    # relative to its build folders, as the repository's own.
    (REPO / "build-readme").mkdir(exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="clone-", dir=REPO / "build-readme"))
    clone = work / "clone"
    head = subprocess.run(["git", "-C", str(REPO), "rev-parse", "HEAD"], check=True,
                          capture_output=True, text=True).stdout.strip()
    subprocess.run(["git", "clone", "--quiet", "--no-checkout", str(REPO), str(clone)], check=True)
    subprocess.run(["git", "-C", str(clone), "checkout", "--quiet", "--detach", head], check=True)
    environment = dict(os.environ, DESTDIR=str(work / "installed"),
                       CMAKE_BUILD_PARALLEL_LEVEL=str(min(4, os.cpu_count() or 1)))
    status = 0
    for command, slow in commands:
        if slow and quick:
            print(f"skipped ({slow}): {command}", flush=True)
            continue
        print(f"running: {command}", flush=True)
        result = subprocess.run(["bash", "-euo", "pipefail", "-c", command], cwd=clone,
                                env=environment)
        if result.returncode != 0:
            print(f"check-readme: FAILED with exit code {result.returncode}: {command}")
            status = 1
            break
    if keep:
        print(f"the clone is in {clone}")
    else:
        shutil.rmtree(work)
    if status == 0:
        print(f"check-readme: every block ran at {head[:7]}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
