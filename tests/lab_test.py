"""Browser tests of what the learner's lab (build-web/lab.html) adds to the
viewer's page, whose own cases web_test.py runs on the lab too; in one
engine at a time, with the browser layer and the checks of web_test.py
(console, connections, time): each switch's frame, started again and
stepped a tick a frame, against the lab's frame renderer's picture of the
same switch at the same tick, and turned back the viewer's own frame again,
exactly; started again with the clear off, a cleared picture; with no
switch, the viewer's test page's frames, exactly; the
switches held in the address; the keyboard on the switches; the camera's
variables; the view from outside.

Usage: lab_test.py BUILD-WEB-DIR ENGINE [unittest options]
"""

import os
import re
import subprocess
import sys
import tempfile

import answers_help  # noqa: F401
import web_test
from case_runner import run_cases
from lab_histories import history_difference, reference_histories
from web_browser import ENGINES, close_browsers_when_terminated, close_open_browsers

LAB_STATES = os.path.join(web_test.SOURCE_DIR, "tests", "reference", "lab", "states.txt")

# With the clear off, a picture piles up a frame a tick, and with them each
# frame's pixels that an engine settles its own way. Measured at tick 40,
# pixels of 360,000 that differ: Chromium 1,164, Firefox and WebKit 80; one
# tick more or fewer differs by 477 to 493, and the frames of the ticks
# drawn as one, by 18,045. Chromium tells only the second apart.
MOST_DIFFERING_PILED = {"chromium": 2000, "firefox": 400, "webkit": 400}

