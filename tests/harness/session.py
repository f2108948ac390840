"""What every display session of the end-to-end tests shares: the
processes it starts (each stopped when the session ends, whether the test
passed or not), commands run in its environment, the program under test,
and screenshots kept in a folder of artifacts."""

import os
import subprocess

from .program import Program, start
from .waiting import EXIT_TIMEOUT


class Session:
    """A subclass sets ARTIFACTS (the default folder's name), defines `env`
    (the program's environment), `_start()` and `_screenshot()`."""

    program_class = Program

    def __init__(self, artifacts=None):
        self.artifacts = artifacts or os.path.join(os.getcwd(), self.ARTIFACTS)
        self.processes = []
        self.programs = []

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def spawn(self, *command, env=None, **options):
        process = start(command, env=env or self.env, **options)
        self.processes.append(process)
        return process

    def run(self, *command, check=True, env=None):
        result = subprocess.run(command, env=env or self.env, capture_output=True, text=True,
                                timeout=EXIT_TIMEOUT)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    def start_program(self, command, *args, env=None):
        """Starts `command` (the program under test, with any prefix) with
        `args` in this session; it is stopped when the session ends."""
        program = self.program_class(command, args, env or self.env, session=self)
        self.programs.append(program)
        return program

    def screenshot(self, keep_as=None):
        """The screen now; kept as `keep_as` in the artifacts if named."""
        shot = self._screenshot()
        if keep_as:
            os.makedirs(self.artifacts, exist_ok=True)
            shot.save_png(os.path.join(self.artifacts, keep_as))
        return shot

    def close(self):
        for program in self.programs:
            program.stop()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
