"""Creates the Wine prefix the Windows tests share, once per build tree."""

import sys

from harness import wine

if __name__ == "__main__":
    try:
        wine.prepare_prefix()
    except (AssertionError, RuntimeError) as error:
        sys.exit(f"prepare_prefix.py: {error}")
