"""Running a test script against the program named on its command line.

A script's test cases derive from ProgramTest and start the program with
self.command; main() builds that command from the script's first argument
(after a prefix such as wine) and hands it to every test it runs."""

import os
import sys
import unittest

from .waiting import require_tools


class ProgramTest(unittest.TestCase):
    """A test of the program under test."""

    _command = None

    @property
    def command(self):
        """The command that starts the program, as a list."""
        if self._command is None:
            raise RuntimeError("no program to test: run the script through harness.main")
        return list(self._command)


def _each_test(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from _each_test(test)
        else:
            yield test


class _TestRun(unittest.TestProgram):
    def __init__(self, command, **options):
        self.program_command = command
        super().__init__(**options)

    def createTests(self, *args, **kwargs):
        super().createTests(*args, **kwargs)
        for test in _each_test(self.test):
            test._command = self.program_command


def main(what="PATH-TO-TESSARIL", prefix=(), tools=()):
    """Runs the calling script's tests on the executable named first on the
    command line, started through `prefix`; the rest of the command line
    goes to unittest."""
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} {what} [unittest options]")
    require_tools(*prefix[:1], *tools)
    command = (*prefix, os.path.abspath(sys.argv[1]))
    _TestRun(command, module="__main__", argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
