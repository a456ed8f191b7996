"""Runs the checks that keep the docs true to the tree, scripts/check_names.py
and scripts/check_figures.py, on a small tree of their own: a page and a
README that stand as the tree and the tool's figures are pass, and each
fault fails with the message that names it: a picture the page shows that
is not there, a name or a path the code no longer has, a figure stated
otherwise than the tool prints it, and a figure no tool printed.

Usage: doc_checks_test.py SOURCE-DIR [unittest options]
"""

import os
import subprocess
import sys
import tempfile
import unittest

from case_runner import run_cases

SOURCE_DIR = None  # set from the command line

CODE = "constexpr double farPlane = 100;\nvoid drawFigure() {}\nTEST(Frame, DrawsTheScene) {}\n"
PAGE = """# A page

![The start](pictures/start.png)

`drawFigure` draws it, from `src/scene.cpp`; `Frame.DrawsTheScene` holds its
calls. `x`, `--ticks 0` and `a b` are code to type, not names.

```
notAName()
```
"""
README = "The far plane stands 100\nunits away; the near one 0.1.\n"
NUMBERS = "far 100\nnear 0.1\n"
FIGURES = "# document | phrase\nREADME.md | far plane stands @far@ units away\nREADME.md | the near one @near@.\n"


class DocChecks(unittest.TestCase):
    def setUp(self):
        self.make_tree()

    def make_tree(self):
        """A fresh tree of its own, in which the checks pass."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        subprocess.run(["git", "init", "-q", self.root], check=True)
        for path, text in (("src/scene.cpp", CODE), ("docs/page.md", PAGE), ("README.md", README),
                           ("numbers", NUMBERS), ("figures.txt", FIGURES)):
            self.write(path, text)
        self.write("docs/pictures/start.png", "")

    def write(self, path, text):
        os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as out:
            out.write(text)

    def replace(self, path, old, new):
        with open(os.path.join(self.root, path), encoding="utf-8") as text:
            content = text.read()
        self.assertIn(old, content)
        self.write(path, content.replace(old, new))

    def check(self, script, *args):
        return subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "scripts", script)] + list(args),
                              capture_output=True, text=True, check=False)

    def check_names(self):
        return self.check("check_names.py", os.path.join(self.root, "docs", "page.md"), self.root)

    def check_figures(self):
        return self.check("check_figures.py", os.path.join(self.root, "numbers"),
                          os.path.join(self.root, "figures.txt"), self.root)

    def test_a_true_page_and_readme_pass(self):
        names = self.check_names()
        self.assertEqual(names.returncode, 0, names.stderr)
        self.assertIn("the pictures and 3 names on page.md stand in the tree", names.stdout)
        figures = self.check_figures()
        self.assertEqual(figures.returncode, 0, figures.stderr)
        self.assertIn("2 figures stand as the tools print them", figures.stdout)

    def test_each_fault_fails_with_its_message(self):
        for fault, (path, old, new), check, message in (
                ("a picture the page shows is not there", ("docs/pictures/start.png", None, None), self.check_names,
                 "{page} shows pictures/start.png, which the tree no longer has"),
                # The old name is a part of the new one, which does not keep it.
                ("a name the code no longer has", ("src/scene.cpp", "drawFigure", "drawFigureOnce"), self.check_names,
                 "{page} shows drawFigure, which the tree no longer has"),
                ("one part of a test's name gone", ("src/scene.cpp", "DrawsTheScene", "DrawsIt"), self.check_names,
                 "{page} shows Frame.DrawsTheScene, which the tree no longer has"),
                ("a path the tree no longer has", ("docs/page.md", "`src/scene.cpp`", "`src/frame.cpp`"),
                 self.check_names, "{page} shows src/frame.cpp, which the tree no longer has"),
                ("a figure stated otherwise", ("README.md", "stands 100", "stands 90"), self.check_figures,
                 'README.md no longer says "far plane stands 100 units away"'),
                ("a figure the tool no longer prints", ("numbers", "near 0.1\n", ""), self.check_figures,
                 "README.md: no tool printed near")):
            with self.subTest(fault=fault):
                self.make_tree()
                if old is None:
                    os.remove(os.path.join(self.root, path))
                else:
                    self.replace(path, old, new)
                result = check()
                self.assertEqual(result.returncode, 1, "the check passed: " + result.stdout)
                self.assertEqual(result.stderr.strip(),
                                 message.format(page=os.path.join(self.root, "docs", "page.md")))


def main():
    global SOURCE_DIR
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    SOURCE_DIR = os.path.abspath(sys.argv.pop(1))
    sys.exit(run_cases("doc checks"))


if __name__ == "__main__":
    main()
