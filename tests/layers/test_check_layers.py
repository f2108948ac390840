#!/usr/bin/python3
"""Shows that the layer check passes includes that point down and names the
file, the line and the edge of each one that does not.

Usage: test_check_layers.py [unittest options]
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
CHECK = REPO / "cmake" / "check_layers.py"


class CheckLayers(unittest.TestCase):
    def check(self, files):
        """Runs the check over a tree holding `files` (path -> text)."""
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            return subprocess.run([sys.executable, "-B", str(CHECK), root],
                                  capture_output=True, text=True)

    def test_the_repository_follows_its_layers(self):
        result = subprocess.run([sys.executable, "-B", str(CHECK), str(REPO)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_includes_that_point_down_or_stay_in_the_layer_pass(self):
        result = self.check({
            "framework/controls/button.h": '#include "framework/core/control.h"\n'
                                           '#include "framework/controls/label.h"\n',
            "framework/backends/x11/window.cpp": '#include "framework/render/canvas.h"\n'
                                                 '#include "framework/services/unix/x.h"\n',
            "framework/core/form.cpp": '#include <vector>\n#include "tests/support/x.h"\n',
            "app/main.cpp": '#include "ui/ULoading.h"\n#include "framework/program/framework.h"\n',
        })
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_wrong_include_is_named_with_its_place_and_edge(self):
        cases = [
            ("framework/core/form.h", "framework/controls/shapes.h",
             "framework/core/form.h:2: core -> controls"),
            ("framework/base/bitmap.h", "framework/render/canvas.h",
             "framework/base/bitmap.h:2: base -> render"),
            ("framework/platform/backend.h", "framework/core/form.h",
             "framework/platform/backend.h:2: platform -> core"),
            ("framework/backends/win32/window.cpp", "framework/core/form.h",
             "framework/backends/win32/window.cpp:2: backends/win32 -> core"),
            ("framework/backends/headless/backend.cpp", "framework/backends/x11/window.h",
             "framework/backends/headless/backend.cpp:2: backends/headless -> backends/x11"),
            ("framework/controls/image.cpp", "framework/accessibility/control_tree.h",
             "framework/controls/image.cpp:2: controls -> accessibility"),
            ("app/main.cpp", "framework/services/unix/standard_descriptors.h",
             "app/main.cpp:2: app -> services/unix"),
            ("framework/core/form.cpp", "ui/ULoading.h",
             "framework/core/form.cpp:2: core -> ui"),
            ("ui/ULoading.cpp", "framework/backends/x11/window.h",
             "ui/ULoading.cpp:2: ui -> backends/x11"),
        ]
        for source, target, message in cases:
            with self.subTest(source=source, target=target):
                result = self.check({source: f'// a file\n  #include "{target}"\n'})
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)

    def test_a_folder_without_a_place_in_the_table_fails(self):
        result = self.check({"framework/widgets/slider.h": "#pragma once\n"})
        self.assertEqual(result.returncode, 1)
        self.assertIn("framework/widgets/slider.h:1: folder 'widgets'", result.stderr)


if __name__ == "__main__":
    unittest.main()
