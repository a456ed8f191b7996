"""Browser tests of the web pages, one table of cases run in one engine at a
time (Chromium, Firefox or WebKit; see web_browser.py): the test page's
frames of the reference states against the desktop's reference frames; the
single-file page and the served page, driven with keys and with their
buttons as a person finds them; no connection to any other host; a page
without WebGL; and, in Chromium, the page on touch phones.

Usage: web_test.py BUILD-WEB-DIR ENGINE [unittest options]
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from case_runner import run_cases
from web_browser import ENGINES, PageServer, open_browser

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STATES = os.path.join(SOURCE_DIR, "tests", "reference", "states.txt")
BUILD_WEB = ENGINE = None  # set from the command line

# A pixel differs when a channel differs by more than 1 %. Each engine
# rasterises the outlines, which lie at their faces' depth, its own way and
# rounds teal's 0.7 its own way; measured on the 14 states, pixels of 360,000
# that differ: Chromium (ANGLE on SwiftShader) 55 to 340; Firefox and WebKit
# (both WebGL on Mesa's llvmpipe, as the references) 0 to 185. One tick on
# differs by a thousand or more.
CHANNEL_FUZZ = "1%"
MOST_DIFFERING_PIXELS = {"chromium": 600, "firefox": 400, "webkit": 400}

# Emscripten's own notices at start, not faults of the page.
KNOWN_WARNINGS = ("using emscripten GL emulation", "using emscripten GL immediate mode emulation")

# Where the browsers themselves connect, whatever page is open: Debian
# Chromium's search engine, which it connects to ahead of use, and its
# account and update services; Firefox's remote settings.
BROWSER_OWN_HOSTS = {
    "start.duckduckgo.com", "accounts.google.com", "update.googleapis.com", "clients2.google.com",
    "firefox.settings.services.mozilla.com",
}

# What a person reads on each button, and what it must do.
BUTTONS = (
    ("x", "x: orbit about the x axis"),
    ("y", "y: orbit about the y axis"),
    ("z", "z: orbit about the z axis"),
    ("i", "i: move in"),
    ("m", "m: move out"),
    ("j", "j: slow the orbit down"),
    ("k", "k: speed the orbit up"),
)

# Every element attribute that could make a page reach another host.
ADDRESSES_ON_PAGE = """return Array.from(document.querySelectorAll('[src], [href], [action], [srcset]'))
  .flatMap((e) => ['src', 'href', 'action', 'srcset'].map((a) => e.getAttribute(a)).filter((v) => v))
  .filter((v) => !v.startsWith('data:') && !v.startsWith('#') && !/^scene-viewer\\.(js|wasm)$/.test(v))"""


def differing_pixels(png, reference):
    """How many pixels of the PNG bytes differ from the reference (a file, or
    PNG bytes too) by more than the channel fuzz."""
    with tempfile.NamedTemporaryFile(suffix=".png") as shot, tempfile.NamedTemporaryFile(suffix=".png") as other:
        shot.write(png)
        shot.flush()
        if isinstance(reference, bytes):
            other.write(reference)
            other.flush()
            reference = other.name
        result = subprocess.run(
            ["compare", "-metric", "AE", "-fuzz", CHANNEL_FUZZ, shot.name, reference, "null:"],
            capture_output=True, text=True, check=False,
        )
    if result.returncode > 1:
        raise RuntimeError("compare failed: " + result.stderr)
    return int(float(result.stderr.split()[0]))


def reference_states():
    """(picture, script) for each 600 x 600 row of the states table: the
    canvas keeps that size."""
    with open(STATES, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                picture, script = line.split(None, 1)
                if "--size" not in script:
                    yield os.path.join(SOURCE_DIR, picture), script.strip()


def page_url(*path):
    """The file:// address of a page the build made."""
    return "file://" + os.path.join(BUILD_WEB, *path)


def host_of(request_line):
    """The host a proxied request or tunnel was for."""
    words = request_line.split()
    if len(words) < 2:
        return None
    target = words[1]
    if "://" in target:
        target = target.split("://", 1)[1]
    return target.split("/", 1)[0].rsplit(":", 1)[0]


class PageTest(unittest.TestCase):
    """One browser for the class; after each test, its console and the
    connections it made are checked."""

    browser = None
    webgl = True

    @classmethod
    def setUpClass(cls):
        cls.browser = open_browser(ENGINE, webgl=cls.webgl)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def tearDown(self):
        problems = [message for level, message in self.browser.console()
                    if not any(known in message for known in KNOWN_WARNINGS)]
        self.assertEqual(problems, [], "the console shows problems")
        connections = [line for line in self.browser.watch.take() if host_of(line) not in BROWSER_OWN_HOSTS]
        self.assertEqual(connections, [], "the page connected to another host")

    def shot_after(self, seconds=0.0):
        """The canvas once SECONDS have passed and the browser has shown new frames."""
        time.sleep(seconds)
        self.browser.next_frames()
        return self.browser.canvas_png()


