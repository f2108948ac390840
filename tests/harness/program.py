"""The program under test as a process: started from its command (with any
prefix such as wine or valgrind already in it), watched, and stopped."""

import ctypes
import itertools
import os
import signal
import subprocess
import tempfile

from .waiting import EXIT_TIMEOUT, TimedOut, wait_for

LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # Even a harness killed outright (a CTest timeout) leaves no X server
    # behind: the kernel ends each child when the harness goes.
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def no_display(x11_reason):
    """The program's one line when no backend could show its window, on a
    Linux machine with no Wayland compositor named (as in XSession's
    environment), where X11 was the one to connect to."""
    return ("tessaril: no display to show the window on "
            f"(wayland: WAYLAND_DISPLAY is not set; x11: {x11_reason})\n")


def start(command, stderr=subprocess.DEVNULL, **options):
    return subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=stderr, preexec_fn=_die_with_parent, **options)


class Program:
    """One run of `command` with `args`, in `session` if it has one (the
    window is looked for there)."""

    def __init__(self, command, args=(), env=None, session=None):
        self.session = session
        self.command = list(command)
        self.stderr = tempfile.TemporaryFile()
        self.process = start([*self.command, *args], env=env, stderr=self.stderr)

    def wait(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimedOut(f"the program did not end within {timeout} s") from None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if not self.stderr.closed:
            self.output = self.error_output()
            self.stderr.close()

    def error_output(self):
        if self.stderr.closed:
            return self.output
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def window(self):
        """Waits for the overlay's window to be mapped and returns its id.
        On a time-out it says what was last seen, and which of the session's
        own processes (a window manager, say) had ended by then."""
        seen = ["no window of the overlay's class"]

        def find():
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with {self.process.returncode} "
                                     f"before showing its window: {self.error_output()}")
            found = self.session.run("xdotool", "search", "--classname", "^tessaril$",
                                     check=False).split()
            if not found:
                return None
            seen[0] = f"window {hex(int(found[0]))} not viewable"
            return found[0] if self.session.viewable(found[0]) else None
        try:
            return wait_for("the overlay window to be mapped", find)
        except TimedOut as timed_out:
            ended = [f"{p.args[0]} (exit {p.returncode})" for p in self.session.processes
                     if p.poll() is not None]
            raise TimedOut(f"{timed_out}; last seen: {seen[0]}; ended: "
                           f"{', '.join(ended) or 'none'}") from None


# Every process a run of the program starts inherits this mark in its
# environment, wherever it is reparented to, so whatever the run leaves
# behind can be found once the program has ended.
RUN_MARK = "TESSARIL_TEST_RUN"
_run_numbers = itertools.count()


def start_marked(session, command, *args, env=None):
    """Starts `command` in `session` (in `env`, by default the session's)
    with a mark of its own."""
    mark = f"{os.getpid()}.{next(_run_numbers)}"
    program = session.start_program(command, *args,
                                    env=dict(env or session.env, **{RUN_MARK: mark}))
    program.mark = mark
    return program


def processes_marked(mark):
    """The pids and command lines of the live processes that carry `mark`."""
    needle = f"\0{RUN_MARK}={mark}\0".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in b"\0" + f.read():
                    with open(f"/proc/{entry}/cmdline", "rb") as c:
                        found.append((int(entry), c.read().replace(b"\0", b" ").decode(
                            errors="replace").strip()))
        except OSError:
            pass  # ended while we looked, or a kernel thread
    return found


def check_ended(program, code, timeout=EXIT_TIMEOUT):
    """Waits for a program started by start_marked to end, and checks that
    it exited by itself with `code` (a fatal signal, a core dump, is not an
    exit) and that neither it nor anything it started is still there."""
    status = program.wait(timeout)
    if status < 0:
        raise AssertionError(f"the program was killed by {signal.Signals(-status).name} "
                             f"instead of exiting with {code}: {program.error_output()}")
    if status != code:
        raise AssertionError(f"the program exited with {status}, not {code}: "
                             f"{program.error_output()}")
    left = processes_marked(program.mark)
    if left:
        raise AssertionError(f"the program left processes behind: {left}")
