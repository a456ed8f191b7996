"""Browser tests of the web pages, one table of cases run in one engine at a
time (Chromium, Firefox or WebKit; see web_browser.py): the test page's
frames of the reference states against the desktop's reference frames, and
its one tick a frame; the single-file page and the served page, driven with
keys and with their buttons as a person finds them, and what the status
line says of them; the page where the system asks for less motion; no
connection to any other host; a page without WebGL; a real zoom in Firefox
and WebKit; and, in Chromium, the page on touch phones and on screens of
every density and zoom.

Usage: web_test.py BUILD-WEB-DIR ENGINE [unittest options]
"""

import collections
import hashlib
import itertools
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import answers_help  # noqa: F401
from case_runner import run_cases
from web_browser import (ENGINES, RUNNING_SECONDS, Deadline, PageServer, close_browsers_when_terminated,
                         close_open_browsers, open_browser)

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

# The longest a test may take: the slowest, every button in WebKit, takes 40 s.
TEST_SECONDS = 240

# Losses of the WebGL context in a row, and how far the JavaScript heap may
# grow from the first restore to the last (where the browser tells). Each
# restore makes some 4 MB of the emulation's buffers anew; what the old ones
# held goes only at the second garbage collection, which heap() makes. A
# restore that kept its old buffers would add 44 MB over eleven; one that
# lets them go adds next to nothing (0.13 MB in three runs).
LOSSES = 12
HEAP_GROWTH_AFTER_LOSSES = 8 * 1024 * 1024

# The viewer's window, in CSS pixels: the canvas's side where there is room.
WINDOW_SIDE = 600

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
    ("j", "j: slow the orbit down, or stop it"),
    ("k", "k: speed the orbit up, or start it"),
)

# Key events whose character and physical key differ, as other layouts and
# Caps Lock type them, and what each must do: the viewer acts on the
# character, as GLUT gives it on the desktop.
FOREIGN_KEYS = (
    ("AZERTY z, on the W key", {"key": "z", "code": "KeyW", "keyCode": 90}, "z"),
    ("Dvorak x, on the B key", {"key": "x", "code": "KeyB", "keyCode": 88}, "x"),
    ("Russian che, on the X key", {"key": "\u0447", "code": "KeyX", "keyCode": 88}, None),
    ("Russian el, on the K key", {"key": "\u043b", "code": "KeyK", "keyCode": 75}, None),
    ("Greek chi, on the X key", {"key": "\u03c7", "code": "KeyX", "keyCode": 88}, None),
    ("X with Caps Lock on", {"key": "X", "code": "KeyX", "keyCode": 88, "modifierCapsLock": True}, None),
)
DISPATCH_KEY = """const init = Object.assign({bubbles: true, cancelable: true}, arguments[0]);
for (const type of ['keydown', 'keyup']) document.body.dispatchEvent(new KeyboardEvent(type, init));"""

# What the status line says, for a screen reader, once keys typed in a burst
# from the start have settled: what they changed, taken together; and, for
# keys that settle one by one, what each changed.
SPOKEN = (
    ("j", "The orbit stopped."),
    ("jj", "The orbit runs at half a degree a tick, backwards."),
    ("jjj", "The orbit speeds up to 1 degree a tick, backwards."),
    ("jjk", "The orbit stopped."),
    ("jk", "The orbit runs at half a degree a tick."),
    ("k", "The orbit speeds up to 1 degree a tick."),
    ("kj", "The orbit runs at half a degree a tick."),
    ("kk", "The orbit speeds up to 1.5 degrees a tick."),
    ("x", "The orbit turns about the x axis."),
    ("xy", "The orbit turns about the y axis."),
    ("zz", "The orbit turns about the z axis."),
    ("i", "Moved in: the eye is 18 units from the axis it circles."),
    ("iiiiiiiiii", "Moved in: the eye is on the axis it circles."),
    ("iiiiiiiiiii", "Moved in: the eye is 2 units past the axis it circles."),
    ("im", "The eye is 20 units from the axis it circles."),
    ("xmjk", "The orbit turns about the x axis. Moved out: the eye is 22 units from the axis it circles."
             " The orbit runs at half a degree a tick."),
)
SPOKEN_ONE_BY_ONE = (
    ("jj", ["The orbit stopped.", "The orbit runs again at half a degree a tick, backwards."]),
    ("kj", ["The orbit speeds up to 1 degree a tick.", "The orbit slows down to half a degree a tick."]),
    ("xx", ["The orbit turns about the x axis.", "The orbit turns about the x axis."]),
)

# Every text the status line is given from now on, empty or not.
RECORD_STATUS = """window.statusSaid = [];
new MutationObserver(() => statusSaid.push(document.getElementById('status').textContent))
  .observe(document.getElementById('status'), {childList: true, characterData: true, subtree: true});"""

# Frames enough for the orbit at its start speed to change the picture.
MOVING_FRAMES = 20

# Phone screens, held upright and sideways, in CSS pixels.
PHONES = ((320, 568), (568, 320), (390, 844), (844, 390))

# Screens of every density, in CSS pixels and device pixels to a CSS pixel:
# phones, tablets and laptops whose ratio is not a whole number, and a
# desktop window of 1280 x 650 device pixels zoomed in steps, as Chromium
# and Firefox zoom (the ratio grows, the CSS pixels shrink), on screens of
# 1, 1.25 and 2.
SCREENS = ((412, 915, 2.625), (915, 412, 2.625), (1097, 617, 1.75), (1024, 640, 1.25), (1163, 700, 1.1),
           (992, 613, 1), (640, 360, 3), (320, 568, 2))
ZOOMS = (1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4, 5)
ZOOMED_WINDOW = (1280, 650)
ZOOMED_SCREENS = (1, 1.25, 2)
# Steps of a real zoom, in Firefox and WebKit: 110 % to 170 % in Firefox,
# 120 % to about 300 % in WebKit.
ZOOM_STEPS = 6
# Chromium's screenshots at ratios above it are not the screen's pixels.
MOST_EMULATED_RATIO = 6

# The colours of the stopped picture, each drawn without blending: a canvas
# the browser resamples shows hundreds.
SCENE_COLOURS = 7

# What reaches the screen in each frame the browser shows. Installed before
# the page's own scripts where the driver can, else once the page runs: it
# marks each animation frame's callbacks with the frame's time, and counts
# the WebGL draw calls made in each frame, with the test page's orbit angle
# at the frame's first draw (the tick its picture shows).
WATCH_PICTURES = """if (!window.pictures) {
  window.pictures = {frames: null, time: null, request: window.requestAnimationFrame.bind(window)};
  window.requestAnimationFrame = (callback) => pictures.request((time) => { pictures.time = time; callback(time); });
  pictures.frame = (time) => {
    if (!pictures.frames.has(time)) pictures.frames.set(time, {draws: 0, drawnAt: null, angle: null});
    return pictures.frames.get(time);
  };
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    for (const name of context ? ['drawArrays', 'drawElements'] : []) {
      const draw = context.prototype[name];
      context.prototype[name] = function (...given) {
        // The picture's draws: the lab draws its view from outside too.
        if (pictures.frames && pictures.time !== null && this.canvas.id === 'canvas') {
          const frame = pictures.frame(pictures.time);
          if (frame.draws++ === 0) frame.drawnAt = Module._orbitAngle();
        }
        return draw.apply(this, given);
      };
    }
  }
}"""

