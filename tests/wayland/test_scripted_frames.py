"""Frames paced by the compositor, from the scripted compositor: while it
answers no frame callbacks (as compositors do for a surface they do not
show) the overlay commits no animation tick, draws none and does not spin;
once they are answered again, the fade goes on."""

import os
import time

import harness
from harness.scripted_compositor import ScriptedCompositor, settled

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
