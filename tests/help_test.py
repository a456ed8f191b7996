"""Every script a developer may run answers --help: it prints a usage and
exits 0, and starts nothing: it calls none of the commands that would build,
install, test or open a display, and leaves no file behind. The scripts are
found by listing the folders: each executable file in scripts/, tests/,
bench/, web/, lab/ and .ci/, run as itself, as its docs say to run it, and
each other Python file there that runs as a program, run through python3.
Each runs in a copy of the tree, with stand-ins for those commands that
note being called.

Usage: help_test.py SOURCE-DIR [unittest options]
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

from case_runner import run_cases

SOURCE = None  # set from the command line
FOLDERS = ("scripts", "tests", "bench", "web", "lab", ".ci")
# What a script starts its work with; none of them may run for --help.
STARTERS = ("apt-get", "sudo", "dpkg-query", "cmake", "ctest", "cpack", "make", "git", "Xvfb", "xauth",
            "weston", "xdotool", "wine", "emcc", "chromium", "chromedriver", "firefox-esr", "geckodriver",
            "WebKitWebDriver", "npm", "debootstrap", "lintian")


def runnable(path):
    """The command that runs PATH as its docs say to run it: itself where it
    is executable, through Python where it is a Python program that is not;
    None if it is not a program."""
    if os.stat(path).st_mode & stat.S_IXUSR:
        return [path]
    with open(path, encoding="utf-8", errors="replace") as text:
        content = text.read()
    if path.endswith(".py") and 'if __name__ == "__main__":' in content:
        return [sys.executable, path]
    return None


def files_under(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, folders, names in os.walk(root) for name in names + folders)


class Help(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.tree = os.path.join(cls.work.name, "tree")
        listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "--cached", "--others", "--exclude-standard"],
                                capture_output=True, text=True, check=True).stdout.split("\n")
        for name in filter(None, listed):
            if os.path.isfile(os.path.join(SOURCE, name)):
                os.makedirs(os.path.dirname(os.path.join(cls.tree, name)), exist_ok=True)
                shutil.copy2(os.path.join(SOURCE, name), os.path.join(cls.tree, name))
        cls.stubs = os.path.join(cls.work.name, "stubs")
        cls.called = os.path.join(cls.work.name, "called")
        os.makedirs(cls.stubs)
        for command in STARTERS:
            stub = os.path.join(cls.stubs, command)
            with open(stub, "w", encoding="utf-8") as text:
                text.write('#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' % (command, cls.called))
            os.chmod(stub, 0o755)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def programs(self):
        found = []
        for folder in FOLDERS:
            for name in sorted(os.listdir(os.path.join(self.tree, folder))):
                path = os.path.join(self.tree, folder, name)
                command = os.path.isfile(path) and runnable(path)
                if command:
                    found.append((folder + "/" + name, command))
        return found

    def test_found_by_listing(self):
        names = [name for name, _ in self.programs()]
        for expected in ("scripts/test.sh", "scripts/doc_blocks.py", "tests/with-display.sh", ".ci/run",
                         "bench/web_bench.py"):
            self.assertIn(expected, names)
        self.assertNotIn("scripts/common.sh", names, "common.sh is sourced, not run")
        self.assertNotIn("tests/case_runner.py", names, "case_runner.py is imported, not run")

    def test_every_program_answers_help_and_starts_nothing(self):
        # Python's byte-code cache is the interpreter's, not a file the script
        # writes; where it is on by default it would be written into the tree.
        environment = dict(os.environ, PATH=self.stubs + os.pathsep + os.environ["PATH"], HOME=self.work.name,
                           PYTHONDONTWRITEBYTECODE="1")
        environment.pop("DISPLAY", None)
        for name, command in self.programs():
            with self.subTest(name):
                before = files_under(self.tree)
                if os.path.exists(self.called):
                    os.remove(self.called)
                with tempfile.TemporaryDirectory() as elsewhere:
                    try:
                        result = subprocess.run(command + ["--help"], cwd=elsewhere, env=environment,
                                                capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
                    except subprocess.TimeoutExpired:
                        self.fail("%s --help still ran after 60 s" % name)
                    except OSError as error:
                        self.fail("%s cannot be run as it is: %s" % (name, error))
                    left = os.listdir(elsewhere)
                called = open(self.called, encoding="utf-8").read() if os.path.exists(self.called) else ""
                self.assertEqual(called, "", "%s --help started work:\n%s" % (name, called))
                self.assertEqual(result.returncode, 0, "%s --help exited %d:\n%s" % (
                    name, result.returncode, result.stderr[-2000:]))
                self.assertRegex(result.stdout, re.compile(r"^usage:", re.IGNORECASE | re.MULTILINE),
                                 "%s --help printed no usage" % name)
                self.assertEqual(left, [], "%s --help left files where it ran" % name)
                self.assertEqual(files_under(self.tree), before, "%s --help left files in the tree" % name)


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    SOURCE = os.path.abspath(sys.argv.pop(1))
    sys.exit(run_cases("help"))