# Over this many frames, each frame's orbit angle when the count sees it,
# its draw calls, and the angle at its first draw. One more frame is waited
# for, since the count may see a frame before the page draws in it.
PICTURES_IN_FRAMES = """const done = arguments[arguments.length - 1];
let left = arguments[0] + 1;
const times = [];
pictures.frames = new Map();
pictures.request(function count(time) {
  times.push(time);
  pictures.frame(time).angle = Module._orbitAngle();
  if (--left > 0) { pictures.request(count); return; }
  const frames = times.slice(0, -1).map((time) => pictures.frame(time));
  pictures.frames = null;
  done(frames.map((frame) => [frame.angle, frame.draws, frame.drawnAt]));
});"""
FULL_TURN = 6.2831853071794
# Frames counted at each speed, and the share of them that must show the
# scene's picture.
FRAMES_COUNTED = 100
PICTURED_SHARE = 0.98

# Records each size given to a canvas's drawing buffer once the canvas
# has a WebGL context.
WATCH_BUFFER_SIZES = """if (!window.buffersSized) {
  window.buffersSized = [];
  const contexts = new WeakSet();
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...given) {
    const context = getContext.apply(this, given);
    if (context && given[0] === 'webgl') contexts.add(this);
    return context;
  };
  for (const side of ['width', 'height']) {
    const property = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side);
    Object.defineProperty(HTMLCanvasElement.prototype, side, {
      get: property.get,
      set(value) {
        if (contexts.has(this)) buffersSized.push(side + ' ' + value);
        property.set.call(this, value);
      }});
  }
}"""

# Where everything a person needs sits, how far the page is scrolled, and
# how far it goes when asked to scroll sideways.
LAYOUT = """const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
const scrolled = [scrollX, scrollY];
scrollBy(50, 0);
const sideways = scrollX - scrolled[0];
scrollTo(scrolled[0], scrolled[1]);
return {view: [Math.min(document.documentElement.clientWidth, innerWidth), innerHeight],
  scroll: scrolled, sideways: sideways,
  canvas: box(document.getElementById('canvas')),
  buffer: [canvas.width, canvas.height], ratio: devicePixelRatio,
  buttons: Array.from(document.querySelectorAll('#keys button')).map(box)}"""

# Waits until the page has kept its place for ten frames in a row: a scroll
# the browser animates moves it in every frame until it ends.
SCROLL_ENDED = """const done = arguments[arguments.length - 1];
let still = 0, last = scrollY;
(function frame() {
  still = scrollY === last ? still + 1 : 0;
  last = scrollY;
  if (still === 10) done(); else requestAnimationFrame(frame);
})();"""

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


def ticks_between(before, after, step):
    """The orbit's ticks from one angle to the next, across the wrap."""
    moved = after - before
    if moved < 0:
        moved += FULL_TURN
    return round(moved / step)


def tally(counts):
    """How often each count comes, in order of the count."""
    return sorted(collections.Counter(counts).items())


WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def colour_at(png, across, down):
    """The colour of the PNG's pixel at these shares of its width and height."""
    found = subprocess.run(
        ["convert", "png:-", "-format", "%%[fx:round(255*p{w*%g,h*%g}.r)] %%[fx:round(255*p{w*%g,h*%g}.g)] "
         "%%[fx:round(255*p{w*%g,h*%g}.b)]" % ((across, down) * 3), "info:-"],
        input=png, capture_output=True, check=True).stdout
    return tuple(int(channel) for channel in found.split())


def reference_states():
    """(picture, script) for each 600 x 600 row of the states table: the
    canvas keeps that size."""
    with open(STATES, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                picture, script = line.split(None, 1)
                if "--size" not in script:
                    yield os.path.join(SOURCE_DIR, picture), script.strip()


def dense_states():
    """(picture, script, ratio) for each square row of the states table whose
    side is a whole multiple of the window's: the frame a screen of that
    many device pixels to a CSS pixel shows."""
    with open(STATES, encoding="utf-8") as table:
        for line in table:
            words = line.split()
            if len(words) > 2 and words[1] == "--size":
                width, height = (int(side) for side in words[2].split("x"))
                if width == height and width % WINDOW_SIDE == 0 and width > WINDOW_SIDE:
                    yield os.path.join(SOURCE_DIR, words[0]), " ".join(words[1:]), width // WINDOW_SIDE


def colours_in(png, box, inset):
    """How many colours the picture PNG has inside BOX (left, top, right,
    bottom, in its pixels), less INSET pixels at each edge."""
    left, top, right, bottom = (math.ceil(box[0] + inset), math.ceil(box[1] + inset),
                                math.floor(box[2] - inset), math.floor(box[3] - inset))
    listed = subprocess.run(
        ["convert", "png:-", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage",
         "-unique-colors", "txt:-"], input=png, capture_output=True, check=True).stdout
    return len(listed.splitlines()) - 1


def parse_script(script):
    """The keys due at each tick, the last tick and the window's size, if
    it names one, of a frame script."""
    words = script.split()
    keys_at, ticks, size = {}, 0, None
    for option, value in zip(words[::2], words[1::2]):
        if option == "--keys":
            at, keys = value.split(":", 1)
            keys_at[at] = keys_at.get(at, "") + keys
        elif option == "--ticks":
            ticks = int(value)
        elif option == "--size":
            size = [int(side) for side in value.split("x")]
        else:
            raise ValueError("no frame script has " + option)
    return keys_at, ticks, size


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
    connections it made are checked. A browser that did not start once is
    not waited for again, and no test may take longer than TEST_SECONDS.
    The page is the viewer's (LabPage makes it the lab's)."""

    page = "scene-viewer.html"
    test_page = ("test", "scene-viewer.html")
    title = "Snapshot of my Scene"
    # What Tab reaches between the key buttons and the Licences.
    stops_after_keys = ()
    # The keys the focused picture takes from the browser.
    keys_taken_on_the_picture = ()
    browser = None
    webgl = True
    webgl2 = True
    ratio = 1
    less_motion = False
    scripts = True
    start_failure = None

    @classmethod
    def setUpClass(cls):
        if PageTest.start_failure:
            raise unittest.SkipTest("%s did not start before: %s" % (ENGINE, PageTest.start_failure))
        try:
            cls.browser = open_browser(ENGINE, webgl=cls.webgl, webgl2=cls.webgl2, ratio=cls.ratio,
                                       less_motion=cls.less_motion, scripts=cls.scripts)
        except Exception as failure:
            PageTest.start_failure = failure
            raise

    def run(self, result=None):
        with Deadline(TEST_SECONDS, "%s did not finish" % self.id()):
            return super().run(result)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def tearDown(self):
        problems = [message for level, message in self.browser.console()
                    if not any(known in message for known in KNOWN_WARNINGS)]
        self.assertEqual(problems, [], "the console shows problems")
        connections = [line for line in self.browser.watch.take() if host_of(line) not in BROWSER_OWN_HOSTS]
        self.assertEqual(connections, [], "the page connected to another host")

    def wait_for(self, condition, seconds=10, message=None):
        """Waits until the script expression CONDITION holds; fails after SECONDS."""
        self.assertTrue(self.browser.wait_until(condition, seconds),
                        message or "not within %d s: %s" % (seconds, condition))

    def button(self, text):
        """The key button that reads TEXT."""
        return [element for element, shown, _ in self.browser.buttons() if shown == text][0]

    def show_script(self, script):
        """Has the test page show the frame of a frame script, stopped there."""
        status = self.browser.run("return Module.ccall('showScript', 'number', ['string'], [arguments[0]])", script)
        self.assertEqual(status, 0, "the test page refused the script " + script)
        self.browser.next_frames()

    def other_pictures(self):
        """What the page shows beside the viewer's picture, as data: addresses."""
        return {}

    def assert_canvas_shows(self, picture, message=None, most=None):
        """The canvas is PICTURE but for the pixels this engine settles its
        own way: MOST, or those of one frame."""
        differing = differing_pixels(self.browser.canvas_png(), picture)
        print("   %s: %d pixels differ" % (os.path.basename(picture), differing), file=sys.stderr)
        self.assertLessEqual(differing, most or MOST_DIFFERING_PIXELS[ENGINE], message)

    def status(self):
        return self.browser.run("return document.getElementById('status').textContent")

    def said(self):
        """What the status line says once the keys pressed have settled."""
        self.wait_for("document.getElementById('status').textContent !== ''",
                      message="the status line said nothing once the keys settled")
        return self.status()

    def assert_axe_finds_no_violation(self):
        """axe-core, the accessibility checker, run over the open page."""
        with open(os.path.join(BUILD_WEB, "npm", "node_modules", "axe-core", "axe.min.js"), encoding="utf-8") as axe:
            self.browser.run(axe.read())
        violations = self.browser.run_async(
            "const done = arguments[arguments.length - 1];"
            " axe.run(document, {resultTypes: ['violations']}).then((found) => done(found.violations.map("
            " (v) => v.id + ': ' + v.help + ' (' + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')')),"
            " (error) => done(['axe failed: ' + error]));")
        self.assertEqual(violations, [])

    def assert_laid_out_within(self, layout, width, height):
        """The whole picture and every button on screen, nothing cut off,
        and the page not scrolled."""
        view_width, view_height = layout["view"]
        self.assertEqual((view_width, view_height), (width, height))
        self.assertEqual(layout["sideways"], 0, "the page scrolls sideways")
        self.assertEqual(layout["scroll"], [0, 0], "the page scrolled")
        left, top, right, bottom = layout["canvas"]
        self.assertAlmostEqual(right - left, bottom - top, delta=0.5, msg="the canvas is not square")
        self.assert_largest_square(layout)
        self.assertTrue(left >= 0 and top >= 0 and right <= width and bottom <= height,
                        "the picture is not all on screen: %r" % layout["canvas"])
        self.assertEqual(len(layout["buttons"]), len(BUTTONS))
        for left, top, right, bottom in layout["buttons"]:
            self.assertGreaterEqual(right - left, 44, "a button is narrower than 44 px")
            self.assertGreaterEqual(bottom - top, 44, "a button is lower than 44 px")
            self.assertTrue(left >= 0 and right <= width and top >= 0 and bottom <= height,
                            "a button is off the screen")

    def assert_largest_square(self, layout):
        """The picture is the largest square, up to the window's size, that
        the window holds, in whole device pixels."""
        width, height = layout["view"]
        left, _, right, _ = layout["canvas"]
        largest = math.floor(min(WINDOW_SIDE, width, height) * layout["ratio"])
        self.assertAlmostEqual((right - left) * layout["ratio"], largest, delta=1,
                               msg="the picture is not the largest square the window holds")

    def assert_buffer_has_the_screen_s_pixels(self, layout, ratio):
        left, _, right, _ = layout["canvas"]
        side = round((right - left) * ratio)
        self.assertEqual(layout["buffer"], [side, side], "the drawing buffer is not the screen's pixels")

    def assert_message_fits(self, word, width):
        """The message WORD stands where the picture would, as wide as the
        picture could be, with all its words shown and nothing sideways."""
        fits = self.browser.run(
            "const word = document.getElementById(arguments[0]);"
            " return [word.getBoundingClientRect().width, word.scrollHeight - word.clientHeight,"
            " document.documentElement.scrollWidth, document.documentElement.clientWidth]", word)
        # A page taller than the window may have a scroll bar beside it.
        width = fits[3]
        self.assertGreaterEqual(fits[0], min(WINDOW_SIDE, width) - 1, "the message is narrower than the window")
        self.assertLessEqual(fits[1], 0, "the message hides words in a box of its own")
        self.assertLessEqual(fits[2], width, "the page scrolls sideways")

    def shot_after(self, frames=2):
        """The canvas once the browser has shown this many more frames: as
        many ticks of the orbit."""
        self.browser.next_frames(frames)
        return self.browser.canvas_png()


