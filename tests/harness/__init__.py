"""The end-to-end test harness: private X sessions, the program under test
started from a command passed in (so Wine or valgrind is a prefix), the
overlay's layout on screen, and screenshots."""

from .layout import DIM_ALPHA, Box, OverlayLayout, expected_dim
from .program import Program, check_ended, no_display, processes_marked, start_marked
from .runner import ProgramTest, main
from .screenshot import Screenshot
from .waiting import EXIT_TIMEOUT, STARTUP_TIMEOUT, TimedOut, require_tools, wait_for
from .xlib import RootPixels, compositor_running
from .xsession import ROOT_COLOUR, XSession
