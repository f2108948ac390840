"""The overlay as Orca, the screen reader, presents it to someone who cannot
see it: with Orca on the accessibility bus of a private D-Bus session, under
openbox with a compositing manager, Orca says the window's name and the
caption when the overlay appears, "X push button" when Tab focuses the
button, and Space then ends the program with exit code 0. What Orca says is
read from its debug file (speech itself is off)."""

import unittest

import harness
from harness import XSession
from harness.screen_reader import Orca, namespaces_permitted, start_accessibility_bus
from x11 import test_keyboard

NAME = "FrmLoading"
CAPTION = "AGUARDE ....."


def said(text):
    return lambda utterances: any(text in u for u in utterances)


class Orca43(harness.ProgramTest):
    def test_name_and_caption_then_the_button_then_space_ends(self):
        if not namespaces_permitted():
            raise unittest.SkipTest("Orca needs a PID namespace of its own here")
        with XSession(1920, 1080, window_manager=True) as session:
            start_accessibility_bus(session)
            with Orca(session) as orca:
                before = len(orca.utterances())
                program = harness.start_marked(session, self.command)
                window = program.window()
                harness.wait_for("the overlay to have the input focus",
                                 lambda: test_keyboard.focus_window(session) == window)
                appeared = orca.wait_to_say(
                    "Orca to say the window's name and the caption",
                    lambda u: said(NAME)(u) and said(CAPTION)(u), since=before)
                first = lambda text: next(i for i, u in enumerate(appeared) if text in u)
                self.assertLessEqual(first(NAME), first(CAPTION), appeared)

                before += len(appeared)
                session.run("xdotool", "key", "Tab")
                orca.wait_to_say('Orca to say "X push button" on Tab', said("X push button"),
                                 since=before)
                session.run("xdotool", "key", "space")
                harness.check_ended(program, 0)


if __name__ == "__main__":
    harness.main(tools=("dbus-send", "dbus-run-session", "orca", "unshare",
                        "/usr/libexec/at-spi-bus-launcher"))
