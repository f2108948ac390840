"""The keyboard reaches the overlay: its window takes the input focus when it
appears, with or without a window manager, even with the pointer outside it;
before anything is focused a key does nothing; Tab focuses "X" (the focus
shows on it) and Space then ends the program with exit code 0. Keys go in
through XTEST, as from a real keyboard."""

import harness
from harness import Box, OverlayLayout, XSession

FOCUS_BORDER = (0x00, 0x78, 0xD7)
HOVERED_FACE = (0xE5, 0xF1, 0xFB)


def focus_window(session):
    # PointerRoot, before anything took the focus, makes xdotool fail.
    return session.run("xdotool", "getwindowfocus", check=False).strip()


# Held with a modifier the key is some shortcut's, not a press (Shift+Return
# aside, which presses as Return does). Alt+Space is left out: window
# managers take it for the window menu.
MODIFIED_PRESSES = ["ctrl+space", "shift+space", "super+space",
                    "ctrl+Return", "alt+Return", "super+Return"]


def tab_then_space(test, session, program, window):
    """Presses Space and Enter (nothing happens), Tab (the focus shows on the
    button of the overlay at `window`), Space and Return with modifiers
    (nothing happens), then Space."""
    button = OverlayLayout(window, 1).button
    pixels = harness.RootPixels(session.name)
    try:
        session.run("xdotool", "key", "space")
        session.run("xdotool", "key", "Return")
        session.run("xdotool", "key", "Tab")
        harness.wait_for("the focus to show on the button",
                         lambda: pixels(button.x, button.y + button.h // 2) == FOCUS_BORDER)
        test.assertIsNone(program.process.poll(),
                          "a key ended the program while nothing was focused")
        for keys in MODIFIED_PRESSES:
            session.run("xdotool", "key", keys)
        # The pointer over the button after the keys: once it shows hovered,
        # the program has handled them, in order.
        face = (button.x + 5, button.y + button.h // 2)
        session.run("xdotool", "mousemove", *map(str, face))
        harness.wait_for("the button to show hovered, or the program to end",
                         lambda: program.process.poll() is not None
                         or pixels(*face) == HOVERED_FACE)
    finally:
        pixels.close()
    test.assertIsNone(program.process.poll(), "a key held with a modifier pressed the button")
    session.run("xdotool", "key", "space")


class Keyboard(harness.ProgramTest):
    def test_tab_then_space_ends_with_0(self):
        for window_manager in (False, True):
            with self.subTest(window_manager=window_manager):
                with XSession(1920, 1080, window_manager=window_manager) as session:
                    # Under the overlay's uncovered bottom strip, so that the
                    # focus cannot merely follow the pointer.
                    session.run("xdotool", "mousemove", "960", "1070")
                    program = harness.start_marked(session, self.command)
                    window = program.window()
                    harness.wait_for("the overlay to have the input focus",
                                     lambda: focus_window(session) == window)
                    tab_then_space(self, session, program, Box(0, 0, 1920, 1030))
                    harness.check_ended(program, 0)


if __name__ == "__main__":
    harness.main()
