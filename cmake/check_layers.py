#!/usr/bin/env python3
"""Fails the build when a framework file includes a layer it may not use.

Usage: check_layers.py <repository root>

Each folder of framework/ is a layer, and so are the program's own folders
app/ and ui/; the table below says which layers each one may include. A
folder missing from the table is an error too, so a new folder gets its place
in the order before it gets any code.
"""
import pathlib
import re
import sys

BELOW_RENDER = {"base", "platform", "render"}
# What the program itself may use: the framework above its platform
# interface, never a backend or a service.
FRAMEWORK = BELOW_RENDER | {"core", "controls", "composition", "accessibility", "program"}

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
    # The services and the backends implement the platform interface.
    "services": BELOW_RENDER,
    "services/unix": BELOW_RENDER | {"services", "services/atspi"},
    "services/win32": BELOW_RENDER | {"services"},
    "services/atspi": BELOW_RENDER,
    "backends/headless": BELOW_RENDER,
    "backends/x11": BELOW_RENDER | {"services/unix"},
    "backends/wayland": BELOW_RENDER | {"services/unix"},
    "backends/win32": BELOW_RENDER | {"services/win32"},
    # The table of the backends built in.
    "backends": BELOW_RENDER | {"backends/headless", "backends/x11", "backends/wayland",
                                "backends/win32"},
    # The program.
    "ui": FRAMEWORK,
    "app": FRAMEWORK | {"ui"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:framework|app|ui)/[^"]+)"')
NESTED = {"backends", "services"}


def layer_of(path):
    """framework/core/form.h -> core; framework/backends/x11/window.h -> backends/x11;
    ui/ULoading.h -> ui."""
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] in ("app", "ui"):
        return parts[0]
    if len(parts) < 3:
        return None
    if parts[1] in NESTED and len(parts) > 3:
        return parts[1] + "/" + parts[2]
    return parts[1]


def check(root):
    faults = []
    files = [f for top in ("framework", "app", "ui") for f in (root / top).rglob("*")]
    for file in sorted(files):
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
