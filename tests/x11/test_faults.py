"""What the program does when the X server is missing or goes away: one line
on stderr and exit code 1, at once, never a hang, a crash or a process left
behind, whenever the server goes: while the program starts, as its window
appears, in the middle of a fade or long after. And what it does when it is
started into a hostile process environment or the desktop turns against it:
closed standard descriptors, an X library that will not load, an authority
file that never ends, a server that never answers, its window destroyed by
another client, too little memory or too few descriptors, a broken font,
another process's shared memory."""

import ctypes
import os
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import harness
import harness.program
import harness.xlib
from harness import Box, OverlayLayout, XSession

# A hang shows as never ending; this bound only keeps a broken build from
# stalling the test run, it does not measure speed.
HANG_LIMIT = 5
# Losing the display must end the program promptly, not when some timer
# next fires: the overlay is gone from the screen, nothing is left to wait for.
LOSS_LIMIT = 1.0

LOST = "tessaril: lost the connection to the X server\n"
NO_COMPOSITOR = "tessaril: no compositing manager; the overlay is shown without transparency\n"


def free_display_number():
    for number in range(99, 200):
        if not (os.path.exists(f"/tmp/.X{number}-lock") or
                os.path.exists(f"/tmp/.X11-unix/X{number}")):
            return number
    raise RuntimeError("no free display number between 99 and 199")


def after_exec(seconds):
    def wait(program):
        time.sleep(seconds)
    return wait


def after_first_frame(seconds):
    def wait(program):
        program.window()  # mapped with the first frame
        time.sleep(seconds)
    return wait


# When the server goes, and whether the program may not have connected yet.
MOMENTS = [
    ("at exec", after_exec(0), True),
    ("2 ms after exec", after_exec(0.002), True),
    ("5 ms after exec", after_exec(0.005), True),
    ("10 ms after exec", after_exec(0.010), True),
    ("20 ms after exec", after_exec(0.020), True),
    ("as the window appears", after_first_frame(0), False),
    ("in mid-fade", after_first_frame(1.0), False),
    ("long after the first frame", after_first_frame(2.5), False),
]


class Faults(harness.ProgramTest):
    def test_lost_server_ends_the_program_with_1(self):
        for how in (signal.SIGKILL, signal.SIGTERM):
            for moment, wait, maybe_before_connecting in MOMENTS:
                with self.subTest(signal=how.name, moment=moment):
                    with XSession(1920, 1080) as session:
                        program = harness.start_marked(session, self.command)
                        wait(program)
                        compositor = session.compositor_process.poll()  # None: running
                        killed = time.monotonic()
                        session.kill_server(how)
                        left = max(0.0, LOSS_LIMIT - (time.monotonic() - killed))
                        harness.check_ended(program, 1, left)
                        print(f"{how.name} {moment}: ended "
                              f"{time.monotonic() - killed:.3f} s after the server")
                        expected = {LOST}
                        if maybe_before_connecting:
                            expected.add(harness.no_display(f'cannot open display "{session.name}"'))
                        self.assertIn(program.error_output(), expected,
                                      "not the program's one line about the display; xcompmgr "
                                      + ("ran" if compositor is None else f"had ended ({compositor})")
                                      + " when the server was killed")

    def test_missing_display_fails_at_once_with_1(self):
        """However far the fonts, read ahead on a thread from the start, have
        got: a font configuration that is a pipe nobody writes to is never
        read to its end."""
        with tempfile.TemporaryDirectory() as folder:
            never_read = os.path.join(folder, "fonts.conf")
            os.mkfifo(never_read)
            for fonts, env in (("the usual fonts", {}),
                               ("fonts never read", {"FONTCONFIG_FILE": never_read})):
                with self.subTest(fonts=fonts):
                    display = f":{free_display_number()}"
                    program = harness.Program(self.command,
                                              env=dict(os.environ, DISPLAY=display, **env))
                    try:
                        self.assertEqual(program.wait(HANG_LIMIT), 1)
                    finally:
                        program.stop()
                    self.assertEqual(program.error_output(),
                                     harness.no_display(f'cannot open display "{display}"'))