# Starts the lab again, stopped, at tick 0: the start frame as the program
# draws it, on a cleared picture.
LAB_START_AGAIN = """const run = document.getElementById('run');
if (run.checked) run.click();
document.getElementById('restart').click();"""

# Plays a frame script's ticks with the lab's own controls: the keys due at
# each tick, typed, then the one-tick button; one tick an animation frame,
# each drawn before the next, as a person's clicks come, or all in one go.
LAB_PLAY_TICKS = """const [keysAt, ticks, perFrame, done] = arguments;
const tick = document.getElementById('tick');
let at = 0;
(function step() {
  while (at < ticks) {
    ++at;
    for (const key of keysAt[at] || '')
      for (const type of ['keydown', 'keyup'])
        document.body.dispatchEvent(new KeyboardEvent(type, {key: key, bubbles: true, cancelable: true}));
    tick.click();
    if (perFrame) { requestAnimationFrame(step); return; }
  }
  done();
})();"""


# The lab's view from outside has drawn: its canvas is no longer all black.
OUTSIDE_DRAWN = ("(c => { const copy = document.createElement('canvas'); copy.width = c.width;"
                 " copy.height = c.height; const drawn = copy.getContext('2d'); drawn.drawImage(c, 0, 0);"
                 " return drawn.getImageData(0, 0, c.width, c.height).data.some((v, i) => i % 4 !== 3 && v); })"
                 "(document.getElementById('outside'))")


class LabPage:
    """Puts a class of the viewer page's cases on the learner's lab, the
    same page with the lab's panels added. The lab has no test hook: it
    plays a frame script with its own controls."""

    page = "lab.html"
    test_page = ("lab.html",)
    title = "Snapshot of my Scene: the learner's lab"
    # The marker's keys: the arrows move it over the picture's pixels,
    # Enter and Space pick its pixel.
    keys_taken_on_the_picture = ("Enter", " ", "ArrowUp")
    # Each switch is followed by the disclosure of its code.
    stops_after_keys = (["depth", "SUMMARY", "clear", "SUMMARY", "pushpop", "SUMMARY", "outlines", "SUMMARY", "ortho",
                         "SUMMARY"] + ["row-%d" % row for row in range(1, 15)] +
                        ["SUMMARY", "order-row", "order", "SUMMARY", "window-shape", "SUMMARY", "run", "tick", "restart",
                         "say", "link"])

    def show_script(self, script, per_frame=False):
        """Starts the lab again, stopped, and plays the script. Played in one
        go, only the last tick's frame is drawn: the picture of a frame that
        clears is the same."""
        keys_at, ticks, size = parse_script(script)
        if size:
            self.assertEqual(self.browser.run("return [canvas.width, canvas.height]"), size)
        self.browser.run(LAB_START_AGAIN)
        self.wait_for("document.getElementById('angle').textContent.startsWith('0 rad')")
        self.browser.next_frames()
        self.browser.run_async(LAB_PLAY_TICKS, keys_at, ticks, per_frame)
        self.browser.next_frames()

    def other_pictures(self):
        shown = self.browser.run("return document.getElementById('outside').toDataURL()")
        return {"the view from outside": hashlib.sha1(shown.encode()).hexdigest()}


class TestPageFrames(PageTest):
    def test_reference_states_look_as_on_the_desktop(self):
        self.browser.open(page_url("test", "scene-viewer.html"))
        for picture, script in reference_states():
            with self.subTest(picture=os.path.relpath(picture, SOURCE_DIR)):
                self.show_script(script)
                self.assert_canvas_shows(picture)

    def test_each_draw_takes_the_projection_it_was_made_in(self):
        # The page draws a frame's draws together: a cube in the left
        # quarter and one in the right, each in a projection of its own, and
        # a projection set after them for the next frame.
        self.browser.open(page_url("test", "scene-viewer.html"))
        self.browser.run("Module.ccall('showTwoProjections', null, [], [])")
        self.browser.next_frames()
        shown = self.browser.canvas_png()
        across = {"left quarter": 1 / 4, "middle": 1 / 2, "right quarter": 3 / 4}
        colours = {where: colour_at(shown, share, 1 / 2) for where, share in across.items()}
        self.assertEqual(colours, {"left quarter": WHITE, "middle": BLACK, "right quarter": WHITE})


