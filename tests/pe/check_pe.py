#!/usr/bin/python3
"""Checks a built Tessaril.exe from the outside: headers, imports and identity resources.

Usage: check_pe.py [--stripped] path/to/Tessaril.exe
Prints one line for each check that fails and exits 1; exits 0 when all hold.
With --stripped (the exe as it ships) it also fails on a symbol table or debug sections.
"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

try:
    import pefile
except ImportError:
    sys.exit("check_pe.py: needs the pefile module (Debian: python3-pefile, run with /usr/bin/python3)")

# DLLs that ship with every supported Windows; anything else would have to travel with the program.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll", "windowscodecs.dll",
    "msvcrt.dll", "advapi32.dll", "shell32.dll", "shlwapi.dll", "comctl32.dll", "dwmapi.dll",
    "uxtheme.dll", "version.dll",
}
SYSTEM_DLL_PREFIXES = ("api-ms-win-crt-", "api-ms-win-core-")

RT_ICON = 3
RT_GROUP_ICON = 14
RT_MANIFEST = 24
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

FIXED_VERSION = [
    ("Signature", 0xFEEF04BD),
    ("FileVersionMS", 0x00010000),
    ("FileVersionLS", 0x00000000),
    ("ProductVersionMS", 0x00010000),
    ("ProductVersionLS", 0x00000000),
    ("FileFlagsMask", 0x3F),
    ("FileFlags", 0x0),
    ("FileOS", 0x4),
    ("FileType", 0x1),
    ("FileSubtype", 0x0),
]
STRING_TABLE_KEY = b"040904E4"
VERSION_STRINGS = [
    ("FileDescription", "Tessaril"),
    ("FileVersion", "1.0.0.0"),
    ("ProgramID", "org.tessaril.Tessaril"),
    ("ProductName", "Tessaril"),
    ("ProductVersion", "1.0.0.0"),
]
TRANSLATION = "0x0409 0x04e4"

# (size, bits per pixel) in the order the icon group must list them.
ICON_ENTRIES = [(64, 8), (48, 8), (32, 8), (24, 8), (16, 8),
                (256, 32), (64, 32), (48, 32), (32, 32), (24, 32), (16, 32)]

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
WINDOWS_SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
WINDOWS_SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SUPPORTED_OS = [
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10
]
COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "processorArchitecture": "*",
    "publicKeyToken": "6595b64144ccf1df",
    "language": "*",
}


class Report:
    def __init__(self):
        self.failures = []

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)
        return condition


def check_headers(pe, report):
    optional = pe.OPTIONAL_HEADER
    report.expect(optional.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE,
                  f"not PE32 (optional header magic 0x{optional.Magic:X})")
    report.expect(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"],
                  f"machine is 0x{pe.FILE_HEADER.Machine:X}, not i386")
    report.expect(optional.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
                  f"subsystem is {optional.Subsystem}, not WINDOWS_GUI")
    for flag in ("DYNAMIC_BASE", "NX_COMPAT"):
        mask = pefile.DLL_CHARACTERISTICS[f"IMAGE_DLLCHARACTERISTICS_{flag}"]
        report.expect(optional.DllCharacteristics & mask, f"DllCharacteristics lacks {flag}")
    relocations = optional.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    report.expect(relocations.VirtualAddress and relocations.Size
                  and getattr(pe, "DIRECTORY_ENTRY_BASERELOC", None),
                  "no base relocations: the image cannot be moved for ASLR")


def is_system_dll(name):
    name = name.lower()
    return name in SYSTEM_DLLS or name.startswith(SYSTEM_DLL_PREFIXES)


def check_imports(pe, report):
    imports = getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) + getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
    for entry in imports:
        name = entry.dll.decode("ascii", "replace")
        report.expect(is_system_dll(name), f"imports from {name}, which Windows does not ship")


def resource(pe, type_id, key):
    """The data of the first language of resource `key` (an id, or a name) of the given type."""
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for type_entry in directory.entries if directory else []:
        if type_entry.id != type_id:
            continue
        for entry in type_entry.directory.entries:
            found = str(entry.name) == key if isinstance(key, str) else entry.id == key
            if found and entry.directory.entries:
                data = entry.directory.entries[0].data.struct
                return pe.get_data(data.OffsetToData, data.Size)
    return None


def check_version(pe, report):
    if not report.expect(getattr(pe, "VS_FIXEDFILEINFO", None), "no version resource"):
        return
    fixed = pe.VS_FIXEDFILEINFO[0]
    for field, value in FIXED_VERSION:
        actual = getattr(fixed, field)
        report.expect(actual == value, f"version {field} is 0x{actual:X}, not 0x{value:X}")
    blocks = [block for info in getattr(pe, "FileInfo", []) for block in info]
    tables = [table for block in blocks for table in getattr(block, "StringTable", [])]
    if report.expect(len(tables) == 1, f"{len(tables)} version string tables, not 1"):
        table = tables[0]
        report.expect(table.LangID.upper() == STRING_TABLE_KEY,
                      f"version string table key is {table.LangID!r}, not {STRING_TABLE_KEY!r}")
        strings = [(key.decode(), value.decode()) for key, value in table.entries.items()]
        report.expect(strings == VERSION_STRINGS,
                      f"version strings are {strings}, not {VERSION_STRINGS}")
    translations = [var.entry.get(b"Translation") for block in blocks
                    for var in getattr(block, "Var", []) if hasattr(var, "entry")]
    report.expect(translations == [TRANSLATION],
                  f"version translation is {translations}, not [{TRANSLATION!r}]")


def elements(root, namespace, name):
    return list(root.iter(f"{{{namespace}}}{name}"))


def elements_any_namespace(root, name):
    # trustInfo and its children are accepted in the v2 and the v3 assembly namespace alike.
    return [element for element in root.iter() if element.tag.rsplit("}", 1)[-1] == name]


def expect_text(report, found, expected, what):
    texts = [element.text.strip() if element.text else "" for element in found]
    report.expect(texts == [expected], f"manifest {what} is {texts}, not [{expected!r}]")


def check_manifest(pe, report):
    data = resource(pe, RT_MANIFEST, 1)
    if not report.expect(data is not None, "no manifest resource (type 24, id 1)"):
        return
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        report.expect(False, f"manifest is not well-formed XML: {error}")
        return
    expect_text(report, elements(root, WINDOWS_SETTINGS_2005, "dpiAware"), "true/pm", "dpiAware")
    expect_text(report, elements(root, WINDOWS_SETTINGS_2016, "dpiAwareness"), "PerMonitorV2",
                "dpiAwareness")
    levels = [(element.get("level"), element.get("uiAccess"))
              for element in elements_any_namespace(root, "requestedExecutionLevel")]
    report.expect(levels == [("asInvoker", "false")],
                  f"manifest execution level is {levels}, not [('asInvoker', 'false')]")
    dependencies = [dict(identity.attrib) for dependency in elements(root, ASM_V1, "dependency")
                    for identity in elements(dependency, ASM_V1, "assemblyIdentity")]
    report.expect(COMMON_CONTROLS in dependencies,
                  f"manifest lacks the dependency {COMMON_CONTROLS}; has {dependencies}")
    systems = [element.get("Id", "").lower()
               for element in elements(root, COMPATIBILITY, "supportedOS")]
    report.expect(systems == SUPPORTED_OS, f"manifest supportedOS ids are {systems}, not {SUPPORTED_OS}")


def group_entries(data):
    """(size, bit count, icon id) of each GRPICONDIRENTRY; a stored 0 means 256 pixels."""
    _, _, count = struct.unpack_from("<HHH", data, 0)
    entries = []
    for index in range(count):
        width, _, _, _, _, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * index)
        entries.append((width or 256, bits, icon_id))
    return entries


def check_icon_image(pe, report, size, bits, icon_id):
    data = resource(pe, RT_ICON, icon_id)
    label = f"icon image {size}/{bits} (id {icon_id})"
    if not report.expect(data is not None, f"{label} is missing"):
        return
    if size == 256:
        report.expect(data.startswith(PNG_SIGNATURE), f"{label} is not PNG-compressed")
        return
    if not report.expect(len(data) >= 40, f"{label} is too short for a BITMAPINFOHEADER"):
        return
    header_size, width, height, _, bit_count = struct.unpack_from("<IiiHH", data, 0)
    report.expect(header_size == 40, f"{label} does not start with a BITMAPINFOHEADER")
    report.expect((width, height) == (size, 2 * size),
                  f"{label} header is {width}x{height}, not {size}x{2 * size}")
    report.expect(bit_count == bits, f"{label} header has {bit_count} bits per pixel")


def check_icon(pe, report):
    data = resource(pe, RT_GROUP_ICON, "MAINICON")
    if not report.expect(data is not None, "no icon group named MAINICON"):
        return
    complete = len(data) >= 6 and len(data) >= 6 + 14 * struct.unpack_from("<H", data, 4)[0]
    if not report.expect(complete, "icon group MAINICON is truncated"):
        return
    entries = group_entries(data)
    sizes = [(size, bits) for size, bits, _ in entries]
    report.expect(sizes == ICON_ENTRIES, f"icon group entries are {sizes}, not {ICON_ENTRIES}")
    for size, bits, icon_id in entries:
        check_icon_image(pe, report, size, bits, icon_id)


def section_name(pe, section):
    """The section's name; GNU ld keeps names over 8 bytes in the COFF string table ("/4")."""
    name = section.Name.rstrip(b"\0").decode("ascii", "replace")
    if not name.startswith("/") or not name[1:].isdigit():
        return name
    header = pe.FILE_HEADER
    strings = header.PointerToSymbolTable + 18 * header.NumberOfSymbols + int(name[1:])
    return pe.__data__[strings:pe.__data__.find(b"\0", strings)].decode("ascii", "replace")


def check_stripped(pe, report):
    symbols = pe.FILE_HEADER.NumberOfSymbols
    report.expect(symbols == 0, f"not stripped: {symbols} COFF symbols")
    debug = [name for name in (section_name(pe, s) for s in pe.sections) if name.startswith(".debug")]
    report.expect(not debug, f"not stripped: debug sections {debug}")


def main(argv):
    checks = [check_headers, check_imports, check_version, check_manifest, check_icon]
    if len(argv) == 3 and argv[1] == "--stripped":
        checks.append(check_stripped)
        del argv[1]
    if len(argv) != 2:
        print("usage: check_pe.py [--stripped] path/to/Tessaril.exe", file=sys.stderr)
        return 2
    try:
        pe = pefile.PE(argv[1])
    except (OSError, pefile.PEFormatError) as error:
        print(f"{argv[1]}: cannot read as a PE file: {error}")
        return 1
    report = Report()
    for check in checks:
        check(pe, report)
    for failure in report.failures:
        print(f"{argv[1]}: {failure}")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