class HostileRun(harness.Program):
    """The program started with its own environment and a last step run in
    the child before exec (closing descriptors, setting limits)."""

    def __init__(self, command, session, env, before_exec=None, command_prefix=()):
        self.session = session
        self.command = [*command_prefix, *command]
        self.stderr = tempfile.TemporaryFile()
        self.mark = f"{os.getpid()}.hostile.{id(self)}"

        def prepare():
            harness.program._die_with_parent()
            if before_exec:
                before_exec()
        self.process = subprocess.Popen(
            self.command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self.stderr, preexec_fn=prepare,
            env=dict(env, **{harness.program.RUN_MARK: self.mark}))
        if session:
            session.programs.append(self)


def close_descriptors(*fds):
    def close():
        for fd in fds:
            os.close(fd)
    return close


def limit(which, value):
    return lambda: resource.setrlimit(which, (value, value))


def sanitized(command):
    """A sanitized build cannot run under these limits: AddressSanitizer
    reserves terabytes of address space, and the sanitizers' own checks
    open descriptors (a pipe to probe memory)."""
    with open(command[-1], "rb") as f:
        return b"__asan_init" in f.read()


def close_with_x(session, program, window=Box(0, 0, 1920, 1030), scale=1.0):
    session.click(*OverlayLayout(window, scale).button_centre())
    harness.check_ended(program, 0)


