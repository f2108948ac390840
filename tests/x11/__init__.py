"""End-to-end tests of the X11 program; the Wine tests reuse their screen checks."""