class TestLostContext(PageTest):
    def test_the_picture_comes_back_after_each_loss(self):
        self.browser.open(page_url(*self.test_page))
        if not self.browser.run("window.loser = document.getElementById('canvas').getContext('webgl')"
                                ".getExtension('WEBGL_lose_context'); return !!loser"):
            self.skipTest("this browser cannot act out a lost context")
        picture = os.path.join(SOURCE_DIR, "tests", "reference", "stopped.png")
        script = dict(reference_states())[picture]
        self.show_script(script)
        others = self.other_pictures()
        lost = "!document.getElementById('gpu-lost').hidden && document.getElementById('canvas').hidden"
        heap_before = None
        for loss in range(LOSSES):
            with self.subTest(loss=loss + 1):
                self.browser.run("loser.loseContext()")
                self.wait_for(lost)
                self.assertIn("taken the graphics away", self.browser.run(
                    "return document.getElementById('gpu-lost').innerText"))
                self.browser.run("loser.restoreContext()")
                self.wait_for("!(%s)" % lost)
                self.browser.next_frames()
                self.assert_canvas_shows(picture, "the picture came back otherwise")
                self.assertEqual(self.other_pictures(), others, "the page's other pictures came back otherwise")
            # The first restore makes the emulation's buffers anew, and the
            # old ones go some seconds later: the heap is measured from there.
            if loss == 0:
                heap_before = self.browser.heap()
        heap_after = self.browser.heap()
        if heap_before:
            print("   the heap grew by %d bytes over %d more losses" % (heap_after[0] - heap_before[0], LOSSES - 1),
                  file=sys.stderr)
            self.assertLess(heap_after[0] - heap_before[0], HEAP_GROWTH_AFTER_LOSSES,
                            "the heap grew by %d bytes" % (heap_after[0] - heap_before[0]))
        # The orbit stopped at j: the j button runs it backwards.
        self.browser.click(self.button("j"))
        self.assertEqual(self.said(), "The orbit runs again at half a degree a tick, backwards.")

    def test_keys_and_buttons_act_and_the_orbit_ticks_on_while_the_picture_is_away(self):
        self.browser.open(page_url(*self.test_page))
        if not self.browser.run("window.loser = document.getElementById('canvas').getContext('webgl')"
                                ".getExtension('WEBGL_lose_context'); return !!loser"):
            self.skipTest("this browser cannot act out a lost context")
        lost = "!document.getElementById('gpu-lost').hidden"
        self.browser.run("loser.loseContext()")
        self.wait_for(lost)
        # As the context went: drawing waits from here on.
        others = self.other_pictures()
        angle = self.browser.run("return Module._orbitAngle()")
        self.browser.next_frames(MOVING_FRAMES)
        self.assertNotEqual(self.browser.run("return Module._orbitAngle()"), angle, "the orbit waited")
        self.assertGreater(self.browser.run("return document.getElementById('keys').getBoundingClientRect().height"),
                           0, "the buttons are not offered")
        self.browser.click(self.button("j"))
        self.assertEqual(self.said(), "The orbit stopped.", "the j button did nothing")
        self.browser.press("x")
        self.assertEqual(self.said(), "The orbit turns about the x axis.", "the x key did nothing")
        self.browser.run("loser.restoreContext()")
        self.wait_for("!(%s)" % lost)
        self.browser.next_frames()
        if others:
            self.assertNotEqual(self.other_pictures(), others, "the page's other pictures are where they were")


class TestPacing(PageTest):
    def test_each_frame_shown_ticks_once_and_shows_that_tick(self):
        self.browser.add_start_script(WATCH_PICTURES)
        self.browser.open(page_url(*self.test_page))
        # Where it could not be installed before, a frame passes before
        # every callback of the page's is marked.
        self.browser.run(WATCH_PICTURES)
        self.browser.next_frames()
        for keys in ("", "k"):
            with self.subTest(keys=keys):
                for key in keys:
                    self.browser.press(key)
                step = self.browser.run("return Module._orbitAngleStep()")
                frames = self.browser.run_async(PICTURES_IN_FRAMES, FRAMES_COUNTED)
                ticks = [ticks_between(before, after, step) for (before, _, _), (after, _, _)
                         in itertools.pairwise(frames)]
                # The scene's drawing: every frame that draws it makes as
                # many draw calls.
                scene_draws = max(draws for _, draws, _ in frames)
                pictures = [angle for _, draws, angle in frames if draws == scene_draws]
                # The count, started between frames, runs after the page in
                # each: a picture of the frame's own tick has its angle.
                late = [ticks_between(drawn, angle, step) for angle, draws, drawn in frames if draws == scene_draws]
                between = [ticks_between(before, after, step) for before, after in itertools.pairwise(pictures)]
                print("   %d of %d frames show a picture, ticks between pictures: %r" % (
                    len(pictures), len(frames), tally(between)), file=sys.stderr)
                self.assertEqual(ticks, [1] * len(ticks), "frames of other than one tick: %r" % tally(ticks))
                self.assertGreaterEqual(len(pictures), PICTURED_SHARE * len(frames),
                                        "frames without the scene's picture")
                self.assertEqual(between, [1] * len(between),
                                 "pictures other than one tick apart: %r" % tally(between))
                self.assertEqual(late, [0] * len(late), "pictures of an earlier tick: %r" % tally(late))

    def test_a_hidden_tab_does_not_tick(self):
        if ENGINE != "chromium":
            self.skipTest("tabs are opened and switched through Chromium's driver")
        self.browser.open(page_url(*self.test_page))
        self.browser.run("window.seen = []; document.addEventListener('visibilitychange',"
                         " () => seen.push([document.visibilityState, Module._orbitAngle()]))")
        viewer = self.browser.driver.current_window_handle
        self.browser.driver.switch_to.new_window("tab")
        try:
            # Sixty frames of the tab in front.
            self.browser.next_frames(60)
        finally:
            self.browser.driver.close()
            self.browser.driver.switch_to.window(viewer)
        self.wait_for("seen.length == 2", message="the tab was not hidden and shown again")
        (hidden, angle_hidden), (shown, angle_shown) = self.browser.run("return seen")
        self.assertEqual((hidden, shown), ("hidden", "visible"))
        self.assertEqual(angle_hidden, angle_shown, "the orbit ticked while its tab was hidden")


class TestLessMotion(PageTest):
    """Where the system asks for less motion: in Chromium as its emulation
    of the media feature, in Firefox by its preference, in WebKit by GTK's
    animations setting."""

    less_motion = True

    def test_starts_still_and_says_how_to_start_it(self):
        self.browser.open(page_url(self.page))
        self.assertEqual(self.status(),
                         "The orbit is stopped, as this device asks for less motion: press k to start it.")
        still = self.shot_after()
        self.assertEqual(still, self.shot_after(MOVING_FRAMES), "the picture moves")
        self.browser.press("k")
        self.assertEqual(self.said(), "The orbit runs again at half a degree a tick.")
        self.assertNotEqual(self.shot_after(), self.shot_after(MOVING_FRAMES), "k did not start the orbit")

    def test_stops_when_asked_while_it_runs(self):
        if ENGINE != "chromium":
            self.skipTest("only Chromium's wish for less motion changes while a page is open")
        self.browser.ask_for_less_motion(False)
        try:
            self.browser.open(page_url(self.page))
            self.browser.press("k")
            self.said()
            self.assertNotEqual(self.shot_after(), self.shot_after(MOVING_FRAMES), "it does not orbit")
            self.browser.ask_for_less_motion(True)
            self.wait_for("document.getElementById('status').textContent.indexOf('less motion') >= 0",
                          message="the page did not say it stopped for less motion")
            self.assertEqual(self.shot_after(), self.shot_after(MOVING_FRAMES), "the picture still moves")
        finally:
            self.browser.ask_for_less_motion(True)


