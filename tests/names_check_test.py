"""Runs the check that keeps a page's pictures and names true to the tree,
scripts/check_names.py, on a small tree of its own: a page that stands as
the tree is passes, and each fault fails with the message that names it: a
picture the page shows that is not there, a name the code no longer has
(also where a longer name holds it), one part of a test's name gone, and a
path the tree no longer has.

Usage: names_check_test.py SOURCE-DIR [unittest options]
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


class NamesCheck(unittest.TestCase):
    def setUp(self):
        self.make_tree()

    def make_tree(self):
        """A fresh tree of its own, in which the checks pass."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        subprocess.run(["git", "init", "-q", self.root], check=True)
        for path, text in (("src/scene.cpp", CODE), ("docs/page.md", PAGE)):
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

    def check_names(self):
        return subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "scripts", "check_names.py"),
                               os.path.join(self.root, "docs", "page.md"), self.root],
                              capture_output=True, text=True, check=False)

    def test_a_true_page_passes(self):
        names = self.check_names()
        self.assertEqual(names.returncode, 0, names.stderr)
        self.assertIn("the pictures and 3 names on page.md stand in the tree", names.stdout)

    def test_each_fault_fails_with_its_message(self):
        for fault, (path, old, new), message in (
                ("a picture the page shows is not there", ("docs/pictures/start.png", None, None),
                 "{page} shows pictures/start.png, which the tree no longer has"),
                # The old name is a part of the new one, which does not keep it.
                ("a name the code no longer has", ("src/scene.cpp", "drawFigure", "drawFigureOnce"),
                 "{page} shows drawFigure, which the tree no longer has"),
                ("one part of a test's name gone", ("src/scene.cpp", "DrawsTheScene", "DrawsIt"),
                 "{page} shows Frame.DrawsTheScene, which the tree no longer has"),
                ("a path the tree no longer has", ("docs/page.md", "`src/scene.cpp`", "`src/frame.cpp`"),
                 "{page} shows src/frame.cpp, which the tree no longer has")):
            with self.subTest(fault=fault):
                self.make_tree()
                if old is None:
                    os.remove(os.path.join(self.root, path))
                else:
                    self.replace(path, old, new)
                result = self.check_names()
                self.assertEqual(result.returncode, 1, "the check passed: " + result.stdout)
                self.assertEqual(result.stderr.strip(),
                                 message.format(page=os.path.join(self.root, "docs", "page.md")))


def main():
    global SOURCE_DIR
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    SOURCE_DIR = os.path.abspath(sys.argv.pop(1))
    sys.exit(run_cases("names check"))


if __name__ == "__main__":
    main()
