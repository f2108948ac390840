"""The overlay as a UI Automation client in another process finds it under
Wine: uia_client.exe takes the node of the overlay's window (WM_GETOBJECT,
the frame's provider marshalled by Wine's UI Automation) and reads the
frame's name, help text (the caption) and control type; the program then
still ends with exit code 0 by its button.

Wine 8 cannot go further from outside: it has no IUIAutomation, and its
node API deadlocks navigating from the frame to its children and answers no
fragment property (bounds). The children, bounds, the button's Invoke and
focus are tested in process (tests/unit/
uia_provider_test.cpp, in the Windows unit tests)."""

import os
import subprocess

import harness
from harness import Box, OverlayLayout
from harness.wine import CAPTION, WineSession, main

CLIENT_TIMEOUT = 60
WINDOW_CONTROL_TYPE = 50032


def run_client(session):
    client = os.environ.get("TESSARIL_UIA_CLIENT")
    if not client:
        raise RuntimeError("TESSARIL_UIA_CLIENT is not set: run the Windows tests through ctest")
    result = subprocess.run(["wine", client, CAPTION], env=session.env,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=CLIENT_TIMEOUT)
    return result.returncode, result.stdout


class Automation(harness.ProgramTest):
    def test_client_in_another_process_reads_the_frame(self):
        with WineSession(1024, 768) as session:
            program = session.start_program(self.command)
            program.window()
            code, output = run_client(session)
            self.assertEqual(code, 0, output)
            self.assertIn(f"frame name=FrmLoading help=AGUARDE ..... type={WINDOW_CONTROL_TYPE}",
                          output)
            session.click(*OverlayLayout(Box(0, 0, 1024, 718), 1).button_centre())
            self.assertEqual(program.wait(), 0, program.error_output())


if __name__ == "__main__":
    main()