class TestDenseScreens(PageTest):
    """Chromium emulates each density; Firefox is started at 2 device pixels
    to a CSS pixel; WebKit's driver sets none."""

    @classmethod
    def setUpClass(cls):
        if ENGINE == "webkit":
            raise unittest.SkipTest("WebKit's screen density is not set here")
        cls.ratio = 2 if ENGINE == "firefox" else 1
        super().setUpClass()

    def test_dense_screens_draw_a_pixel_for_each_of_the_screen_s(self):
        for picture, script, ratio in dense_states():
            if ENGINE == "firefox" and ratio != self.ratio:
                continue
            with self.subTest(ratio=ratio):
                if ENGINE == "chromium":
                    self.browser.emulate_phone(800, 1000, ratio)
                self.browser.open(page_url(*self.test_page))
                side = WINDOW_SIDE * ratio
                self.assertEqual(self.browser.run("return [canvas.width, canvas.height]"), [side, side])
                self.show_script(script)
                # Measured: Chromium 157 and 205, Firefox (at 2) 0; the 600 pixel
                # frame scaled up to 1200 differs in 5412.
                self.assert_canvas_shows(picture)

    def test_the_drawing_buffer_has_its_size_before_the_context_is_made(self):
        # Sized once the context is made, the buffer is made again: 20 to
        # 50 ms of the start, where WebGL runs on the processor.
        self.assertTrue(self.browser.add_start_script(WATCH_BUFFER_SIZES))
        # Lighthouse's phone, in Chromium: 412 by 823 CSS pixels, 1.75
        # device pixels to each.
        width, height, ratio = 412, 823, 1.75
        if ENGINE == "chromium":
            self.browser.emulate_phone(width, height, ratio)
        self.browser.open(page_url(self.page))
        self.browser.next_frames(5)
        side = math.floor(width * ratio) if ENGINE == "chromium" else WINDOW_SIDE * self.ratio
        self.assertEqual(self.browser.run("return [canvas.width, canvas.height]"), [side, side])
        self.assertEqual(self.browser.run("return buffersSized"), [])


class LivePageCases:
    """The cases of a live page, for the single file and the served page."""

    def url(self):
        raise NotImplementedError

    def setUp(self):
        self.open()

    def open(self):
        self.browser.open(self.url())

    def press(self, *keys):
        """Types KEYS in one driver command, so that they come as a burst."""
        self.browser.press(*keys)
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
        self.assertEqual(first, self.shot_after(MOVING_FRAMES), message)
        return first

    def test_page_is_titled_with_a_canvas_of_the_window_size_and_no_focus_ring(self):
        self.assertEqual(self.browser.run("return document.title"), self.title)
        self.assertEqual(self.browser.run(
            "const c = document.getElementById('canvas'); return [c.width, c.height];"), [600, 600])
        self.assertEqual(self.browser.run(
            "return [document.activeElement.tagName, document.querySelectorAll(':focus-visible').length]"),
            ["BODY", 0], "something has the focus before the user did anything")
        self.assertEqual(self.browser.run(ADDRESSES_ON_PAGE), [], "the page names another address")

    def test_tab_walks_the_page_and_back_with_a_visible_ring(self):
        # Firefox's and WebKit's drivers type keys that the browser does not
        # take for a person's keyboard, so only Chromium shows the ring here.
        ring = ENGINE == "chromium"
        focused = ("const e = document.activeElement;"
                   " return [e.id || e.value || e.tagName, !arguments[0] || e.matches(':focus-visible')]")
        stops = ["canvas"] + [text for text, _ in BUTTONS] + list(self.stops_after_keys) + ["SUMMARY"]
        walk = []
        for _ in stops:
            self.browser.press("\ue004")
            walk.append(self.browser.run(focused, ring))
        self.assertEqual(walk, [[stop, True] for stop in stops])
        self.browser.press("\ue004", shift=True)
        self.assertEqual(self.browser.run(focused, ring), [stops[-2], True], "Shift+Tab did not step back")

    def test_enter_and_space_on_a_button_act_once(self):
        if ENGINE == "firefox":
            # Measured: the keys reach the button, and Firefox, its window
            # without focus in a display that has no window manager, clicks
            # nothing.
            self.skipTest("Firefox activates no button from its driver's keys here")
        for key, button, spoken in (("\ue007", "j", "The orbit stopped."),
                                    (" ", "k", "The orbit runs again at half a degree a tick.")):
            with self.subTest(key=repr(key), button=button):
                self.browser.run("document.querySelector('#keys button[value=%s]').focus()" % button)
                self.browser.press(key)
                self.assertEqual(self.said(), spoken)

    def test_letters_act_wherever_the_focus_is(self):
        self.click("x")
        self.assertEqual(self.said(), "The orbit turns about the x axis.")
        self.press("j")
        self.assertEqual(self.said(), "The orbit stopped.", "j after a click on a button did nothing")
        self.browser.run("document.querySelector('summary').focus()")
        self.press("k")
        self.assertEqual(self.said(), "The orbit runs again at half a degree a tick.")

    def test_keys_are_taken_by_the_character_they_type(self):
        self.press("j")
        stopped = self.assert_still("j did not stop the orbit")
        for name, event, acts_as in FOREIGN_KEYS:
            with self.subTest(key=name):
                # Each from the y axis, so that a key wrongly taken for x
                # changes the picture.
                self.press("y")
                self.said()
                stopped = self.assert_still("y started the stopped orbit")
                self.browser.run(RECORD_STATUS)
                self.browser.run(DISPATCH_KEY, event)
                if acts_as:
                    self.assertEqual(self.said(), "The orbit turns about the %s axis." % acts_as)
                else:
                    self.assertEqual(stopped, self.shot_after(MOVING_FRAMES), name + " changed the picture")
                    self.assertEqual(self.browser.run("return statusSaid"), [], name + " acted")

    def test_status_says_what_keys_changed_once_they_settle(self):
        for keys, spoken in SPOKEN:
            with self.subTest(keys=keys):
                self.open()
                self.browser.run(RECORD_STATUS)
                self.press(*keys)
                self.assertEqual(self.said(), spoken)
                self.assertEqual([text for text in self.browser.run("return statusSaid") if text], [spoken],
                                 "the status line spoke before the keys settled")
        for keys, spoken in SPOKEN_ONE_BY_ONE:
            with self.subTest(keys=keys, one_by_one=True):
                self.open()
                self.browser.run(RECORD_STATUS)
                for key in keys:
                    self.press(key)
                    self.said()
                # A repeated text is emptied and written again, so that it
                # is heard again.
                self.assertEqual([text for text in self.browser.run("return statusSaid") if text], spoken)

    def test_a_flood_of_keys_is_said_once(self):
        # Twenty presses in a burst, and a held key repeating 34 times in
        # two seconds, as a desktop's auto-repeat sends it.
        for name, script, expected in (
                ("20 presses at once", "for (let n = 0; n < 10; n++) for (const key of 'jk') dispatch(key, false);",
                 "The orbit runs at half a degree a tick."),
                ("a held k", "let n = 0; const timer = setInterval(() => { dispatch('k', n > 0);"
                             " if (++n === 34) clearInterval(timer); }, 60);",
                 "The orbit speeds up to 17.5 degrees a tick.")):
            with self.subTest(flood=name):
                self.open()
                self.browser.run(RECORD_STATUS)
                self.browser.run("function dispatch(key, repeat) {"
                                 " document.body.dispatchEvent(new KeyboardEvent('keydown',"
                                 " {key: key, repeat: repeat, bubbles: true, cancelable: true})); }" + script)
                self.wait_for("statusSaid.filter((text) => text).length > 0", message="nothing was said")
                spoken = [text for text in self.browser.run("return statusSaid") if text]
                self.assertEqual(spoken, [expected])

    def test_picture_has_a_text_alternative_and_the_page_a_main_landmark(self):
        canvas = self.browser.run("return document.getElementById('canvas')")
        self.assertEqual(self.browser.run("return arguments[0].getAttribute('role')", canvas), "img")
        name = self.browser.accessible_name(canvas)
        self.assertIn("scene", name)
        # The buttons stand below the picture or beside it, as the screen has room.
        self.assertNotRegex(name, r"\b(below|beside|above)\b", "the text alternative says where the keys are")
        self.assertIn("the buttons of the same letters", name)

    def test_help_line_says_how_to_stop_and_start_the_orbit(self):
        text = self.browser.run("return document.getElementById('key-help').textContent")
        self.assertRegex(" ".join(text.split()), r"j.* until it stops .*k.* starts it again")
        self.assertEqual(self.browser.run("return document.querySelectorAll('main').length"), 1)

    def test_carries_the_licences(self):
        text = self.browser.run("return document.querySelector('footer details').textContent")
        self.assertIn("MIT License", text, "the project's licence is missing")
        self.assertIn("Emscripten's runtime", text)
        self.assertIn("University of Illinois", text, "Emscripten's own licence is missing")
        # Open or closed, the licences' text is no smaller than a browser
        # counts legible.
        self.assertGreaterEqual(self.browser.run(
            "return Math.min(...Array.from(document.querySelectorAll('footer pre, footer small'))"
            ".map((e) => parseFloat(getComputedStyle(e).fontSize)))"), 12)

    def test_says_what_it_is_to_a_search_engine(self):
        self.assertIn("3-D scene", self.browser.run(
            "const meta = document.querySelector('meta[name=description]'); return meta ? meta.content : ''"))

    def test_orbits_by_itself(self):
        self.assertNotEqual(self.shot_after(), self.shot_after(MOVING_FRAMES))

    def test_j_stops_it_and_other_keys_do_nothing(self):
        self.press("j")
        stopped = self.assert_still("j did not stop the orbit")
        # Escape, Enter, the up arrow and F1, as WebDriver names them.
        self.press("X", "J", "K", "I", "M", "Y", "Z", "1", " ", "\ue00c", "\ue007", "\ue013", "\ue031")
        # Space scrolls a page taller than the window, as the lab is: the
        # picture is looked at back at the top, once the scroll has ended.
        self.browser.run_async(SCROLL_ENDED)
        self.browser.run("scrollTo(0, 0)")
        self.assertEqual(stopped, self.shot_after(MOVING_FRAMES), "another key changed the picture")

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
                    self.assertNotEqual(before, self.shot_after(MOVING_FRAMES),
                                        "the k button did not restart the orbit")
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