class HostileStart(harness.ProgramTest):
    """Started with a descriptor 0, 1 or 2 closed, the program opens /dev/null
    there first: otherwise the X connection takes the number and a line
    meant for stderr (here the one about the missing compositor) goes into
    the protocol stream, and libX11 aborts."""

    def test_closed_standard_descriptors_change_nothing(self):
        with XSession(1920, 1080, compositor=False) as session:
            for fds in [(2,), (0,), (1,), (0, 1, 2)]:
                with self.subTest(closed=fds):
                    program = HostileRun(self.command, session, session.env, close_descriptors(*fds))
                    try:
                        window = program.window()
                        self.assertEqual(session.geometry(window), (0, 0, 1920, 1030))
                        time.sleep(0.3)  # a corrupted stream fails at the next round trip
                        close_with_x(session, program)
                        if 2 not in fds:
                            self.assertEqual(program.error_output(), NO_COMPOSITOR)
                    finally:
                        program.stop()

    def test_connection_setup_is_bounded(self):
        """An authority file that is a device or a FIFO, or far too large, is
        refused before Xlib reads it; a server that accepts and never
        answers ends the program after 10 s. One line naming the display."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        fifo = os.path.join(folder, "fifo")
        os.mkfifo(fifo)
        large = os.path.join(folder, "large")
        with open(large, "wb") as f:
            f.truncate(2 << 20)
        with XSession(1920, 1080) as session:
            name = session.name
            refused = f'cannot open display "{name}": the authority file'
            cases = [
                ("/dev/zero", f'{refused} "/dev/zero" is not a regular file'),
                ("/dev/urandom", f'{refused} "/dev/urandom" is not a regular file'),
                (fifo, f'{refused} "{fifo}" is not a regular file'),
                (large, f'{refused} "{large}" is larger than 1 MB'),
            ]
            for authority, message in cases:
                with self.subTest(authority=authority):
                    program = HostileRun(self.command, session, dict(session.env, XAUTHORITY=authority))
                    harness.check_ended(program, 1, HANG_LIMIT)
                    self.assertEqual(program.error_output(), harness.no_display(message))

    def test_server_that_never_answers(self):
        number = self.claim_display_number()
        path = f"/tmp/.X11-unix/X{number}"
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        server = socket.socket(socket.AF_UNIX)
        server.bind(path)
        self.addCleanup(os.remove, path)
        self.addCleanup(server.close)
        server.listen(4)  # the kernel accepts; nothing ever answers
        program = HostileRun(self.command, None, dict(os.environ, DISPLAY=f":{number}"))
        try:
            started = time.monotonic()
            harness.check_ended(program, 1, 10 + HANG_LIMIT)
            print(f"gave up after {time.monotonic() - started:.1f} s")
        finally:
            program.stop()
        # Said from the alarm that ends the wait, which has no way back to
        # the choice of backend.
        self.assertEqual(program.error_output(), f'tessaril: cannot open display ":{number}": '
                                                 "the X server did not answer within 10 s\n")

    def claim_display_number(self):
        """A display number with a lock file of ours, as a server takes one:
        an Xvfb started meanwhile (by a test running beside this one) skips
        it instead of taking it over."""
        for _ in range(20):
            number = free_display_number()
            lock = f"/tmp/.X{number}-lock"
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            self.addCleanup(os.remove, lock)
            return number
        raise RuntimeError("no display number could be claimed")

    def test_shortages_are_named(self):
        """Too few descriptors or too little memory: the message says so, not
        "no font is installed" or "std::bad_alloc"."""
        if sanitized(self.command):
            self.skipTest("the sanitizers need address space and descriptors of their own")
        # Four descriptors: the three standard ones and the X connection.
        # (With three the dynamic loader fails before the program runs.)
        cases = [
            ("4 descriptors", limit(resource.RLIMIT_NOFILE, 4),
             "tessaril: cannot read the font configuration: no file descriptor is free "
             "(the limit is 4)\n"),
            # Xlib reads the whole resource database when it connects.
            ("48 MB of address space, a 64 MB resource database",
             limit(resource.RLIMIT_AS, 48 << 20), "tessaril: not enough memory\n"),
        ]
        for what, before_exec, message in cases:
            with self.subTest(what):
                with XSession(1920, 1080) as session:
                    if "resource database" in what:
                        set_resources(session.name, large_database(64 << 20))
                    program = HostileRun(self.command, session, session.env, before_exec)
                    harness.check_ended(program, 1, HANG_LIMIT)
                    self.assertEqual(program.error_output(), message)


def library_path(soname):
    """The file the dynamic loader maps for `soname` here."""
    ctypes.CDLL(soname)
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            if os.path.basename(path).startswith(soname):
                return path
    raise RuntimeError(f"{soname} is not mapped")


class BrokenLibraries(harness.ProgramTest):
    """The X libraries are loaded when the X11 backend is tried: one that will
    not load, or lacks a function, leaves X11 out with one line naming it,
    whether the override names X11 or X11 is tried after Wayland."""

    def test_library_that_will_not_load_is_named(self):
        not_elf = b"not a shared object at all\n" * 4
        with open(library_path("libXau.so.6"), "rb") as f:
            another_library = f.read()
        cases = [
            ("libX11.so.6", not_elf, "cannot load libX11.so.6: {}/libX11.so.6: invalid ELF header"),
            # Beneath libX11, which names it.
            ("libxcb.so.1", not_elf, "cannot load libX11.so.6: {}/libxcb.so.1: invalid ELF header"),
            ("libXrandr.so.2", another_library, "libXrandr.so.2 has no XRRFreeMonitors"),
            ("libxcb-shm.so.0", another_library, "libxcb-shm.so.0 has no xcb_shm_attach_fd_checked"),
        ]
        display = f":{free_display_number()}"  # never reached
        for soname, content, reason in cases:
            folder = tempfile.mkdtemp()
            self.addCleanup(shutil.rmtree, folder)
            with open(os.path.join(folder, soname), "wb") as f:
                f.write(content)
            reason = reason.format(folder)
            env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
            env.update(DISPLAY=display, LD_LIBRARY_PATH=folder)
            for forced, line in [
                (False, harness.no_display(reason)),
                (True, f"tessaril: no display to show the window on (x11: {reason})\n"),
            ]:
                with self.subTest(library=soname, forced=forced):
                    if forced:
                        env["TESSARIL_BACKEND"] = "x11"
                    program = HostileRun(self.command, None, env)
                    try:
                        harness.check_ended(program, 1, HANG_LIMIT)
                    finally:
                        program.stop()
                    self.assertEqual(program.error_output(), line)


def destroy_window(display_name, window):
    x = harness.xlib.XLIB.lib
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    display = harness.xlib.XLIB.open(display_name)
    x.XDestroyWindow(display, int(window))
    x.XCloseDisplay(display)


class WindowDestroyed(harness.ProgramTest):
    """Another client destroys the overlay's window: nothing is left to show
    or to press, so the program ends with 1 and one line, at once, while it
    waits, fades or is being pressed."""

    def test_destroyed_window_ends_the_program(self):
        with XSession(1920, 1080) as session:
            for moment in (0, 1.0, 2.5):
                with self.subTest(after=moment):
                    program = HostileRun(self.command, session, session.env)
                    try:
                        window = program.window()
                        time.sleep(moment)
                        destroyed = time.monotonic()
                        destroy_window(session.name, window)
                        harness.check_ended(program, 1, LOSS_LIMIT)
                        print(f"ended {time.monotonic() - destroyed:.3f} s after the destroy")
                    finally:
                        program.stop()
                    self.assertEqual(program.error_output(),
                                     "tessaril: the window was destroyed by another X client\n")


GOOD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def broken_font_config(folder):
    """A fontconfig file whose best match for the user-interface font is a
    copy of it with garbage outlines (its tables are intact, so fontconfig
    indexes it); the installed fonts come after it."""
    with open(GOOD_FONT, "rb") as f:
        font = bytearray(f.read())
    tables = int.from_bytes(font[4:6], "big")
    for entry in range(12, 12 + 16 * tables, 16):
        if font[entry:entry + 4] == b"glyf":
            offset = int.from_bytes(font[entry + 8:entry + 12], "big")
            length = int.from_bytes(font[entry + 12:entry + 16], "big")
            font[offset:offset + length] = b"\xff" * length
    os.makedirs(os.path.join(folder, "fonts"))
    with open(os.path.join(folder, "fonts", "DejaVuSans.ttf"), "wb") as f:
        f.write(font)
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w") as f:
        f.write(f"""<?xml version="1.0"?>
