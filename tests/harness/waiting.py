"""Bounded waits that say what they were waiting for when they give up."""

import shutil
import time

STARTUP_TIMEOUT = 15
EXIT_TIMEOUT = 10


class TimedOut(AssertionError):
    pass


def wait_for(what, check, timeout=STARTUP_TIMEOUT, interval=0.05):
    """Calls check() until it returns something true and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimedOut(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise RuntimeError(
            f"missing {', '.join(missing)}: run scripts/install-deps.sh first")
