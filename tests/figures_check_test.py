"""The figure check fails where a document no longer states a figure as the
code decides it: scripts/check_figures.py run on a small tree of its own,
a document, a source and a table, each case with one fault put in.

Usage: figures_check_test.py SOURCE-DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = None  # set from the command line

DOCUMENT = """# A page

The eye starts 20 units out and moves 2 units a press, in seven keys.

```sh
run --step 9 units
```

<!-- begin generated: times -->
| run | 3 ticks |
<!-- end generated: times -->

A window of 600 × 600; a fault put in: 5.5 units up.
"""
SOURCE = "constexpr int keys = 7;\nconstexpr int side = 600;\n"
TABLE = """# figures
scanned: *.md !generated.md
@keys@ @side@ = source.cpp | keys = (\\d+);\\nconstexpr int side = (\\d+);
@doubled@ = @radiusStep@ * 10
doc.md | starts @doubled@ units out and moves @radiusStep@ units a press, in @keys:words@ keys
doc.md | A window of @side@ × @side@
doc.md ! 5.5 units up
"""
NUMBERS = "radiusStep 2\n"


class FigureCheck(unittest.TestCase):
    def check(self, document=DOCUMENT, source=SOURCE, table=TABLE, numbers=NUMBERS, others=()):
        with tempfile.TemporaryDirectory() as root:
            for name, text in (("doc.md", document), ("source.cpp", source), ("table.txt", table),
                               ("numbers.txt", numbers), ("generated.md", "At 30 units.\n"), *others):
                with open(os.path.join(root, name), "w", encoding="utf-8") as out:
                    out.write(text)
            return subprocess.run(
                [sys.executable, os.path.join(SOURCE_DIR, "scripts", "check_figures.py"), "--unlisted",
                 os.path.join(root, "numbers.txt"), os.path.join(root, "table.txt"), root],
                capture_output=True, text=True, check=False)

    def test_the_figures_as_the_code_decides_them_pass(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("2 phrases stand", result.stdout)

    def test_each_fault_fails_naming_it(self):
        for fault, changed, said in (
                ("the tool's figure changed", {"numbers": NUMBERS.replace("radiusStep 2", "radiusStep 3")},
                 'no longer says "starts 30 units out and moves 3 units a press'),
                ("the source's figure changed", {"source": SOURCE.replace("keys = 7", "keys = 8")},
                 "in eight keys"),
                ("the source no longer holds the figure", {"source": SOURCE.replace("keys = 7", "letters = 7")},
                 "source.cpp no longer holds keys, side"),
                ("the listed phrase edited away", {"document": DOCUMENT.replace("moves 2 units", "moves two units")},
                 'no longer says'),
                ("a figure of the code's kinds outside every phrase",
                 {"document": DOCUMENT + "\nThe far plane is 100 units away.\n"}, '"100 units", a figure'),
                ("a figure on a page no phrase names", {"others": [("new.md", "Each press: 2 units.\n")]},
                 'new.md states "2 units"'),
                ("a size outside every phrase", {"document": DOCUMENT + "\nA 1200 × 600 window.\n"},
                 '"1200 × 600", a figure'),
                ("a name no tool printed", {"table": TABLE + "doc.md | @unknown@ units\n"},
                 "no tool printed unknown"),
                ("a figure that cannot be put in words", {"table": TABLE + "doc.md | @side:words@ keys\n"},
                 "600 cannot be written words"),
                ("a row of no kind", {"table": TABLE + "doc.md with no separator\n"}, "a row of no kind")):
            with self.subTest(fault=fault):
                result = self.check(**changed)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(said, result.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main()
