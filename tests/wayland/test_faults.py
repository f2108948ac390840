"""Faults and the choice of backend. The compositor killed while the overlay
runs ends it with one line and exit 1, leaving nothing behind. A
WAYLAND_DISPLAY that does not connect, or a compositor without layer shell
beside a reachable X server, leaves the window to the X11 backend, which
can put it at the origin; with neither there, one line names what was tried.
A Wayland library that cannot be loaded, or lacks a function the backend
calls, leaves the backend out the same way, naming the library."""

import ctypes
import os
import shutil
import tempfile

import harness
from harness import XSession
from harness.wayland_session import SwaySession, WestonSession

from overlay_shots import overlay_box, wait_for_first_frame


def installed_library(soname):
    """The file `soname` loads from on this machine."""
    ctypes.CDLL(soname)
    with open("/proc/self/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/" in line}
    return next(p for p in paths if os.path.basename(p).startswith(soname))


def wayland_libraries_of(pid):
    with open(f"/proc/{pid}/maps") as maps:
        files = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
    return {f for f in files if f.startswith(("libwayland-", "libxkbcommon."))}


class Faults(harness.ProgramTest):
    def test_compositor_killed_ends_with_1(self):
        with SwaySession(1920, 1080) as session:
            program = harness.start_marked(session, self.command)
            wait_for_first_frame(session, overlay_box(session))
            session.kill_compositor()
            harness.check_ended(program, 1)
            lines = program.error_output().strip().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("Wayland compositor closed the connection", lines[0])

    def check_x11_serves(self, wayland_env):
        """X11 serves, with none of the Wayland backend's libraries mapped."""
        with XSession(1920, 1080) as x:
            env = dict(wayland_env, DISPLAY=x.name)
            program = x.start_program(self.command, env=env)
            window = program.window()
            self.assertEqual(x.geometry(window), (0, 0, 1920, 1030))
            self.assertEqual(program.error_output(), "")
            self.assertEqual(wayland_libraries_of(program.process.pid), set())

    def test_x11_session_loads_no_wayland_library(self):
        self.check_x11_serves({k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"})

    def test_wayland_display_that_does_not_connect_falls_through_to_x11(self):
        with SwaySession(640, 480) as session:
            self.check_x11_serves(dict(session.env, WAYLAND_DISPLAY="no-such-socket"))

    def test_compositor_without_layer_shell_falls_through_to_x11(self):
        with WestonSession(640, 480) as session:
            self.check_x11_serves(session.env)

    def test_no_display_at_all_ends_with_1(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["WAYLAND_DISPLAY"] = "no-such-socket"
        env["XDG_RUNTIME_DIR"] = "/nonexistent"
        program = harness.Program(self.command, env=env)
        try:
            self.assertEqual(program.wait(), 1)
            lines = program.error_output().strip().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("wayland: cannot connect", lines[0])
            self.assertIn("x11: DISPLAY is not set", lines[0])
        finally:
            program.stop()

    def test_a_wayland_library_that_cannot_be_loaded_leaves_the_backend_out(self):
        """Each case puts a file under a library's soname in a folder of
        LD_LIBRARY_PATH: asked for by name, the backend ends with one line
        and exit 1; left to choose, the program runs on X11."""
        cases = [  # soname, what the file is, what the line says
            ("libwayland-client.so.0", None, ["cannot load", "libwayland-client.so.0"]),
            (
                "libwayland-client.so.0",
                installed_library("libxkbcommon.so.0"),
                ["libwayland-client.so.0 has no wl_display_connect"],
            ),
            (
                "libxkbcommon.so.0",
                installed_library("libwayland-client.so.0"),
                ["libxkbcommon.so.0 has no xkb_context_new"],
            ),
        ]
        for soname, source, said in cases:
            with self.subTest(soname=soname, file=source), tempfile.TemporaryDirectory() as folder:
                if source:
                    shutil.copy(source, os.path.join(folder, soname))
                else:
                    with open(os.path.join(folder, soname), "wb") as junk:
                        junk.write(b"not a library")
                env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
                env.update(LD_LIBRARY_PATH=folder, WAYLAND_DISPLAY="wayland-unused")
                program = harness.Program(self.command, env=dict(env, TESSARIL_BACKEND="wayland"))
                try:
                    self.assertEqual(program.wait(), 1)
                    lines = program.error_output().strip().splitlines()
                    self.assertEqual(len(lines), 1, lines)
                    for words in said:
                        self.assertIn(words, lines[0])
                finally:
                    program.stop()
                self.check_x11_serves(env)


if __name__ == "__main__":
    harness.main()