class BrowserKeysCases:
    """Where the driver can watch a page from before its own scripts run:
    every key but the seven letters reaches the browser as it was typed."""

    def test_other_keys_keep_the_browser_s_meaning(self):
        if not self.browser.add_start_script(
                "window.keysSeen = []; addEventListener('keydown', (event) =>"
                " setTimeout(() => keysSeen.push([event.key, event.defaultPrevented])), true);"):
            self.skipTest("this driver cannot run a script before the page's own")
        self.open()
        keys = ("\ue004", "\ue007", " ", "\ue013", "\ue00f", "\ue031", "j", "X")
        for key in keys:
            self.browser.press(key)
        self.browser.next_frames()
        seen = self.browser.run("return keysSeen.filter((k) => k[0] !== 'Shift')")
        taken = self.keys_taken_on_the_picture
        self.assertEqual(seen, [["Tab", False], ["Enter", "Enter" in taken], [" ", " " in taken],
                                ["ArrowUp", "ArrowUp" in taken], ["PageDown", False], ["F1", False], ["j", True],
                                ["X", False]])


class TestSingleFilePage(LivePageCases, BrowserKeysCases, PageTest):
    def url(self):
        return page_url(self.page)

    def test_axe_finds_no_accessibility_violation(self):
        self.assert_axe_finds_no_violation()

    def test_letters_with_ctrl_alt_or_meta_are_left_to_the_browser(self):
        self.press("j")
        self.said()
        stopped = self.assert_still("j did not stop the orbit")
        self.browser.run(RECORD_STATUS)
        # Each would change the stopped picture, were it taken: another
        # axis, another distance, the orbit started.
        for modifier, key in itertools.product(("ctrlKey", "altKey", "metaKey"), "xik"):
            with self.subTest(key="%s with %s" % (key, modifier)):
                self.assertFalse(self.browser.run(
                    "return !document.body.dispatchEvent(new KeyboardEvent('keydown',"
                    " {key: arguments[0], code: 'Key' + arguments[0].toUpperCase(), bubbles: true,"
                    " cancelable: true, [arguments[1]]: true}))", key, modifier), "the page prevented it")
                self.assertEqual(self.browser.run("return statusSaid"), [], "the page took it")
        self.assertEqual(stopped, self.shot_after(MOVING_FRAMES), "a letter with a modifier changed the picture")

    def test_a_button_keeps_the_focus_a_press_gives_it_with_a_ring_only_from_the_keyboard(self):
        shows = ("const e = document.activeElement;"
                 " return [e.value || e.id || e.tagName, getComputedStyle(e).outlineStyle !== 'none',"
                 " scrollX, scrollY]")
        self.click("x")
        self.assertEqual(self.browser.run(shows), ["x", False, 0, 0], "a click left the focus elsewhere, or a ring")
        self.said()
        if ENGINE == "chromium":
            self.browser.tap(self.button("y"), times=1)
            self.said()
            self.assertEqual(self.browser.run(shows), ["y", False, 0, 0], "a tap left the focus elsewhere, or a ring")
        self.open()
        # From the canvas, the first stop, to the j and k buttons. Firefox's
        # and WebKit's drivers type keys that the browser need not take for a
        # person's (WebKit showed the ring for them in one run and not in
        # another), so only Chromium is held to the ring here.
        for _ in range(BUTTONS.index(("j", dict(BUTTONS)["j"])) + 2):
            self.browser.press("\ue004")
        focus, ringed, _, _ = self.browser.run(shows)
        self.assertEqual(focus, "j", "Tab did not bring the focus to j")
        self.assertTrue(ringed or ENGINE != "chromium", "Tab showed no ring")
        if ENGINE == "firefox":
            return  # Firefox clicks nothing for its driver's Enter and Space here
        self.browser.press("\ue007")
        self.assertEqual(self.said(), "The orbit stopped.")
        self.browser.press("\ue004", " ")
        self.assertEqual(self.said(), "The orbit runs again at half a degree a tick.")
        focus, ringed, across, down = self.browser.run(shows)
        self.assertEqual((focus, across, down), ("k", 0, 0), "Enter or Space moved the focus, or scrolled")
        self.assertTrue(ringed or ENGINE != "chromium", "the ring went")

    def test_status_line_is_polite_and_written_only_for_keys(self):
        line = self.browser.run("return document.getElementById('status')")
        self.assertEqual(self.browser.run("return [arguments[0].getAttribute('role'),"
                                          " arguments[0].getAttribute('aria-live') || 'polite']", line),
                         ["status", "polite"], "the status line is not a polite live region")
        self.browser.run(RECORD_STATUS)
        self.browser.next_frames(MOVING_FRAMES)
        self.assertEqual(self.browser.run("return statusSaid"), [], "the line was written with no key pressed")
        self.press("j")
        self.assertEqual(self.said(), "The orbit stopped.")
        self.press("k", "k")
        self.wait_for("statusSaid.length >= 3", message="the line was not emptied, then written")
        # Orbiting, frame after frame, it is not written again.
        self.browser.next_frames(MOVING_FRAMES)
        self.assertEqual(self.browser.run("return statusSaid"), [
            "The orbit stopped.", "", "The orbit runs again at 1 degree a tick."])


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

    def test_says_from_disk_that_it_needs_a_server(self):
        if ENGINE == "firefox":
            self.skipTest("Firefox under its driver loads the .wasm from disk, and the page runs")
        for width, height in (800, 1000), (320, 256):
            if (width, height) != (800, 1000) and ENGINE != "chromium":
                continue
            with self.subTest(screen="%d x %d" % (width, height)):
                if ENGINE == "chromium":
                    self.browser.emulate_phone(width, height, 1, touch=False)
                self.says_from_disk_that_it_needs_a_server(width)

    def says_from_disk_that_it_needs_a_server(self, width):
        self.browser.open("file://" + os.path.join(BUILD_WEB, "served", "scene-viewer.html"), running=False)
        self.wait_for("!document.getElementById('no-server').hidden",
                      message="the page says nothing of the server it needs")
        self.assert_message_fits("no-server", width)
        text, controls_height, canvas_height = self.browser.run(
            "return [document.getElementById('no-server').innerText,"
            " document.getElementById('controls').getBoundingClientRect().height,"
            " document.getElementById('canvas').getBoundingClientRect().height]")
        self.assertIn("must be served by a web server", text)
        self.assertIn("single-file page, which needs no server", text)
        self.assertEqual((controls_height, canvas_height), (0, 0), "keys or a black canvas are still offered")
        # The browser's own words on the blocked file are expected here.
        self.browser.console()

    def test_says_where_the_picture_would_be_that_the_viewer_could_not_start(self):
        # Served without its program, the page cannot start it.
        folder = tempfile.mkdtemp(prefix="scene-viewer-no-wasm.")
        for name in ("scene-viewer.html", "scene-viewer.js"):
            shutil.copy(os.path.join(BUILD_WEB, "served", name), folder)
        server = PageServer(folder)
        try:
            self.browser.open(server.url + "scene-viewer.html", running=False)
            self.wait_for("!document.getElementById('not-started').hidden",
                          message="the page does not say that the viewer could not start")
            self.assertEqual(self.browser.run(
                "return [document.getElementById('not-started').innerText.trim(),"
                " document.getElementById('controls').getBoundingClientRect().height,"
                " document.getElementById('canvas').getBoundingClientRect().height]"),
                ["The viewer could not start in this browser.", 0, 0], "keys or a black canvas are still offered")
        finally:
            server.close()
            shutil.rmtree(folder)
        # The browser's and the runtime's own words on the missing file.
        self.browser.console()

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
        if ENGINE == "chromium":
            self.browser.emulate_phone(320, 256, 1, touch=False)
            self.browser.open(page_url(self.page), running=False)
            self.browser.next_frames()
            self.assert_message_fits("no-webgl", 320)
            self.browser.emulate_phone(800, 1000, 1, touch=False)
        self.browser.open(page_url(self.page), running=False)
        self.browser.next_frames()
        shown = self.browser.run(
            "const word = document.getElementById('no-webgl');"
            " const r = word.getBoundingClientRect();"
            " return [word.innerText, r.width > 0 && r.height > 0,"
            " document.getElementById('canvas').getBoundingClientRect().height,"
            " !!window.WebGLRenderingContext && !!document.createElement('canvas').getContext('webgl'),"
            " document.getElementById('controls').getBoundingClientRect().height]")
        text, visible, canvas_height, has_webgl, controls_height = shown
        self.assertFalse(has_webgl, "this browser has WebGL after all")
        self.assertTrue(visible, "the word about WebGL is not shown")
        self.assertIn("needs WebGL", text)
        self.assertIn("turned off in this browser's settings", text)
        self.assertIn("may not use this machine's graphics driver", text)
        self.assertEqual(canvas_height, 0, "the black canvas is still shown")
        self.assertEqual(controls_height, 0, "keys are still offered")
        # Time for anything the page would throw later to reach the console.
        time.sleep(0.5)


