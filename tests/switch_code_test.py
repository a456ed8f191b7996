"""The code beside the lab's switches (lab/switch_code.py): each switch's
lines are the program's own, at the line it names, beside a section of
the how-it-works page that is there, and a source whose
switched lines are gone or doubled stops the build, naming them.

Usage: switch_code_test.py SOURCE-DIR [unittest options]
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import answers_help  # noqa: F401
from case_runner import run_cases

SOURCE_DIR = sys.argv.pop(1)
SCRIPT = os.path.join(SOURCE_DIR, "lab", "switch_code.py")


def written(source_dir):
    """The script's run on a page of only @SWITCH_CODE@."""
    with tempfile.TemporaryDirectory() as work:
        page, out = os.path.join(work, "page.html"), os.path.join(work, "out.html")
        with open(page, "w", encoding="utf-8") as text:
            text.write("@SWITCH_CODE@")
        result = subprocess.run([sys.executable, SCRIPT, page, source_dir, out], capture_output=True,
                                text=True, check=False)
        if result.returncode != 0:
            return None, result.stderr
        with open(out, encoding="utf-8") as text:
            return json.load(text), ""


class SwitchCodeTest(unittest.TestCase):
    def test_each_switchs_lines_are_the_programs_at_the_line_named(self):
        code, problem = written(SOURCE_DIR)
        self.assertIsNotNone(code, problem)
        self.assertEqual(set(code), {"depth", "clear", "outlines", "pushpop", "order", "hide", "projection",
                                     "window"})
        for name, switch in code.items():
            with self.subTest(switch=name):
                with open(os.path.join(SOURCE_DIR, switch["file"]), encoding="utf-8") as text:
                    lines = text.read().split("\n")
                starts = switch.get("lines", [switch["line"]])
                shown = [line for line in switch["program"] if line != "..."]
                if len(starts) == len(shown):
                    self.assertEqual([lines[at - 1].strip() for at in starts], [line.strip() for line in shown])
                else:
                    at = switch["line"] - 1
                    self.assertEqual([line.strip() for line in lines[at:at + len(shown)]],
                                     [line.strip() for line in shown])
                self.assertTrue(switch["switched"] or name == "order")

    def test_the_sections_named_are_the_how_it_works_pages_headings(self):
        code, problem = written(SOURCE_DIR)
        self.assertIsNotNone(code, problem)
        with open(os.path.join(SOURCE_DIR, "docs", "how-it-works.md"), encoding="utf-8") as text:
            headings = [line[3:] for line in text.read().split("\n") if line.startswith("## ")]
        for name, switch in code.items():
            self.assertIn(switch["section"], headings, name)

    def test_a_source_that_moved_away_from_the_switches_stops_the_build(self):
        for path, line, changed in [
                ("src/scene.cpp", "glEnable(GL_DEPTH_TEST);", "glEnable(GL_DEPTH_TEST);\n  glEnable(GL_DEPTH_TEST);"),
                ("src/scene.cpp", "  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);\n", ""),
                ("src/scene.cpp", "glutWireCube(edge);", "glutWireCube(edge * 1);\n  glutWireCube(edge);"),
                ("src/scene.cpp", "    glScalef(object.scale.x, object.scale.y, object.scale.z);\n", ""),
                ("src/viewer.cpp", "constexpr int windowHeight", "constexpr long windowHeight")]:
            with self.subTest(path=path, line=line):
                with tempfile.TemporaryDirectory() as work:
                    shutil.copytree(os.path.join(SOURCE_DIR, "src"), os.path.join(work, "src"))
                    with open(os.path.join(work, path), encoding="utf-8") as text:
                        source = text.read()
                    self.assertIn(line, source)
                    with open(os.path.join(work, path), "w", encoding="utf-8") as text:
                        text.write(source.replace(line, changed, 1))
                    code, problem = written(work)
                    self.assertIsNone(code)
                    self.assertIn("switch_code.py:", problem)


if __name__ == "__main__":
    sys.exit(run_cases("switch_code_test.py"))