def lab_states():
    """(picture, switches, script) for each row of the lab's reference table."""
    with open(LAB_STATES, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                picture, switches, script = line.split(None, 2)
                yield os.path.join(web_test.SOURCE_DIR, picture), switches, script.strip()


def exactly_differing(png, other):
    """How many pixels of two PNG pictures differ at all."""
    with tempfile.NamedTemporaryFile(suffix=".png") as first, tempfile.NamedTemporaryFile(suffix=".png") as second:
        first.write(png)
        second.write(other)
        first.flush()
        second.flush()
        result = subprocess.run(["compare", "-metric", "AE", first.name, second.name, "null:"],
                                capture_output=True, text=True, check=False)
    if result.returncode > 1:
        raise RuntimeError("compare failed: " + result.stderr)
    return int(float(result.stderr.split()[0]))


class LabTest(web_test.LabPage, web_test.PageTest):
    """One lab page opened for the class."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.browser.open(web_test.page_url(cls.page))

    def control(self, element_id, prop="checked"):
        return self.browser.run("return document.getElementById(arguments[0])[arguments[1]]", element_id, prop)

    def link(self):
        return self.browser.run("return document.getElementById('link').getAttribute('href')")

    def set_address(self, switches):
        """Switches as a link into the lab sets them, once the lab has taken them."""
        self.browser.run("location.hash = arguments[0]", switches)
        self.wait_for("document.getElementById('link').getAttribute('href') === %r" % ("#" + switches))
        self.browser.next_frames()

    def own_frame(self, script):
        """The frame of SCRIPT with every call as the program has it."""
        self.set_address("")
        self.show_script(script)
        return self.browser.canvas_png()


class TestLabFrames(LabTest):
    def test_each_switch_draws_the_lab_renderer_s_frame_and_turned_back_the_viewer_s(self):
        for picture, switches, script in lab_states():
            with self.subTest(switches=switches, script=script):
                own = self.own_frame(script)
                # Started again with the switch set, as a person would.
                self.set_address(switches)
                self.show_script(script, per_frame=True)
                self.assert_canvas_shows(picture, "the switch %s draws another frame" % switches,
                                         MOST_DIFFERING_PILED[web_test.ENGINE] if "clear=off" in switches else None)
                self.set_address("")
                self.assertEqual(exactly_differing(self.browser.canvas_png(), own), 0,
                                 "turned back from %s, the frame is not the viewer's own" % switches)

    def test_with_no_switch_the_lab_draws_the_viewer_page_s_frames(self):
        states = list(web_test.reference_states())
        viewer = []
        self.browser.open(web_test.page_url("test", "scene-viewer.html"))
        for _, script in states:
            web_test.PageTest.show_script(self, script)
            viewer.append(self.browser.canvas_png())
        self.browser.open(web_test.page_url("lab.html"))
        for (picture, script), frame in zip(states, viewer):
            with self.subTest(picture=os.path.relpath(picture, web_test.SOURCE_DIR)):
                self.assertEqual(exactly_differing(self.own_frame(script), frame), 0)


# Runs the orbit for that many of its frames, then stops it: the viewer's
# frame, asked for first, is drawn in each animation frame before the
# callback that counts it.
RUN_FOR_FRAMES = """const [frames, done] = arguments;
const run = document.getElementById('run');
run.click();
let left = frames;
requestAnimationFrame(function count() {
  if (--left > 0) { requestAnimationFrame(count); return; }
  run.click();
  done();
});"""

# The history listed for a pixel picked through the address, once read.
HISTORY_READ = ("document.getElementById('pixel-said').textContent.startsWith(%r)")
HISTORY = "return Array.from(document.querySelectorAll('#pixel-history li'), item => item.textContent)"


class TestPixelHistory(LabTest):
    def show_history(self, switches, pixel):
        column, row = pixel
        self.browser.run("location.hash = arguments[0]", "&".join(filter(None, [switches, "pixel=%d,%d" % pixel])))
        self.wait_for(HISTORY_READ % ("Pixel %d, %d:" % (column, row)), seconds=60)
        return self.browser.run(HISTORY)

    def test_the_page_lists_the_lab_renderer_s_history_draw_for_draw(self):
        for switches, script, expected in reference_histories():
            with self.subTest(switches=switches):
                self.set_address(switches)
                self.show_script(" ".join(script))
                for pixel, lines in expected.items():
                    listed = self.show_history(switches, pixel)
                    self.assertIsNone(history_difference(listed, lines), "%s at %s" % (switches, pixel))
                    self.assertFalse(self.control("run"), "the orbit runs on under a history")

    def test_the_marker_moves_with_the_arrows_and_enter_or_a_click_picks_its_pixel(self):
        if web_test.ENGINE == "firefox":
            self.skipTest("Firefox's window has no focus in a display without a window manager")
        self.set_address("")
        self.show_script("--ticks 0")
        self.browser.run("document.getElementById('canvas').focus()")
        self.browser.press("\ue014", "\ue014", "\ue015")
        self.browser.press("\ue014", shift=True)
        self.browser.press("\ue007")
        self.wait_for(HISTORY_READ % "Pixel 312, 301:")
        self.assertEqual(self.link(), "#pixel=312,301")
        self.assertEqual(self.browser.run("return document.activeElement.id"), "canvas")
        picture = self.browser.run("const r = document.getElementById('canvas').getBoundingClientRect();"
                                   " return [r.left, r.top, r.width]")
        self.browser.run("const [left, top, width] = arguments[0];"
                         " const c = document.getElementById('canvas'), scale = width / c.width;"
                         " c.dispatchEvent(new MouseEvent('click', {bubbles: true,"
                         " clientX: left + 100.5 * scale, clientY: top + 7.5 * scale}))", picture)
        self.wait_for(HISTORY_READ % "Pixel 100, 7:")
        self.assertEqual(self.browser.run(HISTORY)[-1], "on the screen: colour (0, 0, 0), depth 1")
        self.browser.press("\ue00c")
        self.wait_for("document.getElementById('pixel-history').children.length === 0")
        self.assertEqual(self.link(), "#")

    def test_a_window_s_shape_is_reshaped_to_and_held_in_the_address(self):
        self.set_address("window=1200x600")
        self.assertEqual(self.browser.run("const c = document.getElementById('canvas'); return [c.width, c.height]"),
                         [1200, 600])
        self.assertEqual(self.control("window-shape", "value"), "1200x600")
        self.assertEqual(self.control("window-readout", "textContent"),
                         "reshape(1200, 600) asks for glOrtho(-60, 60, -30, 30, 0.1, 100)")
        self.set_address("window=301x599")
        self.assertEqual(self.control("window-shape", "value"), "other")
        self.assertEqual(self.browser.run("const c = document.getElementById('canvas'); return [c.width, c.height]"),
                         [301, 599])
        self.set_address("")
        self.assertEqual(self.browser.run("const c = document.getElementById('canvas'); return [c.width, c.height]"),
                         [600, 600])

    def test_a_pixel_outside_the_picture_is_refused_in_words(self):
        # As a link with a desktop's pixel, opened where the picture is smaller.
        self.browser.run("location.hash = arguments[0]", "window=200x200&pixel=300,100")
        self.wait_for("document.getElementById('pixel-said').textContent.startsWith("
                      "'Pixel 300, 100 lies outside this picture of 200 by 200 pixels')")
        self.assertEqual(self.link(), "#window=200x200")
        self.assertEqual(self.browser.run("return [document.getElementById('pixel-history').children.length,"
                                          " document.getElementById('pixel-marker').hidden]"), [0, True])

    def test_each_switch_shows_the_code_it_changes_as_switched(self):
        self.set_address("pushpop=4&order=9:srt")
        code = self.browser.run("return Object.fromEntries(Array.from(document.querySelectorAll('.switch-code'),"
                                " d => [d.querySelector('pre:last-of-type').id, d.querySelectorAll('pre')[0].textContent"
                                " + '\\n=>\\n' + d.querySelector('pre:last-of-type').textContent]))")
        self.assertEqual(sorted(code), sorted("code-" + name for name in
                                              ["depth", "clear", "outlines", "pushpop", "order", "hide", "projection",
                                               "window"]))
        self.assertTrue(code["code-order"].endswith("=>\nglScalef(object.scale.x, object.scale.y, object.scale.z);\n"
                                                    "for (const Rotation& rotation : object.rotations)\n"
                                                    "  if (rotation.degrees != 0)\n"
                                                    "    glRotatef(rotation.degrees, rotation.axis.x, rotation.axis.y,"
                                                    " rotation.axis.z);\n"
                                                    "glTranslatef(object.translation.x, object.translation.y,"
                                                    " object.translation.z);"), code["code-order"])
        self.assertIn("left out for row 4", code["code-pushpop"])
        self.assertTrue(code["code-depth"].startswith("glEnable(GL_DEPTH_TEST);\n=>\nglDisable"))


class TestLabControls(LabTest):
    def setUp(self):
        self.set_address("")
        # The focus on a switch below may have scrolled the picture away.
        self.browser.run("document.activeElement.blur(); scrollTo(0, 0)")

    def test_an_address_opens_the_lab_with_its_switches_set(self):
        self.set_address("depth=off&pushpop=4&projection=perspective&hide=9,14")
        self.assertFalse(self.control("depth"))
        self.assertEqual(self.control("pushpop", "value"), "4")
        self.assertTrue(self.control("perspective"))
        self.assertTrue(self.control("clear") and self.control("outlines"))
        self.assertEqual([self.control("row-%d" % row) for row in range(1, 15)], [True] * 8 + [False] + [True] * 4 + [False])
        self.assertTrue(self.control("unknown-switches", "hidden"))
        self.browser.run("location.hash = 'depth=of'")
        self.wait_for("!document.getElementById('unknown-switches').hidden",
                      message="a fragment that names no switch is not said to be so")
        self.assertTrue(self.control("depth") and not self.control("perspective"))
        self.assertEqual(self.link(), "#")

    def test_started_again_with_the_clear_off_the_picture_begins_cleared(self):
        self.set_address("clear=off")
        self.show_script("--keys 1:iiii --ticks 30", per_frame=True)
        self.show_script("--ticks 0")
        self.assert_canvas_shows(os.path.join(web_test.SOURCE_DIR, "docs", "start.png"),
                                 "started again, the start frame was drawn on the frames before")

    def test_every_link_of_the_how_it_works_page_sets_its_switch(self):
        with open(os.path.join(web_test.SOURCE_DIR, "docs", "how-it-works.md"), encoding="utf-8") as page:
            links = re.findall(r"\(lab\.html#([^)]+)\)", page.read())
        self.assertTrue(links, "the how-it-works page has no link into the lab")
        for switches in links:
            with self.subTest(switches=switches):
                self.set_address(switches)
                self.assertTrue(self.control("unknown-switches", "hidden"), "the lab does not know " + switches)

    def test_with_the_focus_on_a_switch_the_letters_still_steer(self):
        self.browser.run("document.getElementById('depth').focus()")
        self.browser.press("x")
        self.wait_for("document.getElementById('axis').textContent === 'x'")
        self.assertEqual(self.browser.run(
            "return document.getElementById('axis').nextElementSibling.textContent"), "changed by x")
        self.browser.press("y")
        self.wait_for("document.getElementById('axis').textContent === 'y'")
        self.assertTrue(self.control("depth"), "a letter changed the focused switch")

    def test_space_arrows_and_enter_change_the_controls(self):
        if web_test.ENGINE == "firefox":
            self.skipTest("Firefox's window has no focus in a display without a window manager, and its"
                          " driver's keys click nothing")
        self.browser.run("document.getElementById('depth').focus()")
        self.browser.press(" ")
        self.wait_for("document.getElementById('link').getAttribute('href') === '#depth=off'")
        self.browser.run("document.getElementById('pushpop').focus()")
        self.browser.press("\ue015")
        self.wait_for("document.getElementById('link').getAttribute('href') === '#depth=off&pushpop=1'")
        self.browser.run("document.getElementById('ortho').focus()")
        self.browser.press("\ue015")
        self.wait_for("document.getElementById('link').getAttribute('href') ==="
                      " '#depth=off&pushpop=1&projection=perspective'")
        self.show_script("--ticks 0")
        self.browser.run("document.getElementById('tick').focus()")
        self.browser.press("\ue007")
        self.wait_for("document.getElementById('angle').textContent.startsWith('0.00872665 rad')",
                      message="Enter on the one-tick button did not run one tick")
        self.assertFalse(self.control("run"))

    def test_the_camera_s_variables_are_read_out_on_request_only(self):
        self.show_script("--ticks 0")
        self.browser.run("window.saidTimes = 0; new MutationObserver(() => ++saidTimes)"
                         ".observe(document.getElementById('said'), {childList: true, characterData: true, subtree: true});"
                         " const run = document.getElementById('run'); if (!run.checked) run.click();")
        self.wait_for("!document.getElementById('angle').textContent.startsWith('0 rad')",
                      message="the camera's variables did not follow the running orbit")
        self.browser.next_frames(web_test.MOVING_FRAMES)
        self.assertEqual(self.browser.run("return saidTimes"), 0, "the camera's variables were spoken unasked")
        self.assertIsNone(self.browser.run("return document.getElementById('camera').closest('[aria-live], [role=status]')"))
        self.browser.run("document.getElementById('run').click(); document.getElementById('say').click()")
        said = self.browser.run("return document.getElementById('said').textContent")
        self.assertRegex(said, r"^eye \(.*\); centre \(0, 0, 0\); up \(0, 1, 0\); orbit axis y; angle .* rad .*;"
                         r" step 0\.00872665 rad \(0\.5\u00b0\) a tick; radius 20\.$")

    def test_the_view_from_outside_follows_the_eye_and_its_box(self):
        seen = {}
        for name, keys, switches in (("start", "", ""), ("moved out", "mmmmm", ""),
                                     ("moved out, perspective", "mmmmm", "projection=perspective")):
            self.set_address(switches)
            self.show_script("--keys 1:%s --ticks 1" % keys if keys else "--ticks 1")
            seen[name] = self.browser.run("return document.getElementById('outside').toDataURL()")
        self.assertTrue(seen["start"] != seen["moved out"], "the eye moved out and the view from outside did not")
        self.assertTrue(seen["moved out"] != seen["moved out, perspective"],
                        "the view box is the same for a perspective")

    def test_stopped_after_any_frame_the_view_from_outside_shows_where_the_eye_is(self):
        # As the orbit runs, the view from outside is drawn at every second
        # frame; stopped after one frame and then after the next, the orbit
        # stops once after a frame that left it behind.
        self.show_script("--ticks 0")
        outside = "return document.getElementById('outside').toDataURL()"
        for stop in ("after some frames", "after one frame more"):
            with self.subTest(stop=stop):
                self.browser.run_async(RUN_FOR_FRAMES, 1 if stop == "after one frame more" else 5)
                stopped = self.browser.run(outside)
                # Switches set again: a frame drawn afresh, with the orbit stopped.
                self.browser.run("Module.labSwitchChanged()")
                self.browser.next_frames()
                self.assertTrue(self.browser.run(outside) == stopped, "the view from outside was a tick behind")


# Notes each WebGL context and program made once the viewer has started:
# made then, each waits for the GPU's work on the pictures before it, and
# holds the page up.
NOTE_WEBGL_MADE_ONCE_STARTED = """window.madeOnceStarted = [];
const started = () => window.Module && Module.calledRun;
const contexts = new Set();
const getContext = HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
  const context = getContext.call(this, kind, ...rest);
  if (context && kind.startsWith('webgl') && !contexts.has(context)) {
    contexts.add(context);
    if (started()) madeOnceStarted.push('a context of #' + this.id);
  }
  return context;
};
for (const kind of [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
  const linkProgram = kind.prototype.linkProgram;
  kind.prototype.linkProgram = function (program) {
    if (started()) madeOnceStarted.push('a program for #' + this.canvas.id);
    return linkProgram.call(this, program);
  };
}"""


class TestLabStart(web_test.LabPage, web_test.PageTest):
    def test_both_views_have_their_contexts_and_programs_before_the_viewer_starts(self):
        if not self.browser.add_start_script(NOTE_WEBGL_MADE_ONCE_STARTED):
            self.skipTest("this driver cannot run a script before the page's own")
        self.browser.open(web_test.page_url(self.page))
        self.wait_for(web_test.OUTSIDE_DRAWN, message="the view from outside did not draw")
        self.browser.next_frames()
        self.assertEqual(self.browser.run("return madeOnceStarted"), [])

    def test_opened_stopped_at_a_pixel_the_view_from_outside_is_drawn(self):
        # A link to a pixel's history opens the lab with its orbit stopped:
        # the frames end after the first. Loaded anew, not only moved to
        # another fragment.
        self.browser.open("about:blank", running=False)
        self.browser.open(web_test.page_url(self.page) + "#pixel=300,300")
        self.wait_for("!document.getElementById('run').checked")
        self.wait_for(web_test.OUTSIDE_DRAWN, message="the view from outside stayed black")


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip())
        sys.exit(2)
    web_test.BUILD_WEB = os.path.abspath(sys.argv.pop(1))
    web_test.ENGINE = sys.argv.pop(1)
    if web_test.ENGINE not in ENGINES:
        sys.exit("lab_test.py: the engine is one of " + ", ".join(ENGINES))
    close_browsers_when_terminated()
    try:
        sys.exit(run_cases(web_test.ENGINE))
    finally:
        close_open_browsers()


if __name__ == "__main__":
    main()