class TestWithoutScripts(PageTest):
    """JavaScript turned off, as a user or an administrator turns it off."""

    scripts = False

    def test_says_it_needs_javascript_and_offers_nothing_else(self):
        self.browser.open(page_url(self.page), running=False)
        shown = self.browser.run(
            "const box = (id) => document.getElementById(id).getBoundingClientRect();"
            " const word = document.querySelector('#view noscript') ? document.getElementById('view').innerText : '';"
            " return [typeof Module, word.trim(), box('view').height, box('canvas').height, box('controls').height,"
            " document.documentElement.scrollWidth <= document.documentElement.clientWidth]")
        self.assertEqual(shown[0], "undefined", "the page's scripts ran")
        self.assertEqual(shown[1], "The viewer needs JavaScript and WebGL.",
                         "the picture's place does not say what the viewer needs")
        self.assertGreater(shown[2], 0, "the words are not shown")
        self.assertEqual(shown[3:5], [0, 0], "a black canvas, keys or their help are still offered")
        self.assertTrue(shown[5], "the page scrolls sideways")


class TestWebGL1Only(PageTest):
    """The viewer draws with WebGL 1 calls, and runs where WebGL 2 is off."""

    webgl2 = False

    @classmethod
    def setUpClass(cls):
        if ENGINE == "webkit":
            raise unittest.SkipTest("WebKit's WebGL 2 is not turned off here")
        super().setUpClass()

    def test_runs_without_webgl_2(self):
        self.browser.open(page_url(self.page))
        self.assertEqual(self.browser.run(
            "const probe = document.createElement('canvas');"
            " return [!!probe.getContext('webgl2'), !!document.createElement('canvas').getContext('webgl')]"),
            [False, True], "WebGL 2 is not off, or WebGL 1 is off too")
        self.assertNotEqual(self.shot_after(), self.shot_after(MOVING_FRAMES), "it does not orbit")
        self.browser.press("j")
        self.assertEqual(self.said(), "The orbit stopped.")


