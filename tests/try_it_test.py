"""Makes each change of tools/try-it.txt, the ones the how-it-works page asks
its reader to try, in a scratch copy of the sources, builds the unit tests
there and runs them: each test the table names must fail, or the build must
fail to link for want of the symbol it names.

With --words, writes instead what the page says of each change, from the
same table, for scripts/pictures.sh: the change as a diff in PARTS-DIR/
try-it-NAME, and the lines "tryItFileNAME" and "tryItFailsNAME", what is
changed and what it makes fail, added to PARTS-DIR/numbers.

Usage: try_it_test.py SOURCE-DIR
       try_it_test.py --words SOURCE-DIR PARTS-DIR
"""

import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

# What a scratch copy leaves out: build trees, releases and Git's own.
NOT_COPIED = shutil.ignore_patterns(".git", "build", "build-*", "dist", "__pycache__")


def changes(source):
    with open(os.path.join(source, "tools", "try-it.txt"), encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                name, path, before, after, fails = (part.strip(" ").replace("\\n", "\n")
                                                    for part in line.rstrip("\n").split(" | "))
                yield name, path, before, after, fails.split()


def failed_tests(output):
    """The tests GoogleTest reports failed, without a parameterised test's
    instance prefix and index."""
    names = re.findall(r"^\[  FAILED  \] ([\w/.]+)", output, re.MULTILINE)
    return {re.sub(r"/\d+$", "", name.split("/", 1)[-1] if name.count("/") > 1 else name) for name in names}


def try_change(source, name, path, before, after, fails):
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "source")
        shutil.copytree(source, copy, ignore=NOT_COPIED)
        with open(os.path.join(copy, path), encoding="utf-8") as original:
            text = original.read()
        if text.count(before) != 1:
            return "%s: %s holds the text to replace %d times, not once" % (name, path, text.count(before))
        with open(os.path.join(copy, path), "w", encoding="utf-8") as changed:
            changed.write(text.replace(before, after))
        tree = os.path.join(scratch, "build")
        configure = subprocess.run(["cmake", "-S", copy, "-B", tree, "-DCMAKE_BUILD_TYPE=Debug"],
                                   capture_output=True, text=True, check=False)
        if configure.returncode != 0:
            return "%s: the changed sources do not configure:\n%s" % (name, configure.stdout + configure.stderr)
        build = subprocess.run(["cmake", "--build", tree, "--target", "unit-tests", "--parallel",
                                str(os.cpu_count() or 1)], capture_output=True, text=True, check=False)
        if fails[0] == "link":
            missing = "undefined reference to `%s'" % fails[1]
            if build.returncode == 0 or missing not in build.stdout + build.stderr:
                return "%s: the unit tests did not fail to link for want of %s" % (name, fails[1])
            return None
        if build.returncode != 0:
            return "%s: the unit tests do not build:\n%s" % (name, build.stdout[-3000:])
        run = subprocess.run([os.path.join(tree, "tests", "unit-tests")], capture_output=True, text=True,
                             check=False)
        passed = sorted(set(fails) - failed_tests(run.stdout))
        if passed:
            return "%s: these still pass: %s" % (name, " ".join(passed))
        return None


def write_words(source, parts):
    for name, path, before, after, fails in changes(source):
        changed = [line for line in difflib.ndiff(before.splitlines(), after.splitlines())
                   if line[:2] in ("- ", "+ ")]
        with open(os.path.join(parts, "try-it-" + name), "w", encoding="utf-8") as out:
            out.write("```diff\n%s\n```\n" % "\n".join(line[0] + line[2:] for line in changed))
        if fails[0] == "link":
            words = "the unit tests no longer link: nothing defines %s" % fails[1]
        else:
            names = ["`%s`" % test for test in fails]
            words = "the unit tests %s fail" % (" and ".join([", ".join(names[:-1]), names[-1]])
                                                if len(names) > 1 else names[0])
        with open(os.path.join(parts, "numbers"), "a", encoding="utf-8") as numbers:
            numbers.write("tryItFile%s `%s`\ntryItFails%s %s\n" % (name, path, name, words))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--words":
        write_words(os.path.abspath(sys.argv[2]), sys.argv[3])
        return
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    source = os.path.abspath(sys.argv[1])
    wrong = 0
    for name, path, before, after, fails in changes(source):
        problem = try_change(source, name, path, before, after, fails)
        print("FAIL: " + problem if problem else "%s: %s fail, as the page says" % (name, " ".join(fails)))
        wrong += problem is not None
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
