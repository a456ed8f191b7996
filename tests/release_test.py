"""Opens each file of a release as its user would and checks that it is what
its name says: the release, each zip and each Debian package hold exactly the
files listed below, none of them twice over and none a link; SHA256SUMS
names every file and each checks; the single-file page runs from a folder of
its own, with nothing beside it, as does the learner's lab, and so does the
web zip, unpacked and
served from 127.0.0.1, each link of each page leading somewhere there; the
Windows zip's executable carries its icon, manifest and version
information, and the zip the licences of what it has built in; each Debian
package (amd64, arm64 and armhf) says its architecture and holds a program
built for it. Each carries
the notices that README.md says it carries.

Usage: release_test.py DIST-DIR VERSION PACKAGE-BUILD-DIR [unittest options]
The package build tree is the one scripts/package.sh made the .deb in.
"""

import contextlib
import datetime
import glob
import gzip
import hashlib
import io
import os
import re
import stat
import subprocess
import sys
import tarfile
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request
import zipfile

from case_runner import run_cases

TESTS_DIR = os.path.dirname(os.path.abspath(__file__))
DIST = VERSION = PACKAGE_TREE = None  # set from the command line

# What a user finds in each artefact: every file, by its path; folders only
# as the paths name them. {version} and {appstream_id} are the release's.
RELEASE_FILES = (
    "SHA256SUMS",
    "scene-lab-{version}.html",
    "scene-viewer-{version}-web.zip",
    "scene-viewer-{version}-windows-x86_64.zip",
    "scene-viewer-{version}.html",
    "scene-viewer_{version}_amd64.deb",
    "scene-viewer_{version}_arm64.deb",
    "scene-viewer_{version}_armhf.deb",
)
# Each Debian package's architecture, and the ELF machine (e_machine) of the
# programs built for it.
DEBIAN_MACHINES = {"amd64": 62, "arm64": 183, "armhf": 40}
WINDOWS_ZIP_FILES = (
    "LICENSE.txt",
    "README.txt",
    "bin/scene-viewer.exe",
    "licenses/freeglut.txt",
    "licenses/gcc-runtime.txt",
    "licenses/mingw-w64-runtime.txt",
)
WEB_ZIP_FILES = ("README.txt", "scene-viewer.html", "scene-viewer.js", "scene-viewer.wasm")
DEBIAN_PACKAGE_FILES = (
    "usr/bin/scene-viewer",
    "usr/share/applications/scene-viewer.desktop",
    "usr/share/doc/scene-viewer/changelog.gz",
    "usr/share/doc/scene-viewer/copyright",
    "usr/share/icons/hicolor/256x256/apps/scene-viewer.png",
    "usr/share/man/man1/scene-viewer.1.gz",
    "usr/share/metainfo/{appstream_id}.metainfo.xml",
)

# The first line of the project's licence, which every artefact carries.
OWN_LICENCE = "MIT License"
# What the page's Licences section says of Emscripten's runtime.
EMSCRIPTEN_NOTICE = "Emscripten's runtime"


