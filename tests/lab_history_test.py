"""The lab's frame renderer's pixel histories (scene-lab-frames --pixel) and
its switches of a row's transforms and of the window's shape, under a
display: each history ends in the colour of the frame it wrote, is the
reference history (tests/reference/lab/histories.txt) draw for draw, follows the
switches (the last draw wins with the depth test off, a hidden row's draws
are gone, without the clear every draw meets its own depth), names the
outline hidden at its face's own depth; a window switched to a shape draws
what the viewer draws in a window of that shape; and a row's transforms in
another order move its solid, while an order that keeps what acts first
changes nothing.

Usage: lab_history_test.py SCENE-LAB-FRAMES SCENE-FRAMES [unittest options]
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import answers_help  # noqa: F401
from case_runner import run_cases
from lab_histories import history_difference, reference_histories

LAB_FRAMES, FRAMES = sys.argv[1:3]
del sys.argv[1:3]

SCRIPT = ["--ticks", "40"]
# At tick 40: row 13's block with its outline hidden at the face's depth; a
# bar over a slab over a block, the outline between them; the axes alone;
# the background.
OUTLINE_HIDDEN, PILED, AXIS, BACKGROUND = (289, 420), (268, 406), (300, 300), (0, 0)
PIXELS = [OUTLINE_HIDDEN, PILED, AXIS, BACKGROUND]
COLOUR = re.compile(r"colour \(([\d.]+), ([\d.]+), ([\d.]+)\)")


def run(*words):
    return subprocess.run(words, capture_output=True, text=True, check=False)


def frame_rgb(png):
    """The picture's width and its 8-bit RGB bytes, top row first."""
    size = run("identify", "-format", "%w", png).stdout
    rgb = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return int(size), rgb


def histories(switches, pixels, work, script=SCRIPT):
    """The renderer's history of each pixel, as lines, and its picture."""
    png = os.path.join(work, "frame.png")
    words = [LAB_FRAMES] + (["--switches", switches] if switches else [])
    for column, row in pixels:
        words += ["--pixel", "%d,%d" % (column, row)]
    drawn = run(*words, *script, png)
    if drawn.returncode != 0:
        raise AssertionError("scene-lab-frames failed: " + drawn.stderr)
    found = {}
    for block in drawn.stdout.strip().split("\n\n"):
        head, *lines = block.split("\n")
        column, row = head.split()[1].split(",")
        found[(int(column), int(row))] = lines
    return found, png


def differing(first, second):
    result = run("compare", "-metric", "AE", first, second, "null:")
    return int(float(result.stderr.split()[0]))


class PixelHistoryTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="lab-history-test.")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.work], check=False)

    def test_each_history_ends_in_the_colour_its_frame_shows(self):
        for switches in ["", "depth=off", "hide=13", "outlines=off", "order=13:srt", "pushpop=4",
                         "projection=perspective"]:
            with self.subTest(switches=switches):
                found, png = histories(switches, PIXELS, self.work)
                width, rgb = frame_rgb(png)
                for (column, row), lines in found.items():
                    at = 3 * (row * width + column)
                    shown = tuple(round(byte / 255, 2) for byte in rgb[at:at + 3])
                    self.assertTrue(lines[-1].startswith("on the screen: "), lines)
                    said = tuple(float(value) for value in COLOUR.search(lines[-1]).groups())
                    self.assertEqual(said, shown, "%s at %d,%d" % (lines, column, row))
                    # With the clear, the frame drawn again is the frame shown.
                    self.assertEqual(lines[0].split(": ", 1)[1], lines[-1].split(": ", 1)[1])

    def test_an_outline_at_its_faces_depth_is_hidden_by_the_depth_test_alone(self):
        found, _ = histories("", [OUTLINE_HIDDEN], self.work)
        lines = found[OUTLINE_HIDDEN]
        self.assertEqual([line.split(":")[0] for line in lines[2:-1]],
                         ["draw 34, row 13, glutSolidCube(5)", "draw 35, row 13, glutWireCube(5)"])
        self.assertTrue(lines[2].endswith(": kept by the depth test"), lines)
        self.assertTrue(lines[3].endswith(": hidden by the depth test behind draw 34"), lines)
        self.assertIn("colour (1, 0, 0)", lines[-1])

        found, _ = histories("depth=off", [OUTLINE_HIDDEN], self.work)
        lines = found[OUTLINE_HIDDEN]
        self.assertEqual(lines[2:-1][1:], [lines[-2]], lines)
        self.assertTrue(lines[2].endswith("with no depth test, later covered by draw 35"), lines)
        self.assertTrue(lines[3].endswith("with no depth test"), lines)
        # Nothing writes a depth without the test.
        self.assertEqual(lines[-1], "on the screen: colour (0, 0, 0), depth 1")

    def test_a_pixel_of_many_draws_keeps_the_nearest_and_a_hidden_row_is_gone(self):
        found, _ = histories("", [PILED], self.work)
        lines = found[PILED]
        kept = [line for line in lines[2:-1] if "kept" in line]
        self.assertEqual(len(kept), 2, lines)
        self.assertIn("later covered by draw 36", kept[0])
        self.assertTrue(any("hidden by the depth test behind draw" in line for line in lines), lines)

        found, _ = histories("hide=3,14", [PILED], self.work)
        self.assertFalse([line for line in found[PILED] if re.match(r"draw \d+, row (3|14),", line)],
                         found[PILED])

    def test_without_the_clear_every_draw_meets_its_own_depth_from_the_frame_before(self):
        found, _ = histories("clear=off", [OUTLINE_HIDDEN, PILED], self.work)
        for pixel, lines in found.items():
            with self.subTest(pixel=pixel):
                self.assertEqual(lines[1], "glClear left out: the pixel keeps its colour and depth")
                self.assertTrue(lines[2:-1], lines)
                for line in lines[2:-1]:
                    self.assertTrue(line.endswith("hidden by the depth test behind the depth before the frame"),
                                    lines)
                self.assertEqual(lines[0].split(": ", 1)[1], lines[-1].split(": ", 1)[1])

    def test_the_histories_are_the_reference_histories_draw_for_draw(self):
        for switches, script, expected in reference_histories():
            with self.subTest(switches=switches):
                found, _ = histories(switches, list(expected), self.work, script)
                self.assertEqual(list(found), list(expected))
                for pixel, lines in found.items():
                    self.assertIsNone(history_difference(lines, expected[pixel]), pixel)

    def test_a_pixel_outside_the_window_is_refused(self):
        for pixel in ["600,0", "0,600", "-1,0", "1", "1,2,3"]:
            with self.subTest(pixel=pixel):
                result = run(LAB_FRAMES, "--pixel", pixel, os.path.join(self.work, "no.png"))
                self.assertEqual(result.returncode, 2, result.stderr)


class WindowAndOrderTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="lab-history-test.")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.work], check=False)

    def draw(self, name, *words):
        png = os.path.join(self.work, name + ".png")
        result = run(*words, *SCRIPT, png)
        self.assertEqual(result.returncode, 0, result.stderr)
        return png

    def test_a_window_switched_to_a_shape_is_the_viewers_window_of_that_shape(self):
        square = self.draw("square", FRAMES)
        for shape in ["1200x600", "600x1200", "301x599"]:
            with self.subTest(shape=shape):
                lab = self.draw("lab-" + shape, LAB_FRAMES, "--switches", "window=" + shape)
                viewer = self.draw("viewer-" + shape, FRAMES, "--size", shape)
                self.assertEqual(run("identify", "-format", "%wx%h", lab).stdout, shape)
                self.assertEqual(differing(lab, viewer), 0)
                self.assertNotEqual(run("identify", "-format", "%wx%h", square).stdout, shape)

    def test_a_rows_transforms_reordered_move_its_solid_unless_what_acts_first_is_kept(self):
        own = self.draw("own", LAB_FRAMES)
        for switches, moved in [("order=1:srt", True), ("order=9:str", True), ("order=4:rst", True),
                                ("order=9:rts", False), ("order=4:rts", False)]:
            with self.subTest(switches=switches):
                switched = self.draw(switches, LAB_FRAMES, "--switches", switches)
                if moved:
                    self.assertGreater(differing(switched, own), 100)
                else:
                    self.assertEqual(differing(switched, own), 0)


if __name__ == "__main__":
    sys.exit(run_cases("lab_history_test.py"))
