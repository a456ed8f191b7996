"""Writes the lab's page with the lines of the program that each switch
changes, as the program has them and as switched, read from src/ at the
build, so that they cannot drift from the code: each switch's lines are
found by what they say, and a switch whose lines are not found, or found
more than once, stops the build. Each goes with the file and line it
starts at and the heading of the how-it-works page's section that explains
it. The
switches take the place of @SWITCH_CODE@ in the lab's page, as an object
by switch; the ones that need a value (a row, an order, a shape) have it
put in by the page.

Usage: switch_code.py LAB-PAGE SOURCE-DIR OUT
"""

import os
import re
import sys

from page_marker import write_page

# The how-it-works page's sections that explain them, by their headings:
# the page, one file that may be opened on its own, names them in words.
LIFE = "1. The program's life"
SCENE = "2. The scene, row by row"
FRAME = "3. One frame, call by call"
VIEW_BOX = "5. The view box"


def function_body(source, name):
    """The lines of a function's body, with the number of its first line."""
    lines = source.split("\n")
    for at, line in enumerate(lines):
        if re.match(r"\S.*\b%s\(.*\)$" % re.escape(name), line) and lines[at + 1] == "{":
            end = lines.index("}", at + 1)
            return at + 3, lines[at + 2:end]
    sys.exit("switch_code.py: no function %s" % name)


def find(source, function, pattern, count=1):
    """The first line's number and COUNT lines from the one line of a
    function that matches the pattern."""
    first, body = function_body(source, function)
    found = [at for at, line in enumerate(body) if re.search(pattern, line)]
    if len(found) != 1:
        sys.exit("switch_code.py: %d lines of %s match %s, not one" % (len(found), function, pattern))
    return first + found[0], body[found[0]:found[0] + count]


def dedent(lines):
    indent = min(len(line) - len(line.lstrip()) for line in lines if line.strip())
    return [line[indent:] for line in lines]


def left_out(lines):
    return ["// " + line + "  left out" for line in lines]


def entry(path, found, switched, section):
    line, lines = found
    return {"file": path, "line": line, "program": dedent(lines), "switched": switched, "section": section}


def read(source_dir, path):
    with open(os.path.join(source_dir, path), encoding="utf-8") as text:
        return text.read()


def switch_code(source_dir):
    """Each switch's lines, as an object by switch."""
    scene, viewer = read(source_dir, "src/scene.cpp"), read(source_dir, "src/viewer.cpp")
    code = {}

    found = find(scene, "display", r"glEnable\(GL_DEPTH_TEST\);")
    code["depth"] = entry("src/scene.cpp", found, [found[1][0].strip().replace("glEnable", "glDisable")], LIFE)
    found = find(scene, "display", r"glClear\(")
    code["clear"] = entry("src/scene.cpp", found, left_out(dedent(found[1])), FRAME)
    found = find(scene, "drawOutlinedCube", r"glutWireCube\(")
    code["outlines"] = entry("src/scene.cpp", found, left_out(dedent(found[1])), SCENE)

    # A row's push and pop, and its transforms: the translation, the
    # rotations' loop and the scale, between the push and the draw.
    push = find(scene, "drawObject", r"glPushMatrix\(\);")
    pop = find(scene, "drawObject", r"glPopMatrix\(\);")
    code["pushpop"] = entry("src/scene.cpp", (push[0], dedent(push[1]) + ["..."] + dedent(pop[1])),
                            ["// glPushMatrix();  left out for row @ROW@", "...",
                             "// glPopMatrix();  left out for row @ROW@: its transforms carry into the rows after it"],
                            SCENE)
    code["pushpop"]["lines"] = [push[0], pop[0]]
    translate = find(scene, "drawObject", r"glTranslatef\(")
    scale = find(scene, "drawObject", r"glScalef\(")
    first, body = function_body(scene, "drawObject")
    transforms = dedent(body[translate[0] - first:scale[0] - first + 1])
    rotations = transforms[1:-1]
    if not rotations or not all("rotation" in line for line in rotations):
        sys.exit("switch_code.py: drawObject's transforms are not a translation, rotations and a scale")
    code["order"] = entry("src/scene.cpp", (translate[0], transforms), [], SCENE)
    code["order"]["kinds"] = {"t": transforms[:1], "r": rotations, "s": transforms[-1:]}

    found = find(scene, "drawObject", r"switch \(object\.drawn\)", 10)
    code["hide"] = entry("src/scene.cpp", found, ["// row @ROW@ hidden: its push, its transforms and its pop",
                                                   "// are made, its draws are not"], SCENE)

    found = find(viewer, "reshape", r"if \(width < height\)", 9)
    code["projection"] = entry("src/viewer.cpp", found, [
        "// glOrtho's near and far planes, and where the eye starts its box's span",
        "gluPerspective(fieldOfViewDegrees, (right - left) / (top - bottom), nearPlane, farPlane);"],
        VIEW_BOX)

    match = re.search(r"\nconstexpr int windowWidth = \d+;.*\nconstexpr int windowHeight = \d+;", viewer)
    if not match:
        sys.exit("switch_code.py: viewer.cpp sets no windowWidth and windowHeight")
    line = viewer[:match.start()].count("\n") + 2
    code["window"] = entry("src/viewer.cpp", (line, match.group(0).strip().split("\n")),
                           ["constexpr int windowWidth = @WIDTH@;  // pixels",
                            "constexpr int windowHeight = @HEIGHT@;",
                            "// and GLUT calls reshape(@WIDTH@, @HEIGHT@)"], VIEW_BOX)
    return code


if __name__ == "__main__":
    write_page(__doc__, "@SWITCH_CODE@", switch_code)
