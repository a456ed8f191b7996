"""Opens each file of a release as its user would and checks that it is what
its name says: SHA256SUMS names every file and each checks; the single-file
page runs from a folder of its own, with nothing beside it; the web zip,
unpacked and served from 127.0.0.1, runs; the Windows zip's executable
carries its icon, manifest and version information, and the zip the
licences of what it has built in; the Debian package holds what the install
puts in place. Each carries the notices that README.md says it carries.

Usage: release_test.py DIST-DIR VERSION PACKAGE-BUILD-DIR [unittest options]
The package build tree is the one scripts/package.sh made the .deb in.
"""

import glob
import hashlib
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

from case_runner import run_cases

TESTS_DIR = os.path.dirname(os.path.abspath(__file__))
DIST = VERSION = PACKAGE_TREE = None  # set from the command line

# The first line of the project's licence, which every artefact carries.
OWN_LICENCE = "MIT License"
# What the page's Licences section says of Emscripten's runtime.
EMSCRIPTEN_NOTICE = "Emscripten's runtime"


def dist_file(pattern):
    found = glob.glob(os.path.join(DIST, pattern))
    if len(found) != 1:
        raise AssertionError("dist holds %d files like %s, not one" % (len(found), pattern))
    return found[0]


def unzip(archive, into):
    with zipfile.ZipFile(archive) as contents:
        contents.extractall(into)
        tops = {name.split("/", 1)[0] for name in contents.namelist()}
    if len(tops) != 1:
        raise AssertionError("%s does not unpack into one folder: %s" % (archive, sorted(tops)))
    return os.path.join(into, tops.pop())


class Checksums(unittest.TestCase):
    def test_every_file_is_listed_once_and_checks(self):
        with open(os.path.join(DIST, "SHA256SUMS"), encoding="utf-8") as sums:
            listed = [line.rstrip("\n").split("  ", 1) for line in sums if line.strip()]
        names = [name for _, name in listed]
        self.assertEqual(sorted(names), sorted(set(os.listdir(DIST)) - {"SHA256SUMS"}),
                         "SHA256SUMS does not list exactly the release's files")
        self.assertEqual(len(names), len(set(names)), "a file is listed twice")
        for digest, name in listed:
            with open(os.path.join(DIST, name), "rb") as data:
                self.assertEqual(hashlib.sha256(data.read()).hexdigest(), digest, name + " does not check")


class Pages(unittest.TestCase):
    """The pages in Chromium, the quickest of the three engines to start."""

    @classmethod
    def setUpClass(cls):
        from web_browser import PageServer, open_browser

        cls.server_class = PageServer
        cls.browser = open_browser("chromium")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def assert_runs_and_carries_licences(self, url):
        self.browser.open(url)
        self.browser.next_frames()
        brightest = subprocess.run(["convert", "png:-", "-format", "%[fx:maxima]", "info:"],
                                   input=self.browser.canvas_png(), capture_output=True, check=True).stdout
        self.assertGreater(float(brightest), 0, "the page drew nothing")
        text = self.browser.run("return document.querySelector('footer').textContent")
        self.assertIn(OWN_LICENCE, text)
        self.assertIn(EMSCRIPTEN_NOTICE, text)
        self.assertIn("University of Illinois", text, "Emscripten's own licence is missing")

    def test_single_file_page_runs_alone(self):
        with tempfile.TemporaryDirectory() as alone:
            page = os.path.join(alone, "page.html")
            with open(dist_file("scene-viewer-*.html"), "rb") as source, open(page, "wb") as copy:
                copy.write(source.read())
            self.assert_runs_and_carries_licences("file://" + page)

    def test_web_zip_runs_served(self):
        with tempfile.TemporaryDirectory() as unpacked:
            folder = unzip(dist_file("scene-viewer-*-web.zip"), unpacked)
            self.assertEqual(sorted(os.listdir(folder)),
                             ["README.txt", "scene-viewer.html", "scene-viewer.js", "scene-viewer.wasm"])
            server = self.server_class(folder)
            try:
                self.assert_runs_and_carries_licences(server.url + "scene-viewer.html")
            finally:
                server.close()


class WindowsZip(unittest.TestCase):
    def test_executable_resources_and_licences(self):
        with tempfile.TemporaryDirectory() as unpacked:
            folder = unzip(dist_file("scene-viewer-*-windows-x86_64.zip"), unpacked)
            for notice in ("LICENSE.txt", "README.txt", "licenses/freeglut.txt",
                           "licenses/mingw-w64-runtime.txt", "licenses/gcc-runtime.txt"):
                self.assertTrue(os.path.isfile(os.path.join(folder, notice)), "the zip has no " + notice)
            with open(os.path.join(folder, "LICENSE.txt"), encoding="utf-8") as licence:
                self.assertIn(OWN_LICENCE, licence.read())
            resources = subprocess.run(
                [sys.executable, os.path.join(TESTS_DIR, "windows_resources_test.py"),
                 os.path.join(folder, "bin", "scene-viewer.exe"), VERSION],
                capture_output=True, text=True, check=False)
            self.assertEqual(resources.returncode, 0, "the resource test failed:\n" + resources.stderr)


class DebianPackage(unittest.TestCase):
    def test_holds_what_the_install_puts_in_place(self):
        package = dist_file("scene-viewer_*.deb")
        listing = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], capture_output=True, check=True).stdout
        files = subprocess.run(["tar", "-t"], input=listing, capture_output=True, check=True).stdout.decode()
        in_package = {name[1:] for name in files.splitlines() if not name.endswith("/")}
        with tempfile.TemporaryDirectory() as stage:
            subprocess.run(["cmake", "--install", PACKAGE_TREE, "--prefix", "/usr"],
                           env={**os.environ, "DESTDIR": stage}, capture_output=True, check=True)
            installed = {os.path.join(root, name)[len(stage):]
                         for root, _, names in os.walk(stage) for name in names}
        self.assertEqual(in_package, installed)
        with tempfile.TemporaryDirectory() as unpacked:
            subprocess.run(["dpkg-deb", "-x", package, unpacked], check=True)
            with open(os.path.join(unpacked, "usr/share/doc/scene-viewer/copyright"), encoding="utf-8") as record:
                self.assertIn("Permission is hereby granted, free of charge", record.read())


def main():
    global DIST, VERSION, PACKAGE_TREE
    if len(sys.argv) < 4 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 and sys.argv[1] in ("-h", "--help") else 2)
    DIST, VERSION, PACKAGE_TREE = (os.path.abspath(sys.argv.pop(1)), sys.argv.pop(1),
                                   os.path.abspath(sys.argv.pop(1)))
    sys.exit(run_cases("release"))


if __name__ == "__main__":
    main()
