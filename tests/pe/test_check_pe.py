#!/usr/bin/python3
"""Shows that check_pe.py passes an executable built with the program's resources and link flags,
and names each fault in executables that are built wrong.

Needs the i686 mingw-w64 toolchain on PATH. Usage: test_check_pe.py RESOURCE-DIR [unittest options],
where RESOURCE-DIR holds the resource script as the build configures it, with its manifest and icon
(the Windows build's app/ folder).
"""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
CHECK_PE = REPO / "tests" / "pe" / "check_pe.py"
WINDRES = "i686-w64-mingw32-windres"
CXX = "i686-w64-mingw32-g++"
# The flags the program itself links with.
RELEASE_FLAGS = ["-mwindows", "-static", "-Wl,--dynamicbase,--nxcompat"]


def swap_first_icon_entries(ico):
    """The same images, but the directory lists the first two the other way round."""
    data = bytearray(ico)
    data[6:22], data[22:38] = data[22:38], data[6:22]
    return bytes(data)


class CheckPeTest(unittest.TestCase):
    resources = None  # RESOURCE-DIR, from the command line

    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="check_pe_"))
        self.addCleanup(shutil.rmtree, self.work)
        (self.work / "main.cpp").write_text("int main() {}\n")

    def build(self, name, flags, resources=True):
        exe = self.work / f"{name}.exe"
        objects = []
        if resources:
            subprocess.run([WINDRES, str(self.work / "Tessaril.rc"), "-O", "coff", "-o",
                            str(self.work / f"{name}.res.o")], check=True)
            objects.append(str(self.work / f"{name}.res.o"))
        subprocess.run([CXX, "-O2", *flags, str(self.work / "main.cpp"), *objects, "-o", str(exe)],
                       check=True)
        return exe

    def copy_resources(self, rc_edits=(), manifest_edits=(), ico_edit=lambda ico: ico):
        rc = (self.resources / "Tessaril.rc").read_text()
        manifest = (self.resources / "Tessaril.manifest").read_text()
        for old, new in rc_edits:
            self.assertIn(old, rc)
            rc = rc.replace(old, new)
        for old, new in manifest_edits:
            self.assertIn(old, manifest)
            manifest = manifest.replace(old, new)
        (self.work / "Tessaril.rc").write_text(rc)
        (self.work / "Tessaril.manifest").write_text(manifest)
        (self.work / "Tessaril.ico").write_bytes(ico_edit((self.resources / "Tessaril.ico").read_bytes()))

    def check(self, exe, *options):
        return subprocess.run([sys.executable, str(CHECK_PE), *options, str(exe)],
                              capture_output=True, text=True)

    def expect_failures(self, exe, expected, *options):
        result = self.check(exe, *options)
        self.assertEqual(result.returncode, 1, result.stdout)
        for fragment in expected:
            self.assertIn(fragment, result.stdout)
        self.assertEqual(len(result.stdout.splitlines()), len(expected), result.stdout)

    def test_program_resources_and_flags_pass(self):
        self.copy_resources()
        result = self.check(self.build("good", RELEASE_FLAGS))
        self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_stripped_is_checked_only_when_asked(self):
        self.copy_resources()
        result = self.check(self.build("stripped", [*RELEASE_FLAGS, "-s"]), "--stripped")
        self.assertEqual((result.returncode, result.stdout), (0, ""))
        with_debug = self.build("debug", [*RELEASE_FLAGS, "-g"])
        self.assertEqual(self.check(with_debug).returncode, 0)
        self.expect_failures(with_debug, ["COFF symbols", "debug sections ['.debug_"],
                             "--stripped")

    def test_bare_dynamic_console_build_fails_every_check(self):
        exe = self.build("bare", ["-Wl,--disable-dynamicbase,--disable-nxcompat,--disable-reloc-section"],
                         resources=False)
        self.expect_failures(exe, [
            "subsystem is 3, not WINDOWS_GUI",
            "lacks DYNAMIC_BASE",
            "lacks NX_COMPAT",
            "no base relocations",
            "imports from libgcc_s_dw2-1.dll",
            "no version resource",
            "no manifest resource",
            "no icon group named MAINICON",
        ])

    def test_wrong_resource_values_are_named(self):
        self.copy_resources(
            rc_edits=[
                ('VALUE "FileVersion", "1.0.0.0"\n      VALUE "ProgramID", "org.tessaril.Tessaril"',
                 'VALUE "ProgramID", "org.tessaril.Tessaril"\n      VALUE "FileVersion", "1.0.0.0"'),
                ("FILEFLAGS 0x0", "FILEFLAGS 0x1"),
                ("0x0409, 0x04E4", "0x0409, 0x04B0"),
            ],
            manifest_edits=[
                (">PerMonitorV2<", ">PerMonitor<"),
                ('level="asInvoker"', 'level="requireAdministrator"'),
                ('<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>', ""),
            ],
            ico_edit=swap_first_icon_entries)
        self.expect_failures(self.build("wrong", RELEASE_FLAGS), [
            "version FileFlags is 0x1, not 0x0",
            "version strings are",
            "version translation is ['0x0409 0x04b0']",
            "manifest dpiAwareness is ['PerMonitor']",
            "manifest execution level is [('requireAdministrator', 'false')]",
            "manifest supportedOS ids are",
            "icon group entries are [(48, 8), (64, 8),",
        ])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} RESOURCE-DIR [unittest options]")
    CheckPeTest.resources = Path(sys.argv[1]).resolve()
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