class TestPageFrames(PageTest):
    def test_reference_states_look_as_on_the_desktop(self):
        self.browser.open(page_url("test", "scene-viewer.html"))
        for picture, script in reference_states():
            with self.subTest(picture=os.path.relpath(picture, SOURCE_DIR)):
                status = self.browser.run(
                    "return Module.ccall('showScript', 'number', ['string'], [arguments[0]])", script)
                self.assertEqual(status, 0, "the test page refused the script " + script)
                self.browser.next_frames()
                differing = differing_pixels(self.browser.canvas_png(), picture)
                print("   %s: %d pixels differ" % (os.path.basename(picture), differing), file=sys.stderr)
                self.assertLessEqual(differing, MOST_DIFFERING_PIXELS[ENGINE])


class LivePageCases:
    """The cases of a live page, for the single file and the served page."""

    def url(self):
        raise NotImplementedError

    def setUp(self):
        self.open()

    def open(self):
        self.browser.open(self.url())

    def press(self, *keys):
        for key in keys:
            self.browser.press(key)
        self.browser.next_frames()

    def click(self, text):
        """Clicks the one button that reads TEXT and is named as BUTTONS says."""
        name = dict(BUTTONS)[text]
        found = [element for element, shown, accessible in self.browser.buttons()
                 if shown == text and accessible == name]
        self.assertEqual(len(found), 1, "no single button reads %r named %r" % (text, name))
        self.browser.click(found[0])
        self.browser.next_frames()

    def assert_still(self, message):
        first = self.shot_after()
        self.assertEqual(first, self.shot_after(0.3), message)
        return first

    def test_page_is_titled_and_has_a_focused_canvas_of_the_window_size(self):
        self.assertEqual(self.browser.run("return document.title"), "Snapshot of my Scene")
        self.assertEqual(self.browser.run(
            "const c = document.getElementById('canvas'); return [c.width, c.height];"), [600, 600])
        self.assertEqual(self.browser.run("return document.activeElement.id"), "canvas")
        self.assertEqual(self.browser.run(ADDRESSES_ON_PAGE), [], "the page names another address")

    def test_picture_has_a_text_alternative_and_the_page_a_main_landmark(self):
        canvas = self.browser.run("return document.getElementById('canvas')")
        self.assertEqual(self.browser.run("return arguments[0].getAttribute('role')", canvas), "img")
        self.assertIn("scene", self.browser.accessible_name(canvas))
        self.assertEqual(self.browser.run("return document.querySelectorAll('main').length"), 1)

    def test_carries_the_licences(self):
        text = self.browser.run("return document.querySelector('footer details').textContent")
        self.assertIn("MIT License", text, "the project's licence is missing")
        self.assertIn("Emscripten's runtime", text)
        self.assertIn("University of Illinois", text, "Emscripten's own licence is missing")

    def test_orbits_by_itself(self):
        self.assertNotEqual(self.shot_after(), self.shot_after(0.5))

    def test_j_stops_it_and_other_keys_do_nothing(self):
        self.press("j")
        stopped = self.assert_still("j did not stop the orbit")
        # Escape, Enter, the up arrow and F1, as WebDriver names them.
        self.press("X", "J", "K", "I", "M", "Y", "Z", "1", " ", "\ue00c", "\ue007", "\ue013", "\ue031")
        self.assertEqual(stopped, self.shot_after(0.3), "another key changed the picture")

    def test_x_changes_the_axis_of_the_stopped_orbit(self):
        self.press("j")
        y_orbit = self.assert_still("j did not stop the orbit")
        self.press("x")
        x_orbit = self.assert_still("the stopped x orbit moved")
        self.assertNotEqual(y_orbit, x_orbit)

    def test_every_button_acts_as_its_key(self):
        for text, name in BUTTONS:
            with self.subTest(button=name):
                self.open()
                if text == "j":
                    self.click("j")
                    self.assert_still("the j button did not stop the orbit")
                    continue
                self.press("j")
                if text == "y":
                    self.press("x")
                before = self.assert_still("the orbit did not stop")
                self.click(text)
                if text == "k":
                    self.assertNotEqual(before, self.shot_after(0.3), "the k button did not restart the orbit")
                    self.press("j")
                    self.assert_still("j did not stop what the k button started")
                    continue
                clicked = self.shot_after()
                self.assertNotEqual(before, clicked, "the %s button changed nothing" % text)
                if text in "im":
                    # The other key undoes what the button did.
                    self.press("m" if text == "i" else "i")
                    self.assertEqual(before, self.shot_after(), "the %s button did not move the eye 2 units" % text)
                else:
                    # Its own key, pressed after it, changes nothing more.
                    self.press(text)
                    self.assertEqual(clicked, self.shot_after(), "the %s button is not the %s key" % (text, text))


