"""The overlay as Orca, the screen reader, presents it to someone who cannot
see it: with Orca on the accessibility bus of a private D-Bus session, under
openbox with a compositing manager, Orca says the window's name and the
caption when the overlay appears, "X push button" when Tab focuses the
button, and Space then ends the program with exit code 0. What Orca says is
read from its debug file (speech itself is off)."""

import harness
from harness import XSession
from harness.screen_reader import ORCA_TOOLS, Orca, OrcaTest, start_accessibility_bus
from x11 import test_keyboard


class Orca43(OrcaTest):
    def test_name_and_caption_then_the_button_then_space_ends(self):
        with XSession(1920, 1080, window_manager=True) as session:
            start_accessibility_bus(session)
            with Orca(session) as orca:
                before = len(orca.utterances())
                program = harness.start_marked(session, self.command)
                window = program.window()
                harness.wait_for("the overlay to have the input focus",
                                 lambda: test_keyboard.focus_window(session) == window)
                self.check_spoken_use(orca, program, lambda key: session.run("xdotool", "key", key),
                                      since=before)


if __name__ == "__main__":
    harness.main(tools=ORCA_TOOLS)
