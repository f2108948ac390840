"""Runs one command on a private Xvfb of its own and exits with its status:
python3 -m harness.in_xvfb COMMAND [ARG]...

For test programs that need a display and nothing else. The server takes a
free display number itself (-displayfd), so any number of these run side by
side; a wrapper that guesses a free number and then starts the server races
its neighbours, and a loser ends up on another test's server."""

import subprocess
import sys

from .xsession import XSession


def main(command):
    if not command:
        sys.exit("usage: python3 -m harness.in_xvfb COMMAND [ARG]...")
    with XSession(640, 480, compositor=False) as session:
        return subprocess.run(command, env=session.env).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
