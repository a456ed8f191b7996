"""Reads the Windows resources back from the built executable: the icon in
the sizes Explorer shows, the version information of its Properties, and the
application manifest; and checks that the header carries no build time.

Usage: windows_resources_test.py SCENE-VIEWER.EXE VERSION
"""

import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import answers_help  # noqa: F401
import pefile

EXE = VERSION = None  # set from the command line

ICON_SIZES = {16, 32, 48, 256}
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
NS = {
    "asm1": "urn:schemas-microsoft-com:asm.v1",
    "asm3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
}


def resources(pe, kind):
    """{name id: data} of the resources of one type."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for name in entry.directory.entries:
            for language in name.directory.entries:
                rva, size = language.data.struct.OffsetToData, language.data.struct.Size
                found[name.id] = pe.get_data(rva, size)
    return found


class WindowsResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)

    def test_icon_group_has_every_size_and_each_image_is_there(self):
        groups = resources(self.pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
        images = resources(self.pe, pefile.RESOURCE_TYPE["RT_ICON"])
        self.assertEqual(list(groups), [1], "one icon group, the program's")
        group = groups[1]
        _, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual(kind, 1)
        sizes = set()
        for index in range(count):
            width, height, _, _, _, bits, size, image_id = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * index)
            # A width of 0 means 256.
            side = width or 256
            self.assertEqual(width, height)
            self.assertEqual(bits, 32, "icons with an alpha channel")
            self.assertEqual(len(images[image_id]), size)
            sizes.add(side)
            image = images[image_id]
            if side == 256:
                self.assertTrue(image.startswith(b"\x89PNG"), "256 px is stored as PNG")
            else:
                # A bitmap's header, twice as tall for its mask, 32 bits a pixel,
                # uncompressed; then the colours and a mask of one bit a pixel.
                self.assertEqual(struct.unpack_from("<IiiHHI", image), (40, side, 2 * side, 1, 32, 0),
                                 "%d px is stored as a 32-bit bitmap" % side)
                self.assertEqual(len(image), 40 + 4 * side * side + (side + 31) // 32 * 4 * side)
        self.assertEqual(sizes, ICON_SIZES)

    def test_version_information_names_the_program_and_its_version(self):
        strings = {}
        for info in self.pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        self.assertEqual(strings["ProductName"], "Snapshot of my Scene")
        self.assertEqual(strings["ProductVersion"], VERSION)
        self.assertEqual(strings["FileVersion"], VERSION)
        self.assertEqual(strings["OriginalFilename"], "scene-viewer.exe")
        self.assertIn("Snapshot of my Scene", strings["FileDescription"])
        self.assertIn("MIT licence", strings["LegalCopyright"])
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        major, minor, patch = (int(part) for part in VERSION.split("."))
        for high, low in ((fixed.FileVersionMS, fixed.FileVersionLS),
                          (fixed.ProductVersionMS, fixed.ProductVersionLS)):
            self.assertEqual((high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF),
                             (major, minor, patch, 0))

    def test_manifest_runs_as_invoker_on_windows_7_to_11_without_dpi_awareness(self):
        manifests = resources(self.pe, pefile.RESOURCE_TYPE["RT_MANIFEST"])
        self.assertEqual(list(manifests), [1], "the program's manifest is resource 1")
        root = ElementTree.fromstring(manifests[1])
        level = root.find(".//asm3:requestedExecutionLevel", NS)
        self.assertEqual(level.get("level"), "asInvoker")
        self.assertEqual(level.get("uiAccess"), "false")
        supported = {os.get("Id") for os in root.findall(".//compat:supportedOS", NS)}
        self.assertEqual(supported, SUPPORTED_OS)
        self.assertEqual(root.find(".//ws2005:dpiAware", NS).text, "false")
        identity = root.find("asm1:assemblyIdentity", NS)
        self.assertEqual(identity.get("version"), VERSION + ".0")

    def test_header_carries_the_version_and_no_build_time(self):
        self.assertEqual(self.pe.FILE_HEADER.TimeDateStamp, 0)
        major, minor, _ = (int(part) for part in VERSION.split("."))
        header = self.pe.OPTIONAL_HEADER
        self.assertEqual((header.MajorImageVersion, header.MinorImageVersion), (major, minor))


def main():
    global EXE, VERSION
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    EXE, VERSION = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
