"""The tests' scripted Wayland compositor (tests/wayland/tools/scripted_compositor)
as a session: started with a case's options in a private runtime folder, its
log read as it comes (one event a line: a kind, then key=value words), and
its commands sent a line at a time, each returning once the compositor has
done it. Every wait is bounded and says what it was waiting for."""

import os
import subprocess
import threading

from .program import _die_with_parent
from .waiting import wait_for
from .wayland_session import SOCKET, WaylandSession


def parse(line):
    """'commit role=layer size=0x1030' -> {'kind': 'commit', 'role': 'layer', 'size': '0x1030'}"""
    kind, *words = line.split(" ")
    event = {"kind": kind}
    for word in words:
        key, _, value = word.partition("=")
        event[key] = value
    return event


def size(text):
    """'1920x1030' -> (1920, 1030)"""
    width, height = text.split("x")
    return int(width), int(height)


class ScriptedCompositor(WaylandSession):
    """The compositor with `options` (its command-line options); the program
    started in it connects to it and to nothing else."""

    def __init__(self, *options, tool=None):
        super().__init__(0, 0, 1, None)  # the outputs are the options'
        self.options = options
        self.tool = tool or os.environ["TESSARIL_SCRIPTED_COMPOSITOR"]
        self.reader = None
        self.lines = []
        self.lock = threading.Lock()

    def _start(self):
        self._make_runtime_dir()
        self.compositor = subprocess.Popen(
            [self.tool, "--socket", SOCKET, *self.options], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, preexec_fn=_die_with_parent,
            env=self._compositor_env())
        self.processes.append(self.compositor)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.wait_event("ready", what="the scripted compositor to listen")

    def _read(self):
        for line in self.compositor.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def events(self, kind, start=0, **wanted):
        """The events of `kind` logged from line `start` on, with the words
        in `wanted` (role="layer"); each has its line's number as "line"."""
        with self.lock:
            lines = self.lines[start:]
        found = (dict(parse(line), line=start + i) for i, line in enumerate(lines))
        return [e for e in found if e["kind"] == kind
                and all(e.get(k) == v for k, v in wanted.items())]

    def mark(self):
        """Where the log is now, for events(start=...)."""
        with self.lock:
            return len(self.lines)

    def wait_event(self, kind, what=None, start=0, check=lambda e: True, **wanted):
        """The first event of `kind` with `wanted` from line `start` on for
        which `check` holds, once it is logged."""
        def seen():
            if self.compositor.poll() is not None:
                raise AssertionError(f"the scripted compositor ended with "
                                     f"{self.compositor.returncode}: {self.compositor.stderr.read()}")
            return next((e for e in self.events(kind, start, **wanted) if check(e)), None)
        return wait_for(what or f"the compositor to log {kind} {wanted}", seen)

    def command(self, line):
        """Sends one command and waits until it is done."""
        start = self.mark()
        self.compositor.stdin.write(line + "\n")
        self.compositor.stdin.flush()
        answer = wait_for(f"the compositor to do {line!r}", lambda: self._answer(line, start))
        if answer != f"ok {line}":
            raise AssertionError(f"the compositor could not do it: {answer}")

    def _answer(self, line, start):
        with self.lock:
            lines = self.lines[start:]
        return next((l for l in lines if l == f"ok {line}" or l.startswith(f"failed {line}:")),
                    None)

    def _screenshot(self):
        raise NotImplementedError("the scripted compositor draws nothing")

    def close(self):
        super().close()
        if self.compositor:
            if self.reader:
                self.reader.join(5)  # the compositor has ended: its output is at its end
            self.compositor.stdout.close()
            self.compositor.stderr.close()
            self.compositor.stdin.close()


def first_frame(compositor):
    """The first commit of the overlay's own surface that brought a buffer."""
    return compositor.wait_event(
        "commit", what="the overlay's first frame",
        check=lambda e: e["role"] in ("layer", "toplevel") and e["buffer"] not in ("-", "none"))


def settled(compositor, frames=10):
    """The overlay's own surface once it has shown `frames` frames after its
    first, by when the configures and scale changes of its start are over:
    its latest commit."""
    first = first_frame(compositor)

    def shown():
        commits = [e for e in compositor.events("commit", first["line"])
                   if e["role"] in ("layer", "toplevel")]
        return commits[-1] if len(commits) > frames else None
    return wait_for(f"the overlay to show {frames} frames", shown)


def parts_scale(compositor, before):
    """The scale the parts' subsurface was drawn at in its latest frame
    before line `before`: its buffer's pixels over its viewport's size,
    across and down; None when it had none."""
    drawn = [e for e in compositor.events("commit", role="subsurface")
             if e["line"] < before and e["buffer"].startswith("shm:") and e["dest"] != "none"]
    if not drawn:
        return None
    (width, height), (logical_width, logical_height) = (size(drawn[-1]["buffer"][4:]),
                                                        size(drawn[-1]["dest"]))
    return width / logical_width, height / logical_height
