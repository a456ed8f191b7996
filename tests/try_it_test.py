"""Makes each change of tools/try-it.txt, the ones the how-it-works page asks
its reader to try, in a scratch copy of the sources: applies its diff
(tools/try-it/NAME.diff) with git apply, builds the unit tests there and
runs them: each test the table names must fail, or the build must fail to
link for want of the symbol it names.

With --words, writes instead what the page says of each change, from the
same table, for scripts/pictures.sh: the diff itself in PARTS-DIR/
try-it-NAME, and the lines "tryItFileNAME", "tryItFailsNAME" and, for a
change the page shows a frame of, "tryItFrameNAME", added to
PARTS-DIR/numbers. With --frames, builds each such change's own frame
renderer in a scratch copy and draws that frame as PARTS-DIR/try-it-NAME.png,
in the display DISPLAY names.

Usage: try_it_test.py SOURCE-DIR
       try_it_test.py --words SOURCE-DIR PARTS-DIR
       try_it_test.py --frames SOURCE-DIR PARTS-DIR
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

# What a scratch copy leaves out: build trees, releases and Git's own.
NOT_COPIED = shutil.ignore_patterns(".git", "build", "build-*", "dist", "__pycache__")


def changes(source):
    """(name, diff file, what fails, frame script or None) of each change."""
    with open(os.path.join(source, "tools", "try-it.txt"), encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                name, fails, frame = (part.strip() for part in line.split(" | "))
                yield (name, os.path.join(source, "tools", "try-it", name + ".diff"), fails.split(),
                       None if frame == "-" else frame)


def changed_files(diff):
    """The files a diff changes, from its +++ lines."""
    with open(diff, encoding="utf-8") as text:
        return re.findall(r"^\+\+\+ b/(\S+)", text.read(), re.MULTILINE)


@contextlib.contextmanager
def changed_copy(source, name, diff):
    """A scratch folder whose "source" is a copy of the sources with the
    diff applied; raises ValueError, saying why, where it does not apply."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "source")
        shutil.copytree(source, copy, ignore=NOT_COPIED)
        for step in (["--check"], []):
            applied = subprocess.run(["git", "apply"] + step + [diff], cwd=copy, capture_output=True, text=True,
                                     check=False)
            if applied.returncode != 0:
                raise ValueError("%s: %s does not apply to the sources:\n%s" % (
                    name, os.path.relpath(diff, source), applied.stderr))
        yield scratch


def failed_tests(output):
    """The tests GoogleTest reports failed, without a parameterised test's
    instance prefix and index."""
    names = re.findall(r"^\[  FAILED  \] ([\w/.]+)", output, re.MULTILINE)
    return {re.sub(r"/\d+$", "", name.split("/", 1)[-1] if name.count("/") > 1 else name) for name in names}


def build(name, scratch, target, *options):
    """Configures the changed copy with OPTIONS and builds TARGET; returns
    the build's result, or raises ValueError where it does not configure."""
    tree = os.path.join(scratch, "build")
    configure = subprocess.run(["cmake", "-S", os.path.join(scratch, "source"), "-B", tree] + list(options),
                               capture_output=True, text=True, check=False)
    if configure.returncode != 0:
        raise ValueError("%s: the changed sources do not configure:\n%s" % (name, configure.stdout + configure.stderr))
    return subprocess.run(["cmake", "--build", tree, "--target", target, "--parallel", str(os.cpu_count() or 1)],
                          capture_output=True, text=True, check=False)


def try_change(source, name, diff, fails):
    try:
        with changed_copy(source, name, diff) as scratch:
            built = build(name, scratch, "unit-tests", "-DCMAKE_BUILD_TYPE=Debug")
            if fails[0] == "link":
                missing = "undefined reference to `%s'" % fails[1]
                if built.returncode == 0 or missing not in built.stdout + built.stderr:
                    return "%s: the unit tests did not fail to link for want of %s" % (name, fails[1])
                return None
            if built.returncode != 0:
                return "%s: the unit tests do not build:\n%s" % (name, built.stdout[-3000:])
            run = subprocess.run([os.path.join(scratch, "build", "tests", "unit-tests")], capture_output=True,
                                 text=True, check=False)
    except ValueError as problem:
        return str(problem)
    passed = sorted(set(fails) - failed_tests(run.stdout))
    if passed:
        return "%s: these still pass: %s" % (name, " ".join(passed))
    return None


def write_words(source, parts):
    for name, diff, fails, frame in changes(source):
        with open(diff, encoding="utf-8") as text, open(os.path.join(parts, "try-it-" + name), "w",
                                                        encoding="utf-8") as out:
            out.write("```diff\n%s```\n" % text.read())
        if fails[0] == "link":
            words = "the unit tests no longer link: nothing defines %s" % fails[1]
        else:
            names = ["`%s`" % test for test in fails]
            words = "the unit tests %s fail" % (" and ".join([", ".join(names[:-1]), names[-1]])
                                                if len(names) > 1 else names[0])
        with open(os.path.join(parts, "numbers"), "a", encoding="utf-8") as numbers:
            numbers.write("tryItFile%s %s\ntryItFails%s %s\n" % (
                name, " and ".join("`%s`" % path for path in changed_files(diff)), name, words))
            if frame:
                numbers.write("tryItFrame%s %s\n" % (name, frame))


def draw_frames(source, parts):
    for name, diff, _, frame in changes(source):
        if not frame:
            continue
        with changed_copy(source, name, diff) as scratch:
            built = build(name, scratch, "scene-frames", "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                          "-DSCENE_VIEWER_TOOLS=ON")
            if built.returncode != 0:
                raise ValueError("%s: the frame renderer does not build:\n%s" % (name, built.stdout[-3000:]))
            subprocess.run([os.path.join(scratch, "build", "tools", "scene-frames")] + frame.split()
                           + [os.path.join(parts, "try-it-%s.png" % name)], check=True)


def main():
    if len(sys.argv) == 4 and sys.argv[1] in ("--words", "--frames"):
        try:
            (write_words if sys.argv[1] == "--words" else draw_frames)(os.path.abspath(sys.argv[2]), sys.argv[3])
        except (ValueError, subprocess.CalledProcessError) as problem:
            sys.exit("try_it_test.py: %s" % problem)
        return
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    source = os.path.abspath(sys.argv[1])
    wrong = 0
    for name, diff, fails, _ in changes(source):
        problem = try_change(source, name, diff, fails)
        print("FAIL: " + problem if problem else "%s: %s fail, as the page says" % (name, " ".join(fails)))
        wrong += problem is not None
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
