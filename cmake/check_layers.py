#!/usr/bin/env python3
"""Fails the build when a framework file includes a layer it may not use.

Usage: check_layers.py <repository root>

Each folder of framework/ is a layer; the table below says which layers each
one may include. A folder missing from the table is an error too, so a new
folder gets its place in the order before it gets any code.
"""
import pathlib
import re
import sys

BELOW_RENDER = {"base", "platform", "render"}

# layer -> the layers its files may include (besides its own)
ALLOWED = {
    "base": set(),
    "platform": {"base"},
    "render": {"base", "platform"},
    "core": BELOW_RENDER,
    "controls": BELOW_RENDER | {"core"},
    "composition": BELOW_RENDER | {"core", "controls"},
    "accessibility": BELOW_RENDER | {"core", "controls"},
    "program": BELOW_RENDER | {"core", "controls", "composition", "accessibility"},
    # The backends and the platform services.
    "platform/headless": BELOW_RENDER,
    "platform/unix": BELOW_RENDER,
    "platform/win32": BELOW_RENDER,
    "platform/atspi": BELOW_RENDER,
    "platform/x11": BELOW_RENDER | {"platform/unix", "platform/atspi"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"(framework/[^"]+)"')


def layer_of(path):
    """framework/core/form.h -> core; framework/platform/x11/window.h -> platform/x11."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 3:
        return None
    if parts[1] == "platform" and len(parts) > 3:
        return "platform/" + parts[2]
    return parts[1]


def check(root):
    faults = []
    framework = root / "framework"
    for file in sorted(framework.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        name = file.relative_to(root).as_posix()
        layer = layer_of(name)
        if layer not in ALLOWED:
            faults.append(f"{name}:1: folder '{layer}' has no place in the layer table")
            continue
        text = file.read_text(encoding="utf-8")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = layer_of(match.group(1))
            if target != layer and target not in ALLOWED[layer]:
                faults.append(f"{name}:{number}: {layer} -> {target}: "
                              f"'{layer}' may not include {match.group(1)}")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    faults = check(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
