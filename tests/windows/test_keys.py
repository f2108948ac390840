"""The keyboard reaches the overlay under Wine as WM_KEYDOWN, with the same
checks as on X11: before anything is focused a key does nothing, Tab focuses
"X" (the focus shows on it) and Space then ends the program with exit
code 0."""

import harness
from harness import Box
from harness.wine import WineSession, main
from x11 import test_keyboard


class Keyboard(harness.ProgramTest):
    def test_tab_then_space_ends_with_0(self):
        with WineSession(1024, 768) as session:
            program = session.start_program(self.command)
            program.window()
            # Without a window manager the keyboard goes where the pointer
            # is: over the dimmed area, touching no control.
            session.run("xdotool", "mousemove", "40", "40")
            test_keyboard.tab_then_space(self, session, program, Box(0, 0, 1024, 718))
            self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    main()