class TestScreens(PageTest):
    """Screens of every shape: in Chromium, touch phones held upright and
    sideways at two and three device pixels to a CSS pixel; in every engine, a
    desktop window 500 pixels wide."""

    def test_phone_screens_show_picture_and_buttons_and_take_quick_taps(self):
        if ENGINE != "chromium":
            self.skipTest("phones are emulated in Chromium")
        for (width, height), ratio in itertools.product(PHONES, (2, 3)):
            with self.subTest(screen="%d x %d at %d" % (width, height, ratio)):
                self.browser.emulate_phone(width, height, ratio)
                self.browser.open(page_url(self.page))
                layout = self.browser.run(LAYOUT)
                self.assert_laid_out_within(layout, width, height)
                self.assert_buffer_has_the_screen_s_pixels(layout, ratio)
                j = self.button("j")
                start_step = self.browser.run("return Module._orbitAngleStep()")
                # Judged by the speed, not by the words: on a busy machine
                # Chromium delivered the second tap more than the status
                # line's 700 ms after the first, and it spoke of each.
                self.browser.tap(j, times=2)
                self.said()
                self.assertEqual(self.browser.run("return Module._orbitAngleStep()"), -start_step,
                                 "two quick taps did not act once each")
                self.assertEqual(self.browser.run(LAYOUT)["scroll"], [0, 0], "a tap scrolled the page")

    def test_follows_a_turned_phone_and_a_new_density_without_a_reload(self):
        if ENGINE != "chromium":
            self.skipTest("phones are emulated in Chromium")
        self.browser.emulate_phone(390, 844, 2)
        self.browser.open(page_url(self.page))
        # Chromium's emulation signals a new density only with a new size:
        # neither a resize nor the media query's change comes for it alone.
        for (width, height), ratio in (((844, 390), 2), ((390, 844), 3), ((844, 390), 1)):
            with self.subTest(screen="%d x %d at %d" % (width, height, ratio)):
                self.browser.emulate_phone(width, height, ratio)
                self.wait_for("innerWidth == %d && devicePixelRatio == %d" % (width, ratio))
                self.browser.next_frames(3)
                layout = self.browser.run(LAYOUT)
                self.assert_laid_out_within(layout, width, height)
                self.assert_buffer_has_the_screen_s_pixels(layout, ratio)

    def test_every_density_and_zoom_is_sharp_and_zooming_in_never_shrinks_the_picture(self):
        if ENGINE != "chromium":
            self.skipTest("densities and zoom are emulated in Chromium")
        cases = [((width, height, ratio), None) for width, height, ratio in SCREENS]
        cases += [((ZOOMED_WINDOW[0] / screen / zoom, ZOOMED_WINDOW[1] / screen / zoom, screen * zoom), screen)
                  for screen in ZOOMED_SCREENS for zoom in ZOOMS if screen * zoom <= MOST_EMULATED_RATIO]
        largest_so_far = {}
        for (width, height, ratio), zoomed_screen in cases:
            width, height = round(width), round(height)
            with self.subTest(screen="%d x %d at %g" % (width, height, ratio)):
                self.browser.emulate_phone(width, height, ratio, touch=False)
                self.browser.open(page_url(self.page))
                self.browser.press("j")
                self.said()
                layout = self.browser.run(LAYOUT)
                self.assertEqual(layout["sideways"], 0, "the page scrolls sideways")
                self.assert_largest_square(layout)
                self.assert_buffer_has_the_screen_s_pixels(layout, ratio)
                if zoomed_screen is None:
                    self.assert_laid_out_within(layout, *layout["view"])
                else:
                    # The zoomed window's CSS size is rounded to a whole
                    # pixel, which may take one CSS pixel off its height.
                    left, _, right, _ = layout["canvas"]
                    side = (right - left) * ratio
                    self.assertGreaterEqual(side, largest_so_far.get(zoomed_screen, 0) - ratio,
                                            "zooming in made the picture smaller on screen")
                    largest_so_far[zoomed_screen] = side
                # What the screen shows of the picture, in its own pixels,
                # less a CSS pixel at each edge: where the page has a
                # scroll bar, Chromium's screenshot puts the canvas half a
                # CSS pixel from where its layout says.
                left, top, right, bottom = layout["canvas"]
                seen = [max(left, 0), max(top, 0), min(right, width), min(bottom, height)]
                colours = colours_in(self.browser.screen_png(), [edge * ratio for edge in seen], ratio + 1)
                self.assertLessEqual(colours, SCENE_COLOURS, "the browser resamples the picture")

    def test_zooming_in_never_shrinks_the_picture(self):
        if ENGINE == "chromium":
            self.skipTest("headless Chromium has no zoom of its own: the density test emulates it")
        self.browser.open(page_url(self.page))
        largest_so_far = 0
        try:
            for step in range(ZOOM_STEPS + 1):
                with self.subTest(step=step):
                    if step:
                        self.browser.zoom_in()
                    self.browser.next_frames()
                    layout = self.browser.run(LAYOUT)
                    self.assertEqual(layout["sideways"], 0, "the page scrolls sideways")
                    self.assert_largest_square(layout)
                    self.assert_buffer_has_the_screen_s_pixels(layout, layout["ratio"])
                    # WebKit keeps devicePixelRatio at 1 as it zooms; its
                    # window's outer width, which here has nothing beside
                    # the page, tells the zoom.
                    zoom = self.browser.run("return outerWidth / innerWidth") if ENGINE == "webkit" else 1
                    left, _, right, _ = layout["canvas"]
                    side = (right - left) * layout["ratio"] * zoom
                    self.assertGreaterEqual(side, largest_so_far - 1, "zooming in made the picture smaller")
                    largest_so_far = side
        finally:
            self.browser.zoom_in(0)

    def test_a_narrow_desktop_window_shows_the_whole_picture_and_the_keys_a_scroll_below(self):
        # Its 485 x 557 CSS pixels hold the picture, 485 square, below the
        # title, but not the keys below it too, nor beside it.
        self.browser.set_window_size(500, 700)
        try:
            self.browser.open(page_url(self.page))
            layout = self.browser.run(LAYOUT)
            width, height = layout["view"]
            self.assertLessEqual(width, 500)
            self.assert_largest_square(layout)
            self.assertEqual(layout["sideways"], 0, "the page scrolls sideways")
            left, top, right, bottom = layout["canvas"]
            self.assertTrue(left >= 0 and top >= 0 and right <= width and bottom <= height,
                            "the picture is not all on screen: %r" % layout["canvas"])
            self.browser.run("document.getElementById('keys').scrollIntoView(false)")
            for left, top, right, bottom in self.browser.run(LAYOUT)["buttons"]:
                self.assertTrue(left >= 0 and right <= width and top >= 0 and bottom <= height,
                                "a button is not on screen once scrolled to")
        finally:
            self.browser.set_window_size(800, 1000)


    def test_space_and_page_down_scroll_a_page_taller_than_the_window(self):
        # The narrow window's keys are a scroll below the picture.
        self.browser.set_window_size(500, 700)
        try:
            for key, name in ((" ", "Space"), ("\ue00f", "Page Down")):
                with self.subTest(key=name):
                    self.browser.open(page_url(self.page))
                    self.browser.press(key)
                    self.wait_for("scrollY > 0", message="%s did not scroll the page" % name)
        finally:
            self.browser.set_window_size(800, 1000)


# The same cases on the lab.
class TestLabLostContext(LabPage, TestLostContext):
    pass


class TestLabPacing(LabPage, TestPacing):
    pass


class TestLabLessMotion(LabPage, TestLessMotion):
    pass


class TestLabDenseScreens(LabPage, TestDenseScreens):
    pass


class TestLabPage(LabPage, TestSingleFilePage):
    pass


class TestLabWithoutWebGL(LabPage, TestWithoutWebGL):
    pass


class TestLabWithoutScripts(LabPage, TestWithoutScripts):
    pass


class TestLabWebGL1Only(LabPage, TestWebGL1Only):
    pass


class TestLabScreens(LabPage, TestScreens):
    pass


class TestPageThatNeverStarts(PageTest):
    def test_fails_within_its_time(self):
        started = time.monotonic()
        with self.assertRaises(AssertionError):
            self.browser.open("about:blank")
        self.assertLess(time.monotonic() - started, 2 * RUNNING_SECONDS)


class TestBrowserStart(unittest.TestCase):
    def test_chromium_starts_under_a_deep_temporary_folder(self):
        if ENGINE != "chromium":
            self.skipTest("the singleton socket is Chromium's")
        deep = tempfile.mkdtemp(prefix="scene-viewer-a-temporary-folder-deeper-than-a-socket-path-holds-")
        previous = os.environ.get("TMPDIR")
        os.environ["TMPDIR"] = deep
        try:
            self.assertGreaterEqual(len(deep), 63)
            open_browser(ENGINE).close()
        finally:
            if previous is None:
                del os.environ["TMPDIR"]
            else:
                os.environ["TMPDIR"] = previous
            os.rmdir(deep)


def main():
    global BUILD_WEB, ENGINE
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 and sys.argv[1] in ("-h", "--help") else 2)
    BUILD_WEB = os.path.abspath(sys.argv.pop(1))
    ENGINE = sys.argv.pop(1)
    if ENGINE not in ENGINES:
        sys.exit("web_test.py: the engine is one of " + ", ".join(ENGINES))
    close_browsers_when_terminated()
    try:
        sys.exit(run_cases(ENGINE))
    finally:
        close_open_browsers()


if __name__ == "__main__":
    main()
