"""Creates the Wine prefix the Windows tests share, once per build tree."""

import sys

import wine_session

if __name__ == "__main__":
    try:
        wine_session.prepare_prefix()
    except (AssertionError, RuntimeError) as error:
        sys.exit(f"prepare_prefix.py: {error}")
