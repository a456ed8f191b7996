"""The generated blocks of the docs (scripts/doc_blocks.py): a block written
by its script passes the check and is replaced in place on the next write;
a hand edit, a missing provenance line, unbalanced markers, a block said to
be written by a script that does not write it and a body not of its
script's shape each fail the check, naming the fault; a write to a document
without the block fails unless told where to add it.

Usage: doc_blocks_test.py [unittest options]
"""

import os
import subprocess
import sys
import tempfile
import unittest

from case_runner import run_cases

TOOL = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts", "doc_blocks.py")
COMMAND = "scripts/ci-times.sh build/ci-logs"
BODY = "| step | seconds |\n|---|---:|\n| scripts/check.sh | 93 |\n| the whole run | 940 |\n"
PAGE = "# CI\n\nThe steps took:\n\n<!-- begin generated: ci-times (written by %s; do not edit by hand; " \
       "digest 000000000000) -->\n<!-- end generated: ci-times -->\n\nAnd so on.\n" % COMMAND


def run(*arguments, body=""):
    return subprocess.run([sys.executable, TOOL] + list(arguments), input=body, capture_output=True, text=True)


class DocBlocks(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.page = os.path.join(self.folder.name, "page.md")
        self.write_page(PAGE)

    def tearDown(self):
        self.folder.cleanup()

    def write_page(self, text):
        with open(self.page, "w", encoding="utf-8") as page:
            page.write(text)

    def read_page(self):
        with open(self.page, encoding="utf-8") as page:
            return page.read()

    def written(self, body=BODY, command=COMMAND):
        result = run("write", self.page, "ci-times", "--command", command, "--date", "2026-12-25",
                     "--cores-given", "2", body=body)
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.read_page()

    def assert_check_fails(self, text, message):
        self.write_page(text)
        result = run("check", self.page)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(message, result.stderr)

    def test_a_written_block_passes_and_says_where_it_came_from(self):
        text = self.written()
        self.assertEqual(run("check", self.page).returncode, 0, run("check", self.page).stderr)
        lines = text.split("\n")
        provenance = lines[lines.index("The steps took:") + 3]
        self.assertRegex(provenance, r"^Measured on 2026-12-25 on an? \d+-core .+, by "
                                     r"`scripts/ci-times.sh build/ci-logs`\.$")
        self.assertTrue(text.startswith("# CI\n\nThe steps took:\n\n<!-- begin generated: ci-times"))
        self.assertTrue(text.endswith("| the whole run | 940 |\n<!-- end generated: ci-times -->\n\nAnd so on.\n"))

    def test_a_second_write_replaces_the_block_in_place(self):
        self.written()
        text = self.written(BODY.replace("940", "1202"))
        self.assertEqual(text.count("begin generated"), 1)
        self.assertIn("| the whole run | 1202 |", text)
        self.assertNotIn("940", text)
        self.assertTrue(text.endswith("<!-- end generated: ci-times -->\n\nAnd so on.\n"))

    def test_faults_fail_the_check(self):
        good = self.written()
        begin = good[good.index("<!-- begin"):good.index("\n", good.index("<!-- begin"))]
        provenance = good.split("\n")[good.split("\n").index(begin) + 1]
        cases = [
            ("a figure edited by hand", good.replace("| 93 |", "| 90 |"), "edited by hand"),
            ("no provenance line", good.replace(provenance + "\n", ""), "no provenance line"),
            ("a provenance line with no machine", good.replace(provenance, provenance.split(" on a")[0] + ", by `"
                                                              + COMMAND + "`."), "no provenance line"),
            ("no end marker", good.replace("<!-- end generated: ci-times -->\n", ""), "never ended"),
            ("an end with no begin", good.replace(begin + "\n", ""), "no block begun"),
            ("a begin inside a block", good.replace(provenance, begin + "\n" + provenance), "begins inside"),
            ("an end of another name", good.replace("end generated: ci-times", "end generated: test-times"),
             "ended as test-times"),
            ("a mangled marker", good.replace("<!-- end generated: ci-times -->", "<!-- end generated ci-times -->"),
             "neither a begin nor an end"),
            ("another script named", good.replace("scripts/ci-times.sh", "scripts/bench.sh"),
             "but scripts/ci-times.sh writes ci-times"),
            ("a script that does not exist", good.replace("scripts/ci-times.sh", "scripts/no-such.sh"),
             "scripts/no-such.sh does not exist"),
            ("a block no script writes", good.replace("ci-times", "lunch-times"), "no script writes"),
        ]
        for what, text, message in cases:
            with self.subTest(what):
                self.assert_check_fails(text, message)

    def test_a_body_not_of_its_scripts_shape_is_neither_written_nor_passed(self):
        result = run("write", self.page, "ci-times", "--command", COMMAND,
                     body=BODY.replace("| step | seconds |", "| step | s |"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("not of its shape", result.stderr)
        self.assertEqual(self.read_page(), PAGE)
        good = self.written()
        self.assert_check_fails(good.replace("| the whole run | 940 |\n", ""), "no line of the shape")

    def test_a_document_without_the_block_is_written_only_where_told(self):
        self.write_page("# CI\n\nThe steps took:\n")
        result = run("write", self.page, "ci-times", "--command", COMMAND, body=BODY)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no block ci-times to replace", result.stderr)
        self.assertEqual(self.read_page(), "# CI\n\nThe steps took:\n")
        result = run("write", self.page, "ci-times", "--command", COMMAND, "--after", "The steps took:", body=BODY)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(self.read_page().startswith("# CI\n\nThe steps took:\n\n<!-- begin generated: ci-times"))
        self.assertEqual(run("check", self.page).returncode, 0)


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0)
    sys.exit(run_cases("doc-blocks"))
