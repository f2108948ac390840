"""The overlay's frames, from the scripted compositor. At the start, its
surface asks for its first configure once, as the program connects, and its
first frame brings the overlay's own place. Then frames paced by the
compositor: while it answers no frame callbacks (as compositors do for a
surface they do not show) the overlay commits no animation tick, draws none
and does not spin; once they are answered again, the fade goes on."""

import os
import time

import harness
from harness.scripted_compositor import ScriptedCompositor, first_frame, settled, size

HELD = 1.0  # seconds: at 60 Hz, sixty ticks that must not be drawn


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


def wakeups(pid):
    """How often the main thread has gone to sleep and been woken."""
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f
                    if line.startswith("voluntary_ctxt_switches:"))


class Start(harness.ProgramTest):
    def test_one_commit_before_the_first_frame(self):
        """The layer surface is made and committed with the connection's
        second round trip, on the primary output, and its configure comes
        back with the outputs' descriptions: placing the window while it is
        shown asks for no more. Its first frame then brings its own place,
        and the dim at its size."""
        with ScriptedCompositor() as compositor:
            program = harness.start_marked(compositor, self.command)
            frame = first_frame(compositor)
            before = compositor.events("commit", role="layer")
            before = [e for e in before if e["line"] < frame["line"]]
            self.assertEqual([e["buffer"] for e in before], ["-"], before)
            self.assertEqual(len(compositor.events("layer-surface")), 1)
            self.assertLess(compositor.events("ack", role="layer")[0]["line"], frame["line"])
            self.assertEqual(
                tuple(frame[k] for k in ("size", "anchor", "zone", "keyboard", "layer", "output")),
                ("0x1030", "13", "-1", "1", "3", "0"))
            self.assertEqual(size(frame["dest"]), (1920, 1030))
            self.assertIsNone(program.process.poll(), program.error_output())


class Frames(harness.ProgramTest):
    def test_no_tick_without_a_frame_callback(self):
        with ScriptedCompositor() as compositor:
            program = harness.start_marked(compositor, self.command)
            settled(compositor)
            compositor.command("hold-frames")
            pid = program.process.pid
            start, cpu, woken = compositor.mark(), cpu_seconds(pid), wakeups(pid)
            time.sleep(HELD)  # the span in which nothing may happen, not a wait for something
            main = compositor.events("commit", start, role="layer")
            # One frame may have been answered just before the hold.
            self.assertLessEqual(len(main), 1, main)
            # Ticks drawn and not shown would wake it 60 times a second.
            self.assertLess(wakeups(pid) - woken, 10, "it draws ticks while held")
            self.assertLess(cpu_seconds(pid) - cpu, HELD / 4, "it spins")
            start = compositor.mark()
            compositor.command("release-frames")
            for _ in range(3):
                start = compositor.wait_event("commit", what="the fade to go on", start=start,
                                              role="layer")["line"] + 1
            compositor.command("close")
            harness.check_ended(program, 0)
            self.assertEqual(program.error_output(), "")


if __name__ == "__main__":
    harness.main()
