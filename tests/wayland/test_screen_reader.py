"""The overlay on the Wayland backend as Orca presents it, on the
layer-shell route under sway headless: with Orca on the accessibility bus of
a private D-Bus session and its GTK on the same sway, Orca says the window's
name and the caption when the overlay appears, "X push button" when Tab (from
a virtual keyboard) focuses the button, and Space then ends the program with
exit code 0. The overlay finds the bus through the session bus, as on any
Wayland desktop; Orca hears it from the overlay's AT-SPI events, not from
the keys."""

import harness
from harness import XSession
from harness.screen_reader import ORCA_TOOLS, Orca, OrcaTest, start_accessibility_bus
from harness.wayland_session import SwaySession

from overlay_shots import check_overlay, overlay_box, wait_for_first_frame


def keymap_server():
    """An X server for Orca's keymap alone. At start-up Orca 43 reads the X
    keymap at $DISPLAY with xkbcomp and writes it back with its own modifier
    keys (Insert, Caps Lock); without DISPLAY it ends there with a KeyError.
    On Wayland the keymap is the compositor's, so the X one it rewrites is
    nobody's: a bare Xvfb of its own serves, and nothing else of Orca's uses
    it (its GTK is told to take Wayland)."""
    return XSession(640, 480, compositor=False)


class Orca43(OrcaTest):
    def test_name_and_caption_then_the_button_then_space_ends(self):
        with SwaySession(1920, 1080) as session, keymap_server() as keymaps:
            start_accessibility_bus(session)
            with Orca(session, env={"GDK_BACKEND": "wayland", "DISPLAY": keymaps.name}) as orca:
                before = len(orca.utterances())
                session.keyboard()
                # Named, so that it is Wayland or nothing; its environment
                # has no X server in any case.
                program = harness.start_marked(session, self.command,
                                               env=dict(session.env, TESSARIL_BACKEND="wayland"))
                window = overlay_box(session)
                wait_for_first_frame(session, window)
                check_overlay(self, session.screenshot(keep_as="screen-reader.png"), window, 1)
                self.check_spoken_use(orca, program, session.type_keys, since=before)


if __name__ == "__main__":
    harness.main(tools=ORCA_TOOLS + ("xkbcomp",))