<fontconfig>
  <dir>{folder}/fonts</dir>
  <dir>/usr/share/fonts</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>{folder}/cache</cachedir>
</fontconfig>
""")
    return path


def set_resources(display_name, text):
    """RESOURCE_MANAGER as xrdb would set it, without xrdb's own parse,
    which takes minutes for a database of megabytes; in pieces, as one
    request can carry at most 16 MB."""
    x = harness.xlib.XLIB.lib
    display = harness.xlib.XLIB.open(display_name)
    root = x.XRootWindow(display, x.XDefaultScreen(display))
    data = text.encode()
    piece = 8 << 20
    for start in range(0, len(data), piece):
        chunk = data[start:start + piece]
        mode = 0 if start == 0 else 2  # PropModeReplace, then PropModeAppend
        x.XChangeProperty(display, root, 23, 31, 8, mode, chunk, len(chunk))  # RESOURCE_MANAGER
    x.XCloseDisplay(display)


def large_database(size):
    lines, total = [], 0
    while total < size:
        line = f"filler{len(lines)}.widget{len(lines) % 97}.resource: value {len(lines)}\n"
        lines.append(line)
        total += len(line)
    return "".join(lines)


class HostileDesktop(harness.ProgramTest):
    def test_broken_best_font_falls_back_to_the_next(self):
        if not os.path.exists(GOOD_FONT):
            self.skipTest(f"{GOOD_FONT} is not installed (scripts/install-deps.sh)")
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        config = broken_font_config(folder)
        with XSession(1920, 1080) as session:
            program = HostileRun(self.command, session, dict(session.env, FONTCONFIG_FILE=config))
            try:
                program.window()
                shot = session.screenshot(keep_as="broken-font.png")
                layout = OverlayLayout(Box(0, 0, 1920, 1030), 1.0)
                # The caption is drawn: white ink in its box.
                ink = [p for _, _, p in shot.pixels(layout.caption) if min(p) > 200]
                self.assertTrue(ink, "no caption drawn")
                close_with_x(session, program)
            finally:
                program.stop()
            self.assertEqual(program.error_output(), "")

    def test_large_resource_database(self):
        """Ten megabytes of resources, Xft.dpi last: read once and only for
        the lines that can set it, so the window is not held back (a full
        parse took a minute) and the scale is still honoured."""
        with XSession(1920, 1080) as session:
            set_resources(session.name, large_database(10_000_000) + "Xft.dpi:\t192\n")
            started = time.monotonic()
            program = HostileRun(self.command, session, session.env)
            try:
                window = program.window()
                print(f"window after {time.monotonic() - started:.2f} s")
                self.assertEqual(session.geometry(window), (0, 0, 1920, 980))
                close_with_x(session, program, Box(0, 0, 1920, 980), 2.0)
            finally:
                program.stop()
            self.assertEqual(program.error_output(), "")


# Run before the server, in the IPC namespace made for it: another process's
# segment, 1 MB of opaque green, as id 0 there.
MAKE_FOREIGN_SEGMENT = """
import ctypes
libc = ctypes.CDLL(None, use_errno=True)
libc.shmat.restype = ctypes.c_void_p
size = 1 << 20
shmid = libc.shmget(0, size, 0o1000 | 0o666)
ctypes.memmove(libc.shmat(shmid, None, 0), bytes.fromhex("00ff00ff") * (size // 4), size)
assert shmid == 0, shmid
"""


def unshare_permitted():
    return shutil.which("unshare") and subprocess.run(
        ["unshare", "--ipc", "true"], capture_output=True).returncode == 0


class ForeignSharedMemory(harness.ProgramTest):
    """A client in an IPC namespace of its own (a container sharing the
    host's X socket): a segment id it gets can name a different segment on
    the server's side. Memory passed by descriptor cannot."""

    def test_server_reads_only_our_memory(self):
        if not unshare_permitted():
            self.skipTest("unshare --ipc is not permitted here")
        server_in_own_namespace = ("unshare", "--ipc", "sh", "-c",
                                   f"python3 -c '{MAKE_FOREIGN_SEGMENT}' && exec \"$0\" \"$@\"")
        with XSession(1920, 1080, server_prefix=server_in_own_namespace) as session:
            program = HostileRun(self.command, session, session.env, command_prefix=("unshare", "--ipc"))
            try:
                program.window()
                time.sleep(0.5)  # animation ticks, each through shared memory where it can
                shot = session.screenshot(keep_as="foreign-memory.png")
                logo = OverlayLayout(Box(0, 0, 1920, 1030), 1.0).logo
                green = [(x, y) for x, y, (r, g, b) in shot.pixels(logo, 4)
                         if g > 200 and r < 60 and b < 60]
                self.assertEqual(green, [], "the other process's memory is on screen")
                close_with_x(session, program)
            finally:
                program.stop()


WINDOW = Box(0, 0, 1920, 1030)
SILENT_BUS = "tessaril: the accessibility bus did not answer within 5 s; going on without it\n"
FAKE_A11Y_BUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tools",
                             "silent_a11y_bus.py")


def silent_socket(test, folder):
    """The address of a socket that takes connections and never answers."""
    path = os.path.join(folder, "silent")
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.listen(64)  # the kernel accepts; nothing ever reads
    test.addCleanup(server.close)
    return f"unix:path={path}"


def session_bus(test):
    """A private session bus; its address."""
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE, text=True)

    def stop():
        daemon.send_signal(signal.SIGCONT)
        daemon.kill()
        daemon.wait()
        daemon.stdout.close()
    test.addCleanup(stop)
    return daemon, daemon.stdout.readline().strip()


def fake_a11y_bus(test, address, *args):
    """An org.a11y.Bus on the session bus at `address` that says accessibility
    is on (tools/silent_a11y_bus.py)."""
    service = subprocess.Popen([sys.executable, FAKE_A11Y_BUS, *args], stdout=subprocess.PIPE,
                               text=True, env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address))
    test.addCleanup(service.stdout.close)
    test.addCleanup(service.wait)
    test.addCleanup(service.kill)
    test.assertEqual(service.stdout.readline(), "ready\n")


