"""The lab's reference pixel histories (tests/reference/lab/histories.txt),
and how two histories of a pixel are compared: line by line, the same
steps with the same draws, colours and outcomes, each depth within a step
that two renderers may interpolate apart.
"""

import os
import re

HISTORIES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference", "lab", "histories.txt")
DEPTH = re.compile(r"depth (\d+(?:\.\d+)?)")
DEPTHS_APART = 0.001


def reference_histories():
    """(switches, script, {(column, row): lines}) for each run of the file."""
    runs = []
    with open(HISTORIES, encoding="utf-8") as text:
        for block in text.read().split("\n\n"):
            for line in block.strip().split("\n"):
                if line.startswith("## "):
                    switches, script = line[3:].split("|")
                    runs.append((switches.strip(), script.split(), {}))
                elif line.startswith("pixel "):
                    column, row = line.split()[1].split(",")
                    pixel = (int(column), int(row))
                    runs[-1][2][pixel] = []
                elif line and not line.startswith("#"):
                    runs[-1][2][pixel].append(line)
    return runs


def history_difference(lines, expected):
    """Where one history of a pixel differs from another, or None."""
    if len(lines) != len(expected):
        return "%d steps where %d were expected:\n%s" % (len(lines), len(expected), "\n".join(lines))
    for line, wanted in zip(lines, expected):
        depths, wanted_depths = DEPTH.findall(line), DEPTH.findall(wanted)
        if DEPTH.sub("depth", line) != DEPTH.sub("depth", wanted) or any(
                abs(float(depth) - float(other)) > DEPTHS_APART for depth, other in zip(depths, wanted_depths)):
            return "%r where %r was expected" % (line, wanted)
    return None