def named(files):
    """The list with the release's own names filled in."""
    appstream_id = ""
    with open(os.path.join(PACKAGE_TREE, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith("SCENE_VIEWER_APPSTREAM_ID:"):
                appstream_id = line.rstrip("\n").split("=", 1)[1]
    return sorted(name.format(version=VERSION, appstream_id=appstream_id) for name in files)


def folders_of(files):
    return sorted({"/".join(name.split("/")[:depth]) + "/"
                   for name in files for depth in range(1, name.count("/") + 1)})


def dist_file(pattern):
    found = glob.glob(os.path.join(DIST, pattern))
    if len(found) != 1:
        raise AssertionError("dist holds %d files like %s, not one" % (len(found), pattern))
    return found[0]


def debian_package(architecture):
    return dist_file("scene-viewer_*_%s.deb" % architecture)


def unzip(archive, into):
    with zipfile.ZipFile(archive) as contents:
        contents.extractall(into)
        tops = {name.split("/", 1)[0] for name in contents.namelist()}
    if len(tops) != 1:
        raise AssertionError("%s does not unpack into one folder: %s" % (archive, sorted(tops)))
    return os.path.join(into, tops.pop())


class Contents(unittest.TestCase):
    """Each artefact holds exactly what a user expects of it, and nothing twice."""

    def assert_holds_exactly(self, where, found, expected):
        missing, extra = sorted(set(expected) - set(found)), sorted(set(found) - set(expected))
        if missing or extra:
            self.fail("%s lacks %s and has besides %s" % (where, missing, extra))

    def assert_no_two_alike(self, where, contents):
        by_digest = {}
        for name, data in contents.items():
            by_digest.setdefault(hashlib.sha256(data).hexdigest(), []).append(name)
        alike = [sorted(names) for names in by_digest.values() if len(names) > 1]
        self.assertEqual(alike, [], where + " holds the same bytes under two names")

    def assert_zip_holds(self, archive, files):
        top = os.path.basename(archive)[:-len(".zip")]
        with zipfile.ZipFile(archive) as contents:
            entries = contents.infolist()
            links = [e.filename for e in entries if stat.S_ISLNK(e.external_attr >> 16)]
            self.assertEqual(links, [], archive + " holds a link")
            self.assert_holds_exactly(os.path.basename(archive), [e.filename for e in entries],
                                      [top + "/"] + [top + "/" + name for name in files + folders_of(files)])
            self.assert_no_two_alike(archive, {e.filename: contents.read(e) for e in entries if not e.is_dir()})

    def test_the_release_folder(self):
        self.assert_holds_exactly("dist", os.listdir(DIST), named(RELEASE_FILES))
        paths = [os.path.join(DIST, name) for name in os.listdir(DIST)]
        self.assertEqual([p for p in paths if os.path.islink(p) or not os.path.isfile(p)], [],
                         "dist holds a link or a folder")
        contents = {}
        for path in paths:
            with open(path, "rb") as data:
                contents[path] = data.read()
        self.assert_no_two_alike("dist", contents)

    def test_the_windows_zip(self):
        self.assert_zip_holds(dist_file("scene-viewer-*-windows-x86_64.zip"), named(WINDOWS_ZIP_FILES))

    def test_the_web_zip(self):
        self.assert_zip_holds(dist_file("scene-viewer-*-web.zip"), named(WEB_ZIP_FILES))

    def test_the_debian_packages(self):
        for architecture in DEBIAN_MACHINES:
            with self.subTest(architecture):
                self.assert_package_holds(debian_package(architecture))

    def assert_package_holds(self, package):
        listing = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], capture_output=True, check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(listing)) as tar:
            members = tar.getmembers()
            path = {m: os.path.normpath(m.name) for m in members}
            self.assertEqual([path[m] for m in members if not (m.isfile() or m.isdir())], [],
                             "the package holds a link or a special file")
            files = named(DEBIAN_PACKAGE_FILES)
            self.assert_holds_exactly("the package", [path[m] for m in members if m.isfile()], files)
            self.assert_holds_exactly("the package's folders",
                                      [path[m] + "/" for m in members if m.isdir() and path[m] != "."],
                                      folders_of(files))
            self.assert_no_two_alike("the package", {path[m]: tar.extractfile(m).read()
                                                     for m in members if m.isfile()})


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
        self.assert_every_link_leads_somewhere(url)

    def assert_every_link_leads_somewhere(self, url):
        """Each link of the page, followed where the page was put: to a part of
        the page, or to a file beside it that is there."""
        links = self.browser.run("return Array.from(document.querySelectorAll('a[href], area[href]'))"
                                 ".map((a) => a.getAttribute('href'))")
        for link in links:
            target = urllib.parse.urljoin(url, link)
            page, fragment = urllib.parse.urldefrag(target)
            if page == url:
                # An empty fragment is the page's top; the lab's link to its
                # own switches, with none set, is one.
                self.assertTrue(fragment == "" or self.browser.run(
                    "return document.getElementById(arguments[0]) !== null", fragment),
                    "the link %s leads to no part of the page" % link)
            elif target.startswith("file://"):
                self.assertTrue(os.path.isfile(urllib.parse.unquote(urllib.parse.urlparse(page).path)),
                                "the link %s leads to no file beside the page" % link)
            elif urllib.parse.urlparse(target).netloc == urllib.parse.urlparse(url).netloc:
                try:
                    with urllib.request.urlopen(page, timeout=10) as answer:
                        status = answer.status
                except urllib.error.HTTPError as error:
                    status = error.code
                self.assertEqual(status, 200, "the link %s leads to no file beside the page" % link)
            else:
                self.fail("the link %s leads away from the page, where no release can vouch for it" % link)

    def assert_runs_alone(self, pattern):
        """The page of the release that PATTERN names, copied alone into an
        empty folder, runs from there and carries its licences."""
        with tempfile.TemporaryDirectory() as alone:
            page = os.path.join(alone, "page.html")
            with open(dist_file(pattern), "rb") as source, open(page, "wb") as copy:
                copy.write(source.read())
            self.assert_runs_and_carries_licences("file://" + page)

    def test_single_file_page_runs_alone(self):
        self.assert_runs_alone("scene-viewer-*.html")

    def test_lab_runs_alone(self):
        self.assert_runs_alone("scene-lab-*.html")

    def test_web_zip_runs_served(self):
        with tempfile.TemporaryDirectory() as unpacked:
            folder = unzip(dist_file("scene-viewer-*-web.zip"), unpacked)
            server = self.server_class(folder)
            try:
                self.assert_runs_and_carries_licences(server.url + "scene-viewer.html")
            finally:
                server.close()


