"""Browser tests of the web pages in Debian's headless Chromium: the test
page's frames of the reference states against the desktop's reference
frames, and the live page driven with keys and its on-page buttons.

Usage: web_test.py BUILD-WEB-DIR [unittest options]
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from web_browser import Browser

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STATES = os.path.join(SOURCE_DIR, "tests", "reference", "states.txt")
BUILD_WEB = None  # set from the command line

# WebGL on ANGLE and SwiftShader rasterises edges its own way: outlines lie at
# their faces' depth and settle ties otherwise, and teal's 0.7 rounds the other
# way. 55 to 340 pixels of 360,000 differ by more than 1 % in a channel; one
# tick on differs by a thousand or more. Finer faults of the web geometry are
# the desktop render test of it to catch, exactly.
CHANNEL_FUZZ = "1%"
MOST_DIFFERING_PIXELS = 600

# Emscripten's own notices at start, not faults of the page.
KNOWN_WARNINGS = ("using emscripten GL emulation", "using emscripten GL immediate mode emulation")


def differing_pixels(png, reference):
    """How many pixels of the PNG bytes differ from the reference file by more
    than the channel fuzz."""
    with tempfile.NamedTemporaryFile(suffix=".png") as shot:
        shot.write(png)
        shot.flush()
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


class PageTest(unittest.TestCase):
    browser = None

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def tearDown(self):
        problems = [
            entry["message"]
            for entry in self.browser.driver.get_log("browser")
            if entry["level"] in ("SEVERE", "WARNING")
            and not any(known in entry["message"] for known in KNOWN_WARNINGS)
        ]
        self.assertEqual(problems, [], "the console shows problems")


class TestPageFrames(PageTest):
    def test_reference_states_look_as_on_the_desktop(self):
        self.browser.open(os.path.join(BUILD_WEB, "test", "scene-viewer.html"))
        driver = self.browser.driver
        for picture, script in reference_states():
            with self.subTest(picture=os.path.relpath(picture, SOURCE_DIR)):
                status = driver.execute_script(
                    "return Module.ccall('showScript', 'number', ['string'], [arguments[0]])",
                    script,
                )
                self.assertEqual(status, 0, "the test page refused the script " + script)
                self.browser.next_frames()
                self.assertLessEqual(
                    differing_pixels(self.browser.canvas_png(), picture), MOST_DIFFERING_PIXELS
                )


class TestLivePage(PageTest):
    def setUp(self):
        self.browser.open(os.path.join(BUILD_WEB, "scene-viewer.html"))
        self.driver = self.browser.driver

    def press(self, *keys):
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()
        self.browser.next_frames()

    def click(self, letter):
        self.driver.find_element("css selector", "#keys button[value='%s']" % letter).click()
        self.browser.next_frames()

    def shot_after(self, seconds=0.0):
        time.sleep(seconds)
        self.browser.next_frames()
        return self.browser.canvas_png()

    def test_page_is_titled_and_has_a_canvas_of_the_window_size(self):
        self.assertEqual(self.driver.title, "Snapshot of my Scene")
        size = self.driver.execute_script(
            "const c = document.getElementById('canvas'); return [c.width, c.height];"
        )
        self.assertEqual(size, [600, 600])
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"), "canvas")

    def test_orbits_by_itself(self):
        self.assertNotEqual(self.shot_after(), self.shot_after(0.5))

    def test_j_stops_it_and_other_keys_do_nothing(self):
        self.press("j")
        stopped = self.shot_after()
        self.assertEqual(stopped, self.shot_after(0.5), "j did not stop the orbit")
        self.press("X", "J", "K", "I", "M", "Y", "Z", "1", " ", Keys.ESCAPE, Keys.ENTER,
                   Keys.ARROW_UP, Keys.F1)
        self.assertEqual(stopped, self.shot_after(0.3), "another key changed the picture")

    def test_x_changes_the_axis_of_the_stopped_orbit(self):
        self.press("j")
        y_orbit = self.shot_after()
        self.press("x")
        x_orbit = self.shot_after()
        self.assertNotEqual(y_orbit, x_orbit)
        self.assertEqual(x_orbit, self.shot_after(0.3), "the stopped x orbit moved")

    def test_buttons_act_like_their_keys(self):
        self.click("j")
        stopped = self.shot_after()
        self.assertEqual(stopped, self.shot_after(0.3), "the j button did not stop the orbit")
        self.click("i")
        self.assertNotEqual(stopped, self.shot_after(), "the i button changed nothing")
        self.press("m")
        self.assertEqual(stopped, self.shot_after(), "m did not undo the i button")
        self.click("k")
        self.assertNotEqual(stopped, self.shot_after(0.3), "the k button did not restart it")


def main():
    global BUILD_WEB
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    BUILD_WEB = os.path.abspath(sys.argv.pop(1))
    runner = unittest.main(exit=False, verbosity=2)
    result = runner.result
    # A failed subtest fails its test; count each test once.
    failed = {getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors}
    print("%d passed, %d failed" % (result.testsRun - len(failed), len(failed)))
    sys.exit(0 if result.wasSuccessful() and result.testsRun > 0 else 1)


if __name__ == "__main__":
    main()
