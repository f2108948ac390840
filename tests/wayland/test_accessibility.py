"""The overlay as a screen reader finds it over AT-SPI 2 on the layer-shell
route under sway headless, in a private D-Bus session (dbus-run-session)
with the accessibility bus switched on: the application "Tessaril" with the
dialog "FrmLoading", its label and the push button "X", the extents exact
(the layer surface is at the output's origin), Tab from a keyboard giving a
focus event from the button, and the button's action ending the program
with exit code 0."""

import warnings

import harness
from harness import OverlayLayout
from harness.screen_reader import BUS_LAUNCHER, start_accessibility_bus
from harness.wayland_session import SwaySession
from x11.test_accessibility import extents, find_application, listen_for_button_focus, pump

from overlay_shots import overlay_box, wait_for_first_frame


class ScreenReader(harness.ProgramTest):
    def test_tree_extents_focus_and_action(self):
        with SwaySession(1920, 1080) as session:
            start_accessibility_bus(session)
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")  # gi's importer and pyatspi's deprecations
                import pyatspi
                warnings.simplefilter("ignore", DeprecationWarning)
            session.keyboard()
            program = harness.start_marked(session, self.command)
            window = overlay_box(session)
            wait_for_first_frame(session, window)
            app = harness.wait_for("Tessaril on the accessibility bus",
                                   lambda: find_application(pyatspi, "Tessaril"))
            (frame,) = list(app)
            self.assertEqual((frame.getRole(), frame.name), (pyatspi.ROLE_DIALOG, "FrmLoading"))
            parts = {(c.getRole(), c.name): c for c in frame}
            self.assertIn((pyatspi.ROLE_LABEL, "AGUARDE ....."), parts)
            button = parts[(pyatspi.ROLE_PUSH_BUTTON, "X")]
            self.assertEqual(extents(frame, pyatspi), (window.x, window.y, window.w, window.h))
            drawn = OverlayLayout(window, 1).button
            self.assertEqual(extents(button, pyatspi), (drawn.x, drawn.y, drawn.w, drawn.h))

            focused = listen_for_button_focus(pyatspi)
            session.type_keys("Tab")
            harness.wait_for("a focus event from the button", lambda: pump() or focused)
            self.assertEqual(focused, ["X"])
            self.assertTrue(button.queryAction().doAction(0))
            harness.check_ended(program, 0)


if __name__ == "__main__":
    harness.main(tools=("dbus-send", "dbus-run-session", BUS_LAUNCHER))
