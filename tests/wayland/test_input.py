"""Input under sway headless. "X" clicked through a pointer device that
comes after the overlay is up, and one that replaces it (the seat loses its
pointer and gains a new one), ends the program with 0; so do Tab and then
Space from a keyboard (Space and Enter before anything is focused do
nothing). Without libwayland-cursor the pointer works, with the compositor's
arrow. A framed window is an xdg_toplevel, and the compositor closing it
ends the program with 0."""

import os
import tempfile

import harness
from harness import OverlayLayout
from harness.wayland_session import BACKGROUND, SwaySession, wait_for_colour

from overlay_shots import overlay_box, wait_for_first_frame

HOVERED_FACE = (0xE5, 0xF1, 0xFB)
NORMAL_FACE = (0xE1, 0xE1, 0xE1)
FOCUS_BORDER = (0x00, 0x78, 0xD7)
FRAMED_FILL = (0x2E, 0x6B, 0xC8)


def face_of(button):
    return button.x + button.w // 6, button.y + button.h // 2


def pointer_spot(button):
    """Where the pointer goes: inside the button, with the arrow (drawn into
    screenshots) below and right of it, away from the face looked at."""
    return button.x + button.w - 3, button.y + button.h - 3


class Input(harness.ProgramTest):
    def test_click_on_x_through_a_new_pointer_ends_with_0(self):
        with SwaySession(1920, 1080) as session:
            program = harness.start_marked(session, self.command)
            window = overlay_box(session)
            wait_for_first_frame(session, window)
            button = OverlayLayout(window, 1).button
            face = face_of(button)
            with session.pointer() as pointer:
                pointer.move(*pointer_spot(button))
                wait_for_colour(session, "the button to show the pointer over it", *face,
                                HOVERED_FACE)
            # The device gone, the seat has no pointer: the hover ends.
            wait_for_colour(session, "the hover to end with the pointer", *face, NORMAL_FACE)
            with session.pointer() as pointer:
                pointer.move(*pointer_spot(button))
                wait_for_colour(session, "the new pointer over the button", *face, HOVERED_FACE)
                self.assertIsNone(program.process.poll(), program.error_output())
                pointer.press()
                pointer.release()
                harness.check_ended(program, 0)

    def test_click_on_x_without_the_cursor_library_ends_with_0(self):
        with SwaySession(1920, 1080) as session, tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "libwayland-cursor.so.0"), "wb") as junk:
                junk.write(b"not a library")
            program = harness.start_marked(session, self.command,
                                           env=dict(session.env, LD_LIBRARY_PATH=folder))
            window = overlay_box(session)
            wait_for_first_frame(session, window)
            button = OverlayLayout(window, 1).button
            with session.pointer() as pointer:
                pointer.move(*pointer_spot(button))
                wait_for_colour(session, "the button to show the pointer over it", *face_of(button),
                                HOVERED_FACE)
                pointer.press()
                pointer.release()
                harness.check_ended(program, 0)
            self.assertEqual(program.error_output(), "")

    def test_tab_then_space_ends_with_0(self):
        with SwaySession(1920, 1080) as session:
            session.keyboard()
            program = harness.start_marked(session, self.command)
            window = overlay_box(session)
            wait_for_first_frame(session, window)
            button = OverlayLayout(window, 1).button
            session.type_keys("space", "Return", "Tab")
            wait_for_colour(session, "the focus to show on the button", button.x,
                            button.y + button.h // 2, FOCUS_BORDER)
            self.assertIsNone(program.process.poll(),
                              "a key ended the program while nothing was focused")
            session.type_keys("space")
            harness.check_ended(program, 0)

    def test_framed_window_closed_by_the_compositor_ends_with_0(self):
        with SwaySession(1280, 720) as session:
            program = harness.start_marked(session, [os.environ["TESSARIL_FRAMED_WINDOW"]])
            wait_for_colour(session, "the framed window", 640, 360, FRAMED_FILL)
            session.swaymsg("[app_id=framed]", "kill")
            harness.check_ended(program, 0)
            wait_for_colour(session, "the window to go", 640, 360, BACKGROUND)


if __name__ == "__main__":
    harness.main()