# Each makes a bus that never answers at one step of starting accessibility
# (on the root window, or the session's through the environment returned).
def root_names_a_silent_bus(test, session, folder):
    session.run("xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS",
                silent_socket(test, folder))
    return {}


def stopped_session_bus(test, session, folder):
    daemon, address = session_bus(test)
    daemon.send_signal(signal.SIGSTOP)
    return {"DBUS_SESSION_BUS_ADDRESS": address}


def get_address_never_answers(test, session, folder):
    _, address = session_bus(test)
    fake_a11y_bus(test, address)
    return {"DBUS_SESSION_BUS_ADDRESS": address}


def get_address_names_a_silent_bus(test, session, folder):
    _, address = session_bus(test)
    fake_a11y_bus(test, address, "--address", silent_socket(test, folder))
    return {"DBUS_SESSION_BUS_ADDRESS": address}


SILENT_BUSES = [root_names_a_silent_bus, stopped_session_bus, get_address_never_answers,
                get_address_names_a_silent_bus]


def check_animating(test, session, seconds):
    """The logo goes on fading: its middle row changes through `seconds`."""
    logo = OverlayLayout(WINDOW, 1.0).logo
    points = [(logo.x + logo.w * i // 6, logo.y + logo.h // 2) for i in range(1, 6)]
    pixels = harness.RootPixels(session.name)
    seen = set()
    try:
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            seen.add(tuple(pixels(*point) for point in points))
            time.sleep(0.1)
    finally:
        pixels.close()
    test.assertGreater(len(seen), 3, "the logo stopped fading")


class HostileAccessibility(harness.ProgramTest):
    """Accessibility is started off the event loop: a bus that never answers
    (at connecting, registering or the first calls) leaves the fade and "X"
    working throughout, and after 5 s one line says the program goes on
    without it. A module cut short is refused before it is mapped."""

    def test_silent_bus_stalls_nothing(self):
        for make_bus in SILENT_BUSES:
            with self.subTest(bus=make_bus.__name__):
                folder = tempfile.mkdtemp()
                self.addCleanup(shutil.rmtree, folder)
                with XSession(1920, 1080) as session:
                    env = {k: v for k, v in session.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
                    env.update(make_bus(self, session, folder))
                    # "X" while the bus is being waited for...
                    program = HostileRun(self.command, session, env)
                    program.window()
                    check_animating(self, session, 2)
                    close_with_x(session, program)
                    self.assertEqual(program.error_output(), "")
                    # ...and once the wait is over.
                    program = HostileRun(self.command, session, env)
                    program.window()
                    harness.wait_for("the line about the bus",
                                     lambda: program.error_output() == SILENT_BUS, 10)
                    check_animating(self, session, 1.5)
                    close_with_x(session, program)
                    self.assertEqual(program.error_output(), SILENT_BUS)

    def test_module_cut_short_is_refused(self):
        module = os.path.join(os.path.dirname(self.command[-1]), "tessaril-atspi.so")
        with open(module, "rb") as f:
            whole = f.read()
        with XSession(1920, 1080) as session:
            session.run("xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS",
                        "unix:path=/nonexistent")
            for size in [1000, 4096, 20000, 40000]:
                with self.subTest(size=size):
                    folder = tempfile.mkdtemp()
                    self.addCleanup(shutil.rmtree, folder)
                    shutil.copy(self.command[-1], folder)
                    with open(os.path.join(folder, "tessaril-atspi.so"), "wb") as f:
                        f.write(whole[:size])
                    command = [*self.command[:-1], os.path.join(folder, os.path.basename(self.command[-1]))]
                    program = HostileRun(command, session, session.env)
                    program.window()
                    harness.wait_for("the line about the module",
                                     lambda: program.error_output() != "", 5)
                    close_with_x(session, program)
                    lines = program.error_output().splitlines()
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn(f"tessaril-atspi.so: cut short: {size} bytes", lines[0])

if __name__ == "__main__":
    harness.main()