class TestSingleFilePage(LivePageCases, PageTest):
    def url(self):
        return page_url("scene-viewer.html")

    def test_axe_finds_no_accessibility_violation(self):
        with open(os.path.join(BUILD_WEB, "npm", "node_modules", "axe-core", "axe.min.js"), encoding="utf-8") as axe:
            self.browser.run(axe.read())
        violations = self.browser.run_async(
            "const done = arguments[arguments.length - 1];"
            " axe.run(document, {resultTypes: ['violations']}).then((found) => done(found.violations.map("
            " (v) => v.id + ': ' + v.help + ' (' + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')')),"
            " (error) => done(['axe failed: ' + error]));")
        self.assertEqual(violations, [])


class TestServedPage(LivePageCases, PageTest):
    server = None

    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(os.path.join(BUILD_WEB, "served"))
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.server.close()

    def url(self):
        return self.server.url + "scene-viewer.html"

    def test_loads_only_its_own_three_files(self):
        requested = {path.split("?")[0] for path in self.server.served}
        self.assertLessEqual(requested, {"/scene-viewer.html", "/scene-viewer.js", "/scene-viewer.wasm"})


class TestWithoutWebGL(PageTest):
    webgl = False

    @classmethod
    def setUpClass(cls):
        if ENGINE == "webkit":
            raise unittest.SkipTest("WebKit is not tested without WebGL")
        super().setUpClass()

    def test_says_it_needs_webgl_where_the_picture_would_be(self):
        self.browser.open(page_url("scene-viewer.html"), running=False)
        self.browser.next_frames()
        shown = self.browser.run(
            "const word = document.getElementById('no-webgl');"
            " const r = word.getBoundingClientRect();"
            " return [word.innerText, r.width > 0 && r.height > 0,"
            " document.getElementById('canvas').getBoundingClientRect().height,"
            " !!window.WebGLRenderingContext && !!document.createElement('canvas').getContext('webgl')]")
        text, visible, canvas_height, has_webgl = shown
        self.assertFalse(has_webgl, "this browser has WebGL after all")
        self.assertTrue(visible, "the word about WebGL is not shown")
        self.assertIn("needs WebGL", text)
        self.assertIn("turned off in this browser's settings", text)
        self.assertEqual(canvas_height, 0, "the black canvas is still shown")
        # Time for anything the page would throw later to reach the console.
        time.sleep(0.5)


class TestPhones(PageTest):
    """Chromium's device emulation: a touch phone's screen and taps."""

    @classmethod
    def setUpClass(cls):
        if ENGINE != "chromium":
            raise unittest.SkipTest("phones are emulated in Chromium")
        super().setUpClass()

    def test_fits_the_screen_with_buttons_a_finger_can_tap(self):
        for width, height in ((320, 568), (390, 844)):
            with self.subTest(screen="%d x %d" % (width, height)):
                self.browser.emulate_phone(width, height)
                self.browser.open(page_url("scene-viewer.html"))
                layout = self.browser.run(
                    "const box = (e) => { const r = e.getBoundingClientRect();"
                    " return [r.left, r.top, r.right, r.bottom]; };"
                    " return {view: [innerWidth, innerHeight],"
                    " scroll: document.documentElement.scrollWidth,"
                    " canvas: box(document.getElementById('canvas')),"
                    " buttons: Array.from(document.querySelectorAll('#keys button')).map(box)}")
                view_width, view_height = layout["view"]
                self.assertEqual(view_width, width)
                self.assertLessEqual(layout["scroll"], width, "the page scrolls sideways")
                left, top, right, bottom = layout["canvas"]
                # Device pixels, two to a CSS pixel.
                canvas_pixels = (2 * (right - left)) ** 2
                self.assertAlmostEqual(right - left, bottom - top, delta=0.5, msg="the canvas is not square")
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(right, width)
                self.assertEqual(len(layout["buttons"]), len(BUTTONS))
                for left, top, right, bottom in layout["buttons"]:
                    self.assertGreaterEqual(right - left, 44, "a button is narrower than 44 px")
                    self.assertGreaterEqual(bottom - top, 44, "a button is lower than 44 px")
                    self.assertTrue(left >= 0 and right <= width and top >= 0 and bottom <= view_height,
                                    "a button is off the screen")
                j = [element for element, text, _ in self.browser.buttons() if text == "j"][0]
                self.browser.tap(j)
                first = self.shot_after()
                # The scaled-down canvas is resampled anew for each shot:
                # a still picture differs in up to 1.3 % of its pixels, 0.3 s
                # of the orbit in a fifth or more.
                self.assertLess(differing_pixels(first, self.shot_after(0.3)), canvas_pixels / 20,
                                "a tap on j did not stop the orbit")


def main():
    global BUILD_WEB, ENGINE
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 and sys.argv[1] in ("-h", "--help") else 2)
    BUILD_WEB = os.path.abspath(sys.argv.pop(1))
    ENGINE = sys.argv.pop(1)
    if ENGINE not in ENGINES:
        sys.exit("web_test.py: the engine is one of " + ", ".join(ENGINES))
    sys.exit(run_cases(ENGINE))


if __name__ == "__main__":
    main()