class WindowsZip(unittest.TestCase):
    def test_executable_resources_and_licences(self):
        with tempfile.TemporaryDirectory() as unpacked:
            folder = unzip(dist_file("scene-viewer-*-windows-x86_64.zip"), unpacked)
            with open(os.path.join(folder, "LICENSE.txt"), encoding="utf-8") as licence:
                self.assertIn(OWN_LICENCE, licence.read())
            resources = subprocess.run(
                [sys.executable, os.path.join(TESTS_DIR, "windows_resources_test.py"),
                 os.path.join(folder, "bin", "scene-viewer.exe"), VERSION],
                capture_output=True, text=True, check=False)
            self.assertEqual(resources.returncode, 0, "the resource test failed:\n" + resources.stderr)


class DebianPackage(unittest.TestCase):
    """Each package, unpacked, as apt would install it on its architecture."""

    @contextlib.contextmanager
    def unpacked(self, architecture):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["dpkg-deb", "-x", debian_package(architecture), folder], check=True)
            yield folder

    def test_says_its_architecture_and_holds_a_program_built_for_it(self):
        for architecture, machine in DEBIAN_MACHINES.items():
            with self.subTest(architecture), self.unpacked(architecture) as unpacked:
                field = subprocess.run(["dpkg-deb", "--field", debian_package(architecture), "Architecture"],
                                       capture_output=True, text=True, check=True).stdout.strip()
                self.assertEqual(field, architecture)
                with open(os.path.join(unpacked, "usr/bin/scene-viewer"), "rb") as program:
                    header = program.read(20)
                self.assertEqual(header[:4], b"\x7fELF")
                self.assertEqual(int.from_bytes(header[18:20], "little"), machine,
                                 "the program is built for another machine")

    def test_copyright_carries_the_licence(self):
        for architecture in DEBIAN_MACHINES:
            with self.subTest(architecture), self.unpacked(architecture) as unpacked, \
                    open(os.path.join(unpacked, "usr/share/doc/scene-viewer/copyright"), encoding="utf-8") as record:
                self.assertIn("Permission is hereby granted, free of charge", record.read())

    def test_manual_page_gives_the_version_and_its_changelog_date(self):
        for architecture in DEBIAN_MACHINES:
            with self.subTest(architecture), self.unpacked(architecture) as unpacked:
                with gzip.open(os.path.join(unpacked, "usr/share/man/man1/scene-viewer.1.gz"), "rt") as page:
                    heading = page.readline()
                with gzip.open(os.path.join(unpacked, "usr/share/doc/scene-viewer/changelog.gz"), "rt") as log:
                    changes = log.read().split("\n")
                self.assertTrue(changes[0].startswith("scene-viewer (%s) " % VERSION),
                                "the changelog's first entry: " + changes[0])
                signature = next(line for line in changes if line.startswith(" -- "))
                signed = datetime.datetime.strptime(re.search(r"\d\d [A-Z][a-z]{2} \d{4}", signature).group(0),
                                                    "%d %b %Y")
                self.assertEqual(heading, '.TH SCENE-VIEWER 1 %s "scene-viewer %s" "User Commands"\n'
                                 % (signed.date().isoformat(), VERSION))


class ZipTexts(unittest.TestCase):
    def test_readmes_name_the_version(self):
        for pattern, says in (("scene-viewer-*-windows-x86_64.zip", "Snapshot of my Scene %s for Windows"),
                              ("scene-viewer-*-web.zip", "scene-viewer-%s.html")):
            with self.subTest(pattern), tempfile.TemporaryDirectory() as unpacked:
                with open(os.path.join(unzip(dist_file(pattern), unpacked), "README.txt"), encoding="utf-8") as text:
                    self.assertIn(says % VERSION, text.read())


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
